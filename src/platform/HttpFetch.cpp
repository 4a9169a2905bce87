/*
 * Runs HTTP GETs through libcurl on a worker thread and delivers each result to the GUI thread as
 * finished(), with a queue-driven fake for tests. create() builds whatever the test factory makes,
 * else a CurlHttpFetch, whose get() abandons any earlier worker and starts a CurlWorker running
 * perform(). The write and header callbacks append to a Transfer and touch the worker so its idle
 * clock restarts; the outcome becomes an HttpResult that is posted back.
 */
#include "platform/HttpFetch.h"

#include "platform/CurlWorker.h"

#include <QMetaObject>

#include <curl/curl.h>

namespace wc {

namespace {

// A 4 MiB cap on a body, enforced twice: by libcurl against a declared length, and by onWrite
// against the bytes actually streamed.
constexpr qsizetype kMaxBody = 4 * 1024 * 1024;

HttpFetch::Factory& factory()
{
    static HttpFetch::Factory f;
    return f;
}

struct Transfer {
    QByteArray body;
    CurlWorker* worker = nullptr;
    bool tooLarge = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->worker->touch();
    // Returning fewer bytes than given makes libcurl abort the transfer; tooLarge tells perform()
    // that this cap caused it. For example, 4,190,000 bytes held plus a 16,384-byte chunk passes
    // 4,194,304 and stops.
    if (t->body.size() + qsizetype(n) > kMaxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, qsizetype(n));
    return n;
}

size_t onHeader(char*, size_t size, size_t count, void* user)
{
    // Headers count as activity too, so a server still sending headers is not taken as idle.
    static_cast<Transfer*>(user)->worker->touch();
    return size * count;
}

HttpResult perform(CurlWorker& worker, const QUrl& url, int idleSeconds, int totalSeconds)
{
    HttpResult r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = QStringLiteral("the network library could not start");
        return r;
    }
    Transfer t;
    t.worker = &worker;
    // Zero-filled so that errbuf[0] shows whether libcurl wrote its own message; otherwise the
    // generic text for the code is used.
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Plain http is allowed for the first request only; any redirect must go to https, at most
    // five times.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // The limits are the worker's: no byte for idleSeconds, or totalSeconds in all.
    // (libcurl's own low-speed limit is an average, which cuts a slow but live server
    // off.)
    worker.watch(c, idleSeconds, totalSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBody));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Workcard");

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    // Read even after a failure: status stays 0 when no reply came, and the partial body is kept.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    r.body = t.body;
    if (rc == CURLE_OK) {
        r.transferred = true;
    } else {
        const CurlWorker::Stop stop = worker.stopped();
        r.timedOut = rc == CURLE_OPERATION_TIMEDOUT || stop == CurlWorker::Stop::Idle || stop == CurlWorker::Stop::Total;
        // Order matters: the size cap is reported before any timeout, and the total limit gets its
        // own message naming the seconds before the generic idle one.
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            r.error = QStringLiteral("the reply is too large");
        else if (stop == CurlWorker::Stop::Total)
            r.error = QStringLiteral("the server's reply took longer than %1 seconds").arg(totalSeconds);
        else if (r.timedOut)
            r.error = QStringLiteral("the server did not answer in time");
        else
            r.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    }
    curl_easy_cleanup(c);
    return r;
}

} // namespace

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
    // Registered so that HttpResult can be carried by the queued finished() signal.
    qRegisterMetaType<wc::HttpResult>();
    ensureCurlInitialized();
}

CurlHttpFetch::~CurlHttpFetch()
{
    if (m_worker)
        m_worker->abandon();
}

void CurlHttpFetch::get(const QUrl& url, int idleSeconds, int totalSeconds)
{
    if (m_worker)
        m_worker->abandon();
    // The worker never touches this object: it posts the result, which reaches this
    // object only while it exists and still wants it.
    m_worker = CurlWorker::start(this, [this, url, idleSeconds, totalSeconds](CurlWorker& worker) {
        const HttpResult r = perform(worker, url, idleSeconds, totalSeconds);
        worker.post([this, r] { emit finished(r); });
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

// The time limits are ignored; the URL is recorded even when no result is queued.
void FakeHttpFetch::get(const QUrl& url, int, int)
{
    fake().urls.append(url);
    HttpResult r;
    if (fake().results.isEmpty())
        r.error = QStringLiteral("no answer queued");
    else
        r = fake().results.takeFirst();
    // Queued so that finished() arrives after get() has returned, as it does from the real
    // fetcher.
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
