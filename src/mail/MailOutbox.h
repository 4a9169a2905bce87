#pragma once

#include "platform/SmtpSender.h"

#include <QList>
#include <QObject>

#include <memory>

namespace wc {

// The e-mail window's queue of messages still to be sent, worked through by an SMTP
// sender. A message leaves the queue when the server took it or refused it; a failed
// connection leaves the queue as it was, so the next sendMail() sends the older
// messages first. A sendMail() while a connection runs is carried out when it ends.
class MailOutbox : public QObject {
    Q_OBJECT
public:
    explicit MailOutbox(std::unique_ptr<SmtpSender> sender, QObject* parent = nullptr);
    ~MailOutbox() override;

    // The account of the next connection (each Send sets it afresh).
    void setAccount(const SmtpAccount& account) { m_account = account; }
    // Appends a message at the end of the queue.
    void append(SmtpMessage message);
    // Starts working through the queue; returns at once.
    void sendMail();

    qsizetype queued() const { return m_queue.size(); }
    bool sending() const { return m_sender->busy(); }

signals:
    // The server refused a message (dropped from the queue): its whole reply.
    void serverError(int code, const QString& reply);
    // The queue has been worked through.
    void mailSent();
    // The connection could not be made or was lost; the unsent messages stay queued.
    void connectionError(const QString& reason);

private:
    void onFinished(bool failed, const QString& reason);
    void remove(quint64 id);

    std::unique_ptr<SmtpSender> m_sender;
    SmtpAccount m_account;
    QList<SmtpMessage> m_queue;
    quint64 m_nextId = 1;
    bool m_again = false;
};

} // namespace wc
