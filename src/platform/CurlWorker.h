#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <curl/curl.h>

namespace wc {

// Makes sure libcurl's global state is set up, once, before any worker uses it.
void ensureCurlInitialized();

// One piece of libcurl work on a thread of its own, shared by that thread and the object
// that started it (the owner, living on the GUI thread).
//
// The owner never waits for the thread. abandon() shuts the transfer's sockets down, so
// that libcurl gives up at once whatever it was waiting for, and from then on nothing
// reaches the owner; the thread ends by itself a moment later. When the program ends,
// the threads still running are abandoned and given a short while to finish.
//
// watch() sets a handle up so that its transfer ends when the work is abandoned, when no
// byte has moved either way for idleSeconds (every byte starts the wait anew, however
// slowly they come), or when it has run for totalSeconds in all (0: no such limit).
class CurlWorker {
public:
    // Runs work(worker) on a new thread and returns at once.
    static std::shared_ptr<CurlWorker> start(QObject* owner, std::function<void(CurlWorker&)> work);

    // ----- the owner's thread
    // Nothing more reaches the owner; the transfer under way ends as soon as it can.
    void abandon();

    // ----- the worker's thread
    bool abandoned() const { return m_abandoned.load(); }
    // Runs f on the owner's thread, unless the work has been abandoned by then.
    void post(std::function<void()> f);
    // Sets up c for the next transfer (see above); the limits start counting now.
    void watch(CURL* c, int idleSeconds, int totalSeconds = 0);
    // A byte came in or went out (the protocol's own callbacks tell).
    void touch();
    // Why the last watched transfer was ended by this object, if it was.
    enum class Stop { None, Abandoned, Idle, Total };
    Stop stopped() const { return m_stop; }

    // Workers whose thread has not ended yet.
    static int running();

    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;
    ~CurlWorker();

private:
    using Clock = std::chrono::steady_clock;
    explicit CurlWorker(QObject* owner);
    static int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow);
    static curl_socket_t onOpenSocket(void* user, curlsocktype purpose, struct curl_sockaddr* address);
    static int onCloseSocket(void* user, curl_socket_t socket);
    // The time the kernel last saw a byte move on one of the transfer's sockets.
    void refreshFromSockets(Clock::time_point now);

    std::atomic_bool m_abandoned{false};
    mutable std::mutex m_mutex;  // guards m_owner and m_sockets
    QObject* m_owner = nullptr;
    std::vector<curl_socket_t> m_sockets;

    // Touched by the worker's thread only.
    Clock::time_point m_started;
    Clock::time_point m_lastByte;
    Clock::duration m_idle{};
    Clock::duration m_total{};
    curl_off_t m_moved = 0;
    Stop m_stop = Stop::None;
};

} // namespace wc
