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
// the ticket on screen; each later activation fills the settings again and composes
// again only the sender, subject and body the user has not changed since. Opened again
// (Email Ticket once more), it keeps what the user typed when the ticket on screen is
// the one the message was composed for; for another ticket, a subject or body the user
// changed is replaced only when the user answers so (a typed sender always stays,
// being the shop's and not the ticket's). Send queues the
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
    void Event_Activate();
    // Shows the window for the ticket on screen (Email Ticket): composes what the user
    // has not changed; asks before a message changed for another ticket is replaced.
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
    void compose();
    // True when the user changed the subject or the body since they were composed.
    bool messageChanged() const;

    // What was composed into each field last (none: nothing yet).
    struct Composed {
        std::optional<QString> from;
        std::optional<QString> subject;
        std::optional<QString> body;
    };
    Composed m_composed;
    // The ticket the window was last opened for: its ID (0 for one not saved yet) and
    // the showing of it on screen. A ticket is the same when it is that showing (a new
    // ticket saved meanwhile included) or a stored ticket of that ID shown again.
    struct OpenedFor {
        qint64 id = 0;
        quint64 showing = 0;
        bool sameTicket(const OpenedFor& other) const
        {
            return showing == other.showing || (id != 0 && id == other.id);
        }
    };
    std::optional<OpenedFor> m_openedFor;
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
