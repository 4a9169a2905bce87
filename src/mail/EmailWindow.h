#pragma once

#include "platform/SingleInstance.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace wc {

class MailOutbox;
class SettingsStore;
class TextArea;

// The "Email Ticket" window. Opened for a ticket (openForTicket) it fills the mail
// settings from the settings in force and composes the sender, subject and body from
// the ticket on screen. Opened again (Email Ticket once more) and each time it becomes
// the active window, it fills the settings again and takes the ticket on screen by one
// rule (takeTicketOnScreen): for the ticket the message was composed for, what the user
// typed stays and only what was not typed is composed again; for another ticket, an
// untouched message is composed afresh, and a subject or body the user changed is
// replaced only when the user answers so ("Keep" leaves both exactly as they are). A
// typed sender always stays, being the shop's and not the ticket's. Send queues the
// message on the window's outbox (Socket1), starts sending on a worker thread and
// hides the window; the outcome comes back later: a refusal or a failed connection is
// shown as "Error: " and the server's reply or the reason. Send and Cancel hide the
// window, keeping its fields and queue; the close box discards it, abandoning a send
// under way.
class emailwindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, made on first use: it reads the mail settings from
    // `settings` (the settings in force) and belongs to `parent` (the main window).
    static emailwindow* instance(const SettingsStore* settings, QWidget* parent)
    {
        return SingleInstance<emailwindow>::get(settings, parent);
    }
    static emailwindow* existing() { return SingleInstance<emailwindow>::existing(); }

    void PushButton1_Action();  // Send
    void PushButton2_Action();  // Cancel
    void Socket1_ServerError(int code, const QString& reply);
    void Socket1_MailSent();
    void Socket1_Error(const QString& reason);
    // The window became the active one: takes the ticket on screen (takeTicketOnScreen).
    void Event_Activate();
    // Shows the window for the ticket on screen (Email Ticket), having taken that
    // ticket as an activation does.
    void openForTicket();

    // The mail server's port: always 25; a test may point the window elsewhere.
    static void setSmtpPortForTests(int port);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SingleInstance<emailwindow>;
    emailwindow(const SettingsStore* settings, QWidget* parent);
    void _CreateControls0();
    // The one rule by which the command and every activation take the ticket on screen;
    // then compose().
    void takeTicketOnScreen();
    // Fills the mail settings, and composes from the ticket on screen each of sender,
    // subject and body that still holds what was composed into it last.
    void compose();
    // True when the subject or the body is the user's: changed since it was composed,
    // or kept for another ticket.
    bool messageChanged() const;

    // What was composed into each field last (none: nothing yet).
    struct Composed {
        std::optional<QString> from;
        std::optional<QString> subject;
        std::optional<QString> body;
        // The user kept the subject and body when asked about another ticket: both are
        // the user's now and follow no ticket, until "Replace" composes them afresh.
        bool kept = false;
    };
    Composed m_composed;
    // The ticket the message is for: its ID (0 for one not saved yet) and the showing
    // of it on screen. A ticket is the same when it is that showing (a new ticket saved
    // meanwhile included) or a stored ticket of that ID shown again.
    struct OpenedFor {
        qint64 id = 0;
        quint64 showing = 0;
        bool sameTicket(const OpenedFor& other) const
        {
            return showing == other.showing || (id != 0 && id == other.id);
        }
    };
    std::optional<OpenedFor> m_openedFor;
    // True while the question about another ticket is up: the activations that its
    // showing and closing bring take nothing.
    bool m_asking = false;
    // The settings in force: the mail settings come from there.
    QPointer<const SettingsStore> m_settings;

    // The controls, in their order of making, named as designed.
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* toAddressFld = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* fromAddressFld = nullptr;
    TextArea* htmlFld = nullptr;
    QLabel* StaticText4 = nullptr;
    MailOutbox* Socket1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLineEdit* fileFld = nullptr;
    QLabel* StaticText5 = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText8 = nullptr;
    QLineEdit* serverFld = nullptr;
    QLineEdit* usernameFld = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLineEdit* passwordFld = nullptr;
    QCheckBox* authenticateBox = nullptr;
    QLabel* StaticText10 = nullptr;
    TextArea* ccAddressFld = nullptr;
    QLabel* StaticText11 = nullptr;
    QLabel* StaticText12 = nullptr;
    QLineEdit* subjectFld = nullptr;
    QLabel* StaticText13 = nullptr;
    QLabel* StaticText14 = nullptr;
    TextArea* bodyFld = nullptr;
};

} // namespace wc
