#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace wc {

// The mail server and the account on it.
struct SmtpAccount {
    QString host;
    int port = 25;
    // A login is made only when authenticate is on and userName is not empty.
    bool authenticate = false;
    QString userName;
    QString password;

    bool logsIn() const { return authenticate && !userName.isEmpty(); }
};

// One message ready for the wire: envelope addresses (bare, without angle brackets)
// and the whole message text with CRLF line ends.
struct SmtpMessage {
    quint64 id = 0;
    QByteArray envelopeFrom;
    QList<QByteArray> recipients;
    QByteArray data;
};

// Sends messages over SMTP away from the GUI thread. send() returns at once and works
// through the messages in order on one connection's worth of work; each outcome, then
// finished(), reaches the GUI thread by queued signal. Dialogs are shown only from the
// GUI thread, by whoever handles these signals.
//
// A login is never sent in the clear: with a login, STARTTLS is required and the
// server's certificate verified (a loopback server may be spoken to in the clear).
// Without a login nothing secret is sent: STARTTLS is used when the server offers it,
// whatever its certificate, and the message goes in the clear when it does not.
class SmtpSender : public QObject {
    Q_OBJECT
public:
    ~SmtpSender() override = default;
    virtual void send(const SmtpAccount& account, const QList<SmtpMessage>& messages) = 0;
    // True from send() until finished() has been delivered.
    virtual bool busy() const = 0;

    static std::unique_ptr<SmtpSender> create();
    using Factory = std::function<std::unique_ptr<SmtpSender>()>;
    // Test hook: an empty factory restores the libcurl sender.
    static void setFactory(Factory factory);

signals:
    // The server took the message.
    void messageSent(quint64 id);
    // The server refused the login, the sender, a recipient or the message: its reply
    // code and the whole reply, all its lines, as received.
    void messageRefused(quint64 id, int code, const QString& reply);
    // The work is over. When connectionFailed, the messages not reported above were
    // not sent, and reason says why (never holding the password).
    void finished(bool connectionFailed, const QString& reason);
};

class CurlWorker;

// The libcurl sender: one worker thread per send(). A connection is given up when no
// byte has moved for 60 seconds (every byte starts the wait anew). Destroying the sender
// abandons the send under way at once, without waiting for its thread; nothing is
// reported for it afterwards.
class CurlSmtpSender : public SmtpSender {
    Q_OBJECT
public:
    CurlSmtpSender();
    ~CurlSmtpSender() override;
    void send(const SmtpAccount& account, const QList<SmtpMessage>& messages) override;
    bool busy() const override { return m_busy; }

    // STARTTLS with a verified certificate is required when logging in to a server
    // that is not on the loopback; otherwise it is used when the server offers it.
    static bool requiresTls(const SmtpAccount& account);
    // Whether the server's certificate is checked: only when a login is sent.
    static bool verifiesCertificate(const SmtpAccount& account) { return account.logsIn(); }

    // Test hook: the seconds without a byte after which a connection is given up
    // (0 restores 60).
    static void setTimeoutSeconds(int seconds);

private:
    std::shared_ptr<CurlWorker> m_worker;
    bool m_busy = false;
};

// A sender for window tests: records what it was given and answers from a script.
class FakeSmtpSender : public SmtpSender {
    Q_OBJECT
public:
    struct Sent {
        SmtpAccount account;
        SmtpMessage message;
    };
    // How the next send() goes: each message accepted (default), or the connection
    // failing at once, or the first message refused with this reply.
    enum class Script { Accept, FailConnection, RefuseFirst };

    void send(const SmtpAccount& account, const QList<SmtpMessage>& messages) override;
    bool busy() const override { return m_busy; }

    static void setNextScript(Script script, int code = 0, const QString& reply = QString());
    static QList<Sent> delivered();
    static void reset();

private:
    bool m_busy = false;
};

} // namespace wc
