#include "platform/HttpFetch.h"

#include <QMetaObject>

#include <curl/curl.h>

#include <mutex>

namespace wc {

namespace {

constexpr qsizetype kMaxBody = 4 * 1024 * 1024;

HttpFetch::Factory& factory()
{
    static HttpFetch::Factory f;
    return f;
}

struct Transfer {
    QByteArray body;
    std::shared_ptr<std::atomic_bool> cancel;
    bool tooLarge = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + qsizetype(n) > kMaxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, qsizetype(n));
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    return t->cancel->load() ? 1 : 0;
}

HttpResult perform(const QUrl& url, int timeoutSeconds, const std::shared_ptr<std::atomic_bool>& cancel)
{
    HttpResult r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = QStringLiteral("the network library could not start");
        return r;
    }
    Transfer t;
    t.cancel = cancel;
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
    // No byte for timeoutSeconds ends the request; data arriving starts the wait anew.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBody));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Workcard");

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    r.body = t.body;
    if (rc == CURLE_OK) {
        r.transferred = true;
    } else {
        r.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            r.error = QStringLiteral("the reply is too large");
        else if (r.timedOut)
            r.error = QStringLiteral("the server did not answer in time");
        else
            r.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    }
    curl_easy_cleanup(c);
    return r;
}

} // namespace

void ensureCurlInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isLoopbackHost(const QString& hostText)
{
    QString host = hostText.trimmed();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255 || p.isEmpty() || p.size() > 3)
            return false;
        for (const QChar c : p) {
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        }
    }
    return parts.first() == QLatin1String("127");
}

std::unique_ptr<HttpFetch> HttpFetch::create()
{
    if (factory())
        return factory()();
    return std::make_unique<CurlHttpFetch>();
}

void HttpFetch::setFactory(Factory f) { factory() = std::move(f); }

// ---------------------------------------------------------------- libcurl

CurlHttpFetch::CurlHttpFetch()
{
    qRegisterMetaType<wc::HttpResult>();
    ensureCurlInitialized();
}

CurlHttpFetch::~CurlHttpFetch() { stopWorker(); }

void CurlHttpFetch::stopWorker()
{
    if (m_cancel)
        m_cancel->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

void CurlHttpFetch::get(const QUrl& url, int timeoutSeconds)
{
    stopWorker();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    m_worker = std::thread([this, url, timeoutSeconds, cancel] {
        const HttpResult r = perform(url, timeoutSeconds, cancel);
        if (cancel->load())
            return;
        // Posted to this object: dropped with it if it is gone before the GUI thread
        // gets there (the destructor joins this thread first).
        QMetaObject::invokeMethod(this, [this, r] { emit finished(r); }, Qt::QueuedConnection);
    });
}

// ---------------------------------------------------------------- fake

namespace {
struct FakeState {
    QList<HttpResult> results;
    QList<QUrl> urls;
};
FakeState& fake()
{
    static FakeState s;
    return s;
}
} // namespace

void FakeHttpFetch::get(const QUrl& url, int)
{
    fake().urls.append(url);
    HttpResult r;
    if (fake().results.isEmpty())
        r.error = QStringLiteral("no answer queued");
    else
        r = fake().results.takeFirst();
    QMetaObject::invokeMethod(this, [this, r] { emit finished(r); }, Qt::QueuedConnection);
}

void FakeHttpFetch::queueResult(const HttpResult& result) { fake().results.append(result); }

void FakeHttpFetch::queueBody(const QByteArray& body, int status)
{
    HttpResult r;
    r.transferred = true;
    r.status = status;
    r.body = body;
    fake().results.append(r);
}

QList<QUrl> FakeHttpFetch::requestedUrls() { return fake().urls; }

void FakeHttpFetch::reset() { fake() = FakeState(); }

} // namespace wc
