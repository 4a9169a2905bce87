/*
 * Keeps unsent messages in m_queue and hands the whole queue to the sender on each sendMail(). The
 * sender's per-message signals remove entries by id, and its finished signal chooses between
 * running again, reporting a lost connection and reporting the queue done.
 */
#include "mail/MailOutbox.h"

namespace wc {

MailOutbox::MailOutbox(std::unique_ptr<SmtpSender> sender, QObject* parent)
    : QObject(parent), m_sender(std::move(sender))
{
    connect(m_sender.get(), &SmtpSender::messageSent, this, [this](quint64 id) { remove(id); });
    connect(m_sender.get(), &SmtpSender::messageRefused, this, [this](quint64 id, int code, const QString& reply) {
        remove(id);
        emit serverError(code, reply);
    });
    connect(m_sender.get(), &SmtpSender::finished, this, &MailOutbox::onFinished);
}

// The sender goes first: it abandons a send under way (it never waits for its thread).
MailOutbox::~MailOutbox() { m_sender.reset(); }

void MailOutbox::append(SmtpMessage message)
{
    message.id = m_nextId++;
    m_queue.append(std::move(message));
}

void MailOutbox::sendMail()
{
    // A request made during a connection is only noted in m_again; onFinished() acts on it when
    // the connection ends.
    if (m_sender->busy()) {
        m_again = true;
        return;
    }
    m_again = false;
    if (m_queue.isEmpty()) {
        emit mailSent();
        return;
    }
    m_sender->send(m_account, m_queue);
}

void MailOutbox::remove(quint64 id)
{
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        // Only the first match is removed; an id that is not queued changes nothing.
        if (m_queue[i].id == id) {
            m_queue.removeAt(i);
            return;
        }
    }
}

void MailOutbox::onFinished(bool failed, const QString& reason)
{
    if (failed) {
        m_again = false;
        emit connectionError(reason);
        return;
    }
    if (m_again && !m_queue.isEmpty()) {
        sendMail();
        return;
    }
    m_again = false;
    emit mailSent();
}

} // namespace wc
