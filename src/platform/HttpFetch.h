#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace wc {

// What one HTTP GET brought back.
struct HttpResult {
    bool transferred = false;  // a reply came in whole (any status)
    int status = 0;            // the HTTP status, 0 when no reply came
    QByteArray body;           // the body as far as it arrived
    QString error;             // why the request failed, empty when it did not
    bool timedOut = false;     // no byte within the idle time, or over the total time

    bool success() const { return transferred && status >= 200 && status < 300; }
};

// An HTTP GET that runs away from the GUI thread. get() returns at once; finished()
// reaches the GUI thread later by queued signal. Dialogs are shown only from the GUI
// thread, so handlers of finished() may show them; the worker never does.
class HttpFetch : public QObject {
    Q_OBJECT
public:
    ~HttpFetch() override = default;

    // Starts a GET of url. The request fails when no byte moves for idleSeconds (every
    // byte starts the wait anew, however slowly they come), or when it has run for
    // totalSeconds in all (0: no such limit). A request still running is abandoned
    // first.
    virtual void get(const QUrl& url, int idleSeconds, int totalSeconds) = 0;

    // A new fetcher: the libcurl one, or what a test put in its place.
    static std::unique_ptr<HttpFetch> create();
    using Factory = std::function<std::unique_ptr<HttpFetch>()>;
    // Test hook: an empty factory restores the libcurl fetcher.
    static void setFactory(Factory factory);

signals:
    void finished(const wc::HttpResult& result);
};

class CurlWorker;

// The libcurl fetcher: one worker thread per request; http and https only, redirects
// followed to https only, the body kept to a few megabytes. Destroying it abandons a
// running request at once, without waiting for its thread.
class CurlHttpFetch : public HttpFetch {
    Q_OBJECT
public:
    CurlHttpFetch();
    ~CurlHttpFetch() override;
    void get(const QUrl& url, int idleSeconds, int totalSeconds) override;

private:
    std::shared_ptr<CurlWorker> m_worker;
};

// A fetcher for window tests: answers each get() with the next queued result (a
// failed transfer when none is queued), by queued signal like the real one.
class FakeHttpFetch : public HttpFetch {
    Q_OBJECT
public:
    void get(const QUrl& url, int idleSeconds, int totalSeconds) override;

    // Shared by every fake that a test's factory makes.
    static void queueResult(const HttpResult& result);
    static void queueBody(const QByteArray& body, int status = 200);
    static QList<QUrl> requestedUrls();
    static void reset();
};

// True for "localhost", an IPv4 address in 127.0.0.0/8 and the IPv6 loopback "::1".
bool isLoopbackHost(const QString& host);

} // namespace wc

Q_DECLARE_METATYPE(wc::HttpResult)
