#include "platform/SmtpSender.h"

#include "platform/CurlWorker.h"
#include "platform/HttpFetch.h"

#include <QMetaObject>
#include <QSysInfo>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <cstring>

namespace wc {

namespace {

// A function-local static, made on first use; while it is empty, create() falls back to
// CurlSmtpSender.
SmtpSender::Factory& factory()
{
    static SmtpSender::Factory f;
    return f;
}

// Atomic because worker threads read it in sendOne() while the GUI thread may store a new value
// through setTimeoutSeconds().
std::atomic_int& timeoutSeconds()
{
    static std::atomic_int s{60};
    return s;
}

// The server's replies, read line by line from what libcurl reports as incoming
// header lines. This stream also carries the login exchange, so it is only parsed,
// never logged or kept beyond the last refusal.
struct ReplyReader {
    QByteArray pending;       // an incomplete line
    QList<QByteArray> lines;  // the reply being read
    // Zero means no reply of code 400 or more has been seen; only a refusal overwrites it, so a
    // later success reply leaves the earlier refusal in place.
    int refusalCode = 0;
    QString refusal;          // the last reply of code 400 or more, whole

    // Data may be split anywhere, so `pending` keeps whatever follows the last LF; for example
    // "250-a\r\n25" followed by "0 ok\r\n" yields the lines "250-a" and "250 ok".
    void feed(const char* data, size_t size)
    {
        pending.append(data, qsizetype(size));
        for (;;) {
            const qsizetype nl = pending.indexOf('\n');
            if (nl < 0)
                break;
            QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            takeLine(line);
        }
    }

    void takeLine(const QByteArray& line)
    {
        lines.append(line);
        // "250-..." continues a reply; "250 ..." or "250" ends it.
        const bool last = line.size() < 4 || line.at(3) != '-';
        if (!last)
            return;
        bool ok = false;
        // A line whose first three bytes are not a number gives ok false, and the reply it ends is
        // dropped. Example: "535-Auth" then "535 failed" gives code 535 and the refusal
        // "535-Auth\n535 failed".
        const int code = line.left(3).toInt(&ok);
        if (ok && code >= 400) {
            QStringList text;
            for (const QByteArray& l : lines)
                text.append(QString::fromUtf8(l));
            refusalCode = code;
            refusal = text.join(QLatin1Char('\n'));
        }
        // Cleared at every final line, so the next reply starts with no lines.
        lines.clear();
    }

    void reset() { *this = ReplyReader(); }
};

// Per-transfer state shared by the read and debug callbacks through READDATA and DEBUGDATA; it
// lives on sendOne()'s stack for the duration of curl_easy_perform.
struct Upload {
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
    ReplyReader replies;
    CurlWorker* worker = nullptr;
};

// Copies the next slice of the message into libcurl's buffer; a return of 0 ends the upload.
// Example: a 1000-byte message and a 16384-byte buffer give 1000 on the first call and 0 on the
// second.
size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const qsizetype left = u->data->size() - u->offset;
    const qsizetype n = qMin(left, qsizetype(size * count));
    if (n > 0) {
        std::memcpy(buffer, u->data->constData() + u->offset, size_t(n));
        u->offset += n;
    }
    return size_t(n);
}

// Any incoming byte, TLS records included, restarts the worker's idle wait; only incoming header
// lines, which carry the SMTP replies, are parsed. Returning 0 is what libcurl requires.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* u = static_cast<Upload*>(user);
    if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN || type == CURLINFO_SSL_DATA_IN)
        u->worker->touch();
    if (type == CURLINFO_HEADER_IN)
        u->replies.feed(data, size);
    return 0;
}

// This becomes the URL path, which libcurl sends as the EHLO/HELO name. Any character other than
// an ASCII letter, digit, '-' or '.' gives "localhost", as does an empty host name; for example,
// "my_pc" gives "localhost".
QString greetingName()
{
    const QString name = QSysInfo::machineHostName();
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return QStringLiteral("localhost");
    }
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

struct Outcome {
    enum Kind { Sent, Refused, ConnectionFailed, Cancelled } kind = Sent;
    int code = 0;
    QString text;
};

// Sends one message. The connection stays open for the next one unless this is the
// last: then it is closed (QUIT) within this transfer, under the same limits.
Outcome sendOne(CurlWorker& worker, CURL* c, const QByteArray& url, const SmtpAccount& account, const SmtpMessage& m,
                bool last)
{
    Upload u;
    u.data = &m.data;
    u.worker = &worker;
    // The handle only points at this stack buffer; it is unset after the transfer so no later
    // transfer writes into it.
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    // The worker ends the transfer when no byte has moved for t seconds. libcurl's own
    // limits are only a last resort for a server that keeps dripping: its low-speed
    // limit is an average, and its reply limit counts from the command sent.
    const int t = timeoutSeconds().load();
    worker.watch(c, t);
    // Ten times the idle limit: with the default of 60 seconds, this gives 600 seconds.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(t) * 10);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(t) * 10);
    // Reuse is forbidden only for the last message, so the connection is closed after it and kept
    // open for the ones before.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, last ? 1L : 0L);
    const long verify = CurlSmtpSender::verifiesCertificate(account) ? 1L : 0L;
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, verify);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    // CURLUSESSL_ALL fails the transfer when STARTTLS cannot be used; CURLUSESSL_TRY goes on in
    // the clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CurlSmtpSender::requiresTls(account) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const QByteArray user = account.userName.toUtf8();
    const QByteArray password = account.password.toUtf8();
    if (account.logsIn()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    } else {
        // An easy handle keeps its options between transfers, so the credentials are cleared
        // explicitly rather than left unset.
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, m.envelopeFrom.constData());
    // libcurl uses this list in place, so it must stay alive through the transfer.
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : m.recipients)
        rcpt = curl_slist_append(rcpt, r.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(m.data.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &u);
    // Verbose only so that the debug callback sees the server's replies; it never
    // writes anything anywhere.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &u);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(c);
    // Unset before the list is freed so the handle never points at freed memory, and the
    // credentials do not stay on the handle.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(rcpt);

    Outcome o;
    // On success, a default Outcome is returned, which means Sent.
    if (rc == CURLE_OK)
        return o;
    // The order of checks matters: an abandoned send reports nothing, even if a refusal was
    // parsed. A server refusal explains more than libcurl's error. An idle stop gets its own text,
    // and any other error uses the error buffer, or curl_easy_strerror when the buffer is empty.
    if (worker.abandoned()) {
        o.kind = Outcome::Cancelled;
    } else if (u.replies.refusalCode != 0) {
        o.kind = Outcome::Refused;
        o.code = u.replies.refusalCode;
        o.text = u.replies.refusal;
    } else if (worker.stopped() == CurlWorker::Stop::Idle) {
        o.kind = Outcome::ConnectionFailed;
        o.text = QStringLiteral("The mail server sent nothing for %1 seconds.").arg(t);
    } else {
        o.kind = Outcome::ConnectionFailed;
        o.text = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    }
    return o;
}

} // namespace

// Uses the test factory when one is set, and otherwise the libcurl sender.
std::unique_ptr<SmtpSender> SmtpSender::create()
{
    if (factory())
        return factory()();
    return std::make_unique<CurlSmtpSender>();
}

void SmtpSender::setFactory(Factory f) { factory() = std::move(f); }

// ---------------------------------------------------------------- libcurl

CurlSmtpSender::CurlSmtpSender() { ensureCurlInitialized(); }

CurlSmtpSender::~CurlSmtpSender()
{
    if (m_worker)
        m_worker->abandon();
}

bool CurlSmtpSender::requiresTls(const SmtpAccount& account)
{
    // The host is trimmed so that surrounding spaces do not stop a loopback host from being
    // recognised.
    return account.logsIn() && !isLoopbackHost(account.host.trimmed());
}

// Zero or a negative value stores 60; sendOne() loads the value at the start of every message.
void CurlSmtpSender::setTimeoutSeconds(int seconds) { timeoutSeconds().store(seconds > 0 ? seconds : 60); }

void CurlSmtpSender::send(const SmtpAccount& account, const QList<SmtpMessage>& messages)
{
    // A send still running is abandoned, so none of its posts reach this object; m_worker is then
    // replaced.
    if (m_worker)
        m_worker->abandon();
    // Cleared only by the lambda that finish() posts, together with finished().
    m_busy = true;
    // The worker never touches this object: what it posts reaches this object only
    // while it exists and still wants it.
    m_worker = CurlWorker::start(this, [this, account, messages](CurlWorker& worker) {
        // busy and finished() are posted in one call, so they arrive after every earlier
        // messageSent or messageRefused post.
        auto finish = [this, &worker](bool failed, const QString& reason) {
            worker.post([this, failed, reason] {
                m_busy = false;
                emit finished(failed, reason);
            });
        };
        const QString host = account.host.trimmed();
        QUrl url;
        url.setScheme(QStringLiteral("smtp"));
        // With StrictMode, a malformed name leaves the URL invalid, which the check below reports.
        url.setHost(host, QUrl::StrictMode);
        // A port of 0 or less falls back to 25.
        url.setPort(account.port > 0 ? account.port : 25);
        url.setPath(QLatin1Char('/') + greetingName());
        if (host.isEmpty()) {
            finish(true, QStringLiteral("No mail server is set."));
            return;
        }
        if (!url.isValid() || url.host().isEmpty()) {
            finish(true, QStringLiteral("The mail server's name is not valid."));
            return;
        }
        // Encoded once and used for every message in the batch.
        const QByteArray address = url.toEncoded();
        CURL* c = curl_easy_init();
        if (!c) {
            finish(true, QStringLiteral("The network library could not start."));
            return;
        }
        // Passes the trimmed host, so requiresTls() sees the same host that is in the URL.
        SmtpAccount a = account;
        a.host = host;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const SmtpMessage& m = messages[i];
            // True only for the final index: with 3 messages, only i = 2 closes the connection,
            // and a single message is both the first and the last.
            const Outcome o = sendOne(worker, c, address, a, m, i + 1 == messages.size());
            // A cancelled send frees the handle and posts nothing at all.
            if (o.kind == Outcome::Cancelled) {
                curl_easy_cleanup(c);
                return;
            }
            // A connection failure ends the batch; messages not yet reported get no signal of
            // their own, and finished(true) covers them.
            if (o.kind == Outcome::ConnectionFailed) {
                curl_easy_cleanup(c);
                finish(true, o.text);
                return;
            }
            // A refusal does not stop the loop; the next message is sent on the same handle.
            const quint64 id = m.id;
            if (o.kind == Outcome::Sent) {
                worker.post([this, id] { emit messageSent(id); });
            } else {
                const int code = o.code;
                const QString text = o.text;
                worker.post([this, id, code, text] { emit messageRefused(id, code, text); });
            }
        }
        curl_easy_cleanup(c);
        // Reports success even when some messages were refused; those were reported one by one.
        finish(false, QString());
    });
}

// ---------------------------------------------------------------- fake

namespace {
// Process-wide state shared by every fake sender, so a test can set the script before the window
// under test makes its sender.
struct FakeSmtpState {
    FakeSmtpSender::Script script = FakeSmtpSender::Script::Accept;
    int code = 0;
    QString reply;
    QList<FakeSmtpSender::Sent> delivered;
};
FakeSmtpState& fakeSmtp()
{
    static FakeSmtpState s;
    return s;
}
} // namespace

// The script applies to one send() only, because it is reset to Accept as it is read. All signals
// are queued, so they arrive after send() returns and in order. Example: RefuseFirst with three
// messages gives refused(first), sent, sent, then finished(false). FailConnection with at least
// one message gives only finished(true).
void FakeSmtpSender::send(const SmtpAccount& account, const QList<SmtpMessage>& messages)
{
    m_busy = true;
    FakeSmtpState& s = fakeSmtp();
    const Script script = s.script;
    s.script = Script::Accept;
    QList<std::function<void()>> events;
    bool failed = false;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const quint64 id = messages[i].id;
        if (script == Script::FailConnection) {
            failed = true;
            break;
        }
        if (script == Script::RefuseFirst && i == 0) {
            const int code = s.code;
            const QString reply = s.reply;
            events.append([this, id, code, reply] { emit messageRefused(id, code, reply); });
        } else {
            // Only accepted messages are recorded in `delivered`.
            s.delivered.append({account, messages[i]});
            events.append([this, id] { emit messageSent(id); });
        }
    }
    events.append([this, failed] {
        m_busy = false;
        emit finished(failed, failed ? QStringLiteral("Could not connect to the server.") : QString());
    });
    for (const auto& e : events)
        QMetaObject::invokeMethod(this, e, Qt::QueuedConnection);
}

void FakeSmtpSender::setNextScript(Script script, int code, const QString& reply)
{
    fakeSmtp().script = script;
    fakeSmtp().code = code;
    fakeSmtp().reply = reply;
}

// Returns a copy of every message accepted since the last reset().
QList<FakeSmtpSender::Sent> FakeSmtpSender::delivered() { return fakeSmtp().delivered; }

// Resets the script to Accept and empties the recorded deliveries.
void FakeSmtpSender::reset() { fakeSmtp() = FakeSmtpState(); }

} // namespace wc
