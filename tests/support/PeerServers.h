#pragma once

// Real peers on 127.0.0.1 for the mail and update-check tests: the Python servers under
// peers/, started by the test, on a free port they pick and report, and killed when the
// test ends. Every wait is bounded.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace wc::test {

inline QString peerScript(const char* name)
{
    return QStringLiteral(WORKCARD_TEST_DIR "/support/peers/") + QLatin1String(name);
}

// Runs the GUI thread's events until pred() holds or the time is up.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

class Peer {
public:
    Peer(const char* script, const QStringList& args)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-u"), peerScript(script)} + args);
        if (!m_process.waitForStarted(5000))
            return;
        QDeadlineTimer deadline(15000);
        QByteArray out;
        while (!out.contains('\n') && !deadline.hasExpired()) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
            if (m_process.state() != QProcess::Running)
                break;
        }
        const QByteArray line = out.left(out.indexOf('\n')).trimmed();
        if (line.startsWith("PORT "))
            m_port = line.mid(5).toInt();
    }
    ~Peer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    int m_port = 0;
};

// One message as the SMTP peer received it.
struct ReceivedMail {
    QString from;
    QStringList rcpt;
    QString login;
    bool tls = false;  // the session was under STARTTLS
    QString data;
    // The address headers as Python's email package reads them back: "from", "to" and
    // "cc" map to lists of [display name, address]; "<name>_defects" lists what it
    // found wrong with a header.
    QJsonObject headers;

    // The mailboxes of one address header ("from", "to", "cc") as read back.
    QList<QPair<QString, QString>> mailboxes(const QString& header) const
    {
        QList<QPair<QString, QString>> out;
        for (const auto& v : headers.value(header).toArray()) {
            const QJsonArray pair = v.toArray();
            out.append({pair.at(0).toString(), pair.at(1).toString()});
        }
        return out;
    }
};

class SmtpPeer {
public:
    explicit SmtpPeer(const QStringList& options = {})
        : m_out(std::make_unique<QTemporaryDir>()), m_peer("smtp_server.py", QStringList{m_out->path()} + options)
    {
    }
    int port() const { return m_peer.port(); }
    QList<ReceivedMail> received() const
    {
        QList<ReceivedMail> out;
        const QStringList names = QDir(m_out->path()).entryList({QStringLiteral("msg-*.json")}, QDir::Files, QDir::Name);
        for (const QString& n : names) {
            QFile f(m_out->path() + QLatin1Char('/') + n);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            ReceivedMail m;
            m.from = o.value(QStringLiteral("from")).toString();
            for (const auto& v : o.value(QStringLiteral("rcpt")).toArray())
                m.rcpt.append(v.toString());
            m.login = o.value(QStringLiteral("login")).toString();
            m.tls = o.value(QStringLiteral("tls")).toBool();
            m.data = o.value(QStringLiteral("data")).toString();
            m.headers = o.value(QStringLiteral("headers")).toObject();
            out.append(m);
        }
        return out;
    }
    // With --delay-data: the data of a message has come in (its answer is pending).
    bool dataReceived() const { return QFile::exists(m_out->path() + QStringLiteral("/data-received")); }

private:
    std::unique_ptr<QTemporaryDir> m_out;
    Peer m_peer;
};

// A self-signed certificate and its key for 127.0.0.1, made with the openssl tool in a
// folder of their own (removed with this object).
class SelfSignedCertificate {
public:
    SelfSignedCertificate() : m_dir(std::make_unique<QTemporaryDir>())
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                       QStringLiteral("-keyout"), key(), QStringLiteral("-out"), certificate()});
        if (!openssl.waitForFinished(30000))
            openssl.kill();
        m_output = QString::fromLocal8Bit(openssl.readAll());
    }
    QString certificate() const { return m_dir->path() + QStringLiteral("/cert.pem"); }
    QString key() const { return m_dir->path() + QStringLiteral("/key.pem"); }
    bool ok() const { return QFile::exists(certificate()) && QFile::exists(key()); }
    QString output() const { return m_output; }
    // The SMTP peer's options that offer STARTTLS with this certificate.
    QStringList peerOptions() const { return {QStringLiteral("--tls"), certificate(), key()}; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_output;
};

class HttpPeer {
public:
    HttpPeer() : m_root(std::make_unique<QTemporaryDir>()), m_peer("http_server.py", QStringList{m_root->path()}) {}
    int port() const { return m_peer.port(); }
    void serve(const QString& name, const QByteArray& content)
    {
        QFile f(m_root->path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QUrl url(const QString& name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port()).arg(name));
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
    Peer m_peer;
};

// A port on 127.0.0.1 where nothing listens (bound, then released).
inline int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// An IPv4 address of this machine other than the loopback, or empty.
inline QString nonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    QString found;
    for (ifaddrs* i = list; i && found.isEmpty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {0};
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            found = QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace wc::test
