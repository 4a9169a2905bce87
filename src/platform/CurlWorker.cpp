#include "platform/CurlWorker.h"

#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <thread>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

namespace wc {

namespace {

// Every worker whose thread has not ended yet. It is never destroyed: a thread may end
// after the program has stopped waiting for it.
class Registry {
public:
    void add(const std::shared_ptr<CurlWorker>& w)
    {
        std::lock_guard lock(m_mutex);
        m_live.push_back(w);
        ++m_running;
    }
    void ended(const CurlWorker* w)
    {
        std::lock_guard lock(m_mutex);
        m_live.erase(std::remove_if(m_live.begin(), m_live.end(),
                                    [w](const std::weak_ptr<CurlWorker>& p) {
                                        const auto s = p.lock();
                                        return !s || s.get() == w;
                                    }),
                     m_live.end());
        --m_running;
        m_changed.notify_all();
    }
    void abandonAll(int waitMs)
    {
        std::vector<std::shared_ptr<CurlWorker>> all;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& p : m_live) {
                if (auto s = p.lock())
                    all.push_back(std::move(s));
            }
        }
        for (const auto& w : all)
            w->abandon();
        all.clear();
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_running == 0; });
    }
    int running()
    {
        std::lock_guard lock(m_mutex);
        return m_running;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::weak_ptr<CurlWorker>> m_live;
    int m_running = 0;
};

Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

// When the program exits, the threads still running are abandoned and given a short
// while to end. Made right after libcurl's global set-up, so this runs before what that
// set-up registered for the exit takes the TLS library down.
struct ExitWait {
    ~ExitWait() { registry().abandonAll(1500); }
};

} // namespace

void ensureCurlInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        static ExitWait exitWait;
    });
}

std::shared_ptr<CurlWorker> CurlWorker::start(QObject* owner, std::function<void(CurlWorker&)> work)
{
    ensureCurlInitialized();
    std::shared_ptr<CurlWorker> worker(new CurlWorker(owner));
    registry().add(worker);
    try {
        std::thread([worker, work = std::move(work)]() mutable {
            // A write to a socket that abandon() shut down fails with EPIPE instead of
            // ending the program; the signal stays with this thread, which then ends.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            work(*worker);
            work = nullptr;
            registry().ended(worker.get());
        }).detach();
    } catch (...) {
        registry().ended(worker.get());
        throw;
    }
    return worker;
}

CurlWorker::CurlWorker(QObject* owner) : m_owner(owner) {}

CurlWorker::~CurlWorker() = default;

int CurlWorker::running() { return registry().running(); }

void CurlWorker::abandon()
{
    std::lock_guard lock(m_mutex);
    m_abandoned.store(true);
    m_owner = nullptr;
    // Whatever libcurl waits for on these sockets ends now. They stay open (libcurl
    // closes them through onCloseSocket, under the same lock), so no number is reused
    // under its feet.
    for (const curl_socket_t s : m_sockets)
        ::shutdown(s, SHUT_RDWR);
}

void CurlWorker::post(std::function<void()> f)
{
    std::lock_guard lock(m_mutex);
    if (m_owner && !m_abandoned.load())
        QMetaObject::invokeMethod(m_owner, std::move(f), Qt::QueuedConnection);
}

void CurlWorker::watch(CURL* c, int idleSeconds, int totalSeconds)
{
    m_started = m_lastByte = Clock::now();
    m_idle = std::chrono::seconds(qMax(1, idleSeconds));
    m_total = std::chrono::seconds(qMax(0, totalSeconds));
    m_moved = 0;
    m_stop = Stop::None;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CurlWorker::onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &CurlWorker::onOpenSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &CurlWorker::onCloseSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
}

void CurlWorker::touch() { m_lastByte = Clock::now(); }

// libcurl calls this at least about once a second in every stage of a transfer, also
// while it waits for a server's reply.
int CurlWorker::onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* w = static_cast<CurlWorker*>(user);
    if (w->abandoned()) {
        w->m_stop = Stop::Abandoned;
        return 1;
    }
    const Clock::time_point now = Clock::now();
    if (dlnow + ulnow != w->m_moved) {
        w->m_moved = dlnow + ulnow;
        w->m_lastByte = now;
    }
    if (w->m_total.count() > 0 && now - w->m_started >= w->m_total) {
        w->m_stop = Stop::Total;
        return 1;
    }
    if (now - w->m_lastByte >= w->m_idle) {
        // The counts above miss bytes that do not complete a line or a header yet;
        // the sockets themselves know.
        w->refreshFromSockets(now);
        if (now - w->m_lastByte >= w->m_idle) {
            w->m_stop = Stop::Idle;
            return 1;
        }
    }
    return 0;
}

void CurlWorker::refreshFromSockets(Clock::time_point now)
{
#ifdef __linux__
    std::lock_guard lock(m_mutex);
    for (const curl_socket_t s : m_sockets) {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(s, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_state != TCP_ESTABLISHED)
            continue;
        const auto sinceByte = std::chrono::milliseconds(qMin(info.tcpi_last_data_recv, info.tcpi_last_data_sent));
        m_lastByte = std::max(m_lastByte, now - std::chrono::duration_cast<Clock::duration>(sinceByte));
    }
#else
    Q_UNUSED(now);
#endif
}

curl_socket_t CurlWorker::onOpenSocket(void* user, curlsocktype, struct curl_sockaddr* address)
{
    auto* w = static_cast<CurlWorker*>(user);
    const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (s == CURL_SOCKET_BAD)
        return s;
    std::lock_guard lock(w->m_mutex);
    if (w->abandoned()) {
        ::close(s);
        return CURL_SOCKET_BAD;
    }
    w->m_sockets.push_back(s);
    return s;
}

int CurlWorker::onCloseSocket(void* user, curl_socket_t s)
{
    auto* w = static_cast<CurlWorker*>(user);
    std::lock_guard lock(w->m_mutex);
    w->m_sockets.erase(std::remove(w->m_sockets.begin(), w->m_sockets.end(), s), w->m_sockets.end());
    return ::close(s);
}

} // namespace wc
