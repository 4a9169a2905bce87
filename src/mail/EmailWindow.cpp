#include "mail/EmailWindow.h"

#include "app/SettingsStore.h"
#include "mail/MailMessage.h"
#include "mail/MailOutbox.h"
#include "mail/MailTicket.h"
#include "platform/Dialogs.h"
#include "platform/SmtpSender.h"
#include "platform/TextArea.h"
#include "tickets/PopupLists.h"
#include "tickets/TicketOnScreen.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <limits>
#include <optional>

namespace wc {

namespace {

int& smtpPort()
{
    static int port = 25;
    return port;
}

void setSize12(QWidget* w)
{
    QFont f = w->font();
    f.setPointSize(12);
    w->setFont(f);
}

// A server's reply as a message box shows it: whole when short, else its start, cut at
// a readable length and ended with an ellipsis, so a refusal of thousands of lines
// still gives a box that fits on the screen.
QString replyShown(const QString& reply)
{
    constexpr int kLines = 20;
    constexpr qsizetype kCharacters = 2000;
    QString text = reply;
    bool cut = false;
    qsizetype end = -1;
    for (int line = 0; line < kLines; ++line) {
        end = text.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            break;
    }
    if (end >= 0) {
        text.truncate(end);
        cut = true;
    }
    if (text.size() > kCharacters) {
        qsizetype n = kCharacters;
        if (text.at(n - 1).isHighSurrogate())
            --n;
        text.truncate(n);
        cut = true;
    }
    if (cut)
        text += QChar(0x2026);
    return text;
}

} // namespace

void emailwindow::setSmtpPortForTests(int port) { smtpPort() = port > 0 ? port : 25; }

emailwindow::emailwindow(const SettingsStore* settings, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint),
      m_settings(settings)
{
    setObjectName(QStringLiteral("emailwindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Email Ticket"));
    resize(793, 625);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    _CreateControls0();
}

void emailwindow::_CreateControls0()
{
    const auto label = [this](const char* name, const QString& text, int l, int t, int w, int h, bool right,
                              bool size12) {
        auto* lb = new QLabel(text, this);
        lb->setObjectName(QLatin1String(name));
        lb->setTextFormat(Qt::PlainText);
        lb->setGeometry(l, t, w, h);
        lb->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (size12)
            setSize12(lb);
        return lb;
    };
    const auto field = [this](const char* name, int l, int t, int w, int h, bool size12) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(l, t, w, h);
        f->setMaxLength(std::numeric_limits<int>::max());
        if (size12)
            setSize12(f);
        return f;
    };
    const auto area = [this](const char* name, int l, int t, int w, int h, bool size12) {
        auto* a = new TextArea(this);
        a->setObjectName(QLatin1String(name));
        a->setGeometry(l, t, w, h);
        if (size12)
            setSize12(a);
        return a;
    };

    PushButton1 = new QPushButton(QStringLiteral("Send"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(693, 585, 80, 20);
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(601, 585, 80, 20);
    PushButton2->setAutoDefault(false);
    PushButton2->setDefault(true);
    StaticText1 = label("StaticText1", QStringLiteral("Subject:"), 34, 29, 56, 20, false, false);
    StaticText2 = label("StaticText2", QStringLiteral("Send to:"), 34, 63, 56, 20, false, false);
    toAddressFld = field("toAddressFld", 95, 61, 449, 22, false);
    StaticText3 = label("StaticText3", QStringLiteral("From:"), 34, 97, 50, 20, true, true);
    fromAddressFld = field("fromAddressFld", 96, 96, 292, 22, true);
    htmlFld = area("htmlFld", 993, 409, 412, 85, true);
    StaticText4 = label("StaticText4", QStringLiteral("HTML:"), 1034, 417, 50, 20, true, true);

    Socket1 = new MailOutbox(SmtpSender::create(), this);
    Socket1->setObjectName(QStringLiteral("Socket1"));
    connect(Socket1, &MailOutbox::serverError, this, &emailwindow::Socket1_ServerError);
    connect(Socket1, &MailOutbox::mailSent, this, &emailwindow::Socket1_MailSent);
    connect(Socket1, &MailOutbox::connectionError, this, &emailwindow::Socket1_Error);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(96, 585, 309, 12);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    fileFld = field("fileFld", 993, 505, 412, 22, true);
    fileFld->setReadOnly(true);
    StaticText5 = label("StaticText5", QStringLiteral("File:"), 1355, 506, 50, 20, true, true);
    Separator1 = new QFrame(this);
    Separator1->setObjectName(QStringLiteral("Separator1"));
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setGeometry(931, 114, 474, 4);
    StaticText6 = label("StaticText6", QStringLiteral("SMTP Settings:"), 1305, 7, 100, 20, false, false);
    StaticText8 = label("StaticText8", QStringLiteral("To:"), 1355, 164, 50, 20, true, true);
    serverFld = field("serverFld", 1234, 38, 171, 22, false);
    usernameFld = field("usernameFld", 1283, 38, 122, 22, false);
    StaticText7 = label("StaticText7", QStringLiteral("Server:"), 1334, 39, 71, 20, true, false);
    StaticText9 = label("StaticText9", QStringLiteral("Username:"), 1334, 39, 71, 20, true, false);
    passwordFld = field("passwordFld", 1304, 72, 101, 22, false);
    passwordFld->setEchoMode(QLineEdit::Password);
    authenticateBox = new QCheckBox(QStringLiteral("Authenticate"), this);
    authenticateBox->setObjectName(QStringLiteral("authenticateBox"));
    authenticateBox->setGeometry(1234, 73, 171, 20);
    authenticateBox->setChecked(true);
    StaticText10 = label("StaticText10", QStringLiteral("Password:"), 1334, 73, 71, 20, true, false);
    ccAddressFld = area("ccAddressFld", 1146, 220, 259, 45, true);
    ccAddressFld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StaticText11 = label("StaticText11", QStringLiteral("CC:"), 1355, 221, 50, 20, true, true);
    StaticText12 = label("StaticText12", QStringLiteral("Subject:"), 1355, 278, 50, 20, true, true);
    subjectFld = field("subjectFld", 95, 27, 449, 22, true);
    subjectFld->setText(QStringLiteral("Workcard"));
    StaticText13 = label("StaticText13", QStringLiteral("Body:"), 1355, 312, 50, 20, true, true);
    StaticText14 = label("StaticText14", QStringLiteral("Message:"), -17, 131, 100, 20, true, false);
    bodyFld = area("bodyFld", 96, 130, 677, 438, false);

    connect(PushButton1, &QPushButton::clicked, this, &emailwindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &emailwindow::PushButton2_Action);
}

bool emailwindow::event(QEvent* e)
{
    // Taken once the activation has been delivered: the question about another ticket
    // may open a modal box, which must not run inside the activation itself.
    if (e->type() == QEvent::WindowActivate) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible())
                    Event_Activate();
            },
            Qt::QueuedConnection);
    }
    return QDialog::event(e);
}

void emailwindow::openForTicket()
{
    takeTicketOnScreen();
    showInFront(this);
}

void emailwindow::Event_Activate() { takeTicketOnScreen(); }

void emailwindow::takeTicketOnScreen()
{
    // The question's own box takes the activation and gives it back when it closes.
    if (m_asking)
        return;
    const TicketOnScreen* screen = TicketOnScreen::current();
    const OpenedFor ticket{screen ? screen->ticket().ID : 0, screen ? screen->showing() : 0};
    // Text typed for this ticket stays. An untouched message follows another ticket;
    // a changed one is never dropped or mixed with another ticket's unasked: "Replace"
    // composes the subject and body afresh, "Keep" (or closing the question) leaves both
    // exactly as they are. Either way the message is this ticket's from now on, so the
    // activations that follow ask no more.
    if (m_openedFor && !m_openedFor->sameTicket(ticket) && messageChanged()) {
        m_asking = true;
        const Dialogs::Answer answer =
            Dialogs::question(QStringLiteral("The e-mail window holds a message you changed for another ticket."),
                              QStringLiteral("Replace it with a message for this ticket?"), QStringLiteral("Replace"),
                              QStringLiteral("Keep"), isVisible() ? this : parentWidget());
        m_asking = false;
        if (answer == Dialogs::Answer::Ok) {
            m_composed.subject.reset();
            m_composed.body.reset();
            m_composed.kept = false;
        } else {
            m_composed.kept = true;
        }
    }
    m_openedFor = ticket;
    compose();
}

bool emailwindow::messageChanged() const
{
    return m_composed.kept || (m_composed.subject && subjectFld->text() != *m_composed.subject)
        || (m_composed.body && bodyFld->text() != *m_composed.body);
}

void emailwindow::compose()
{
    const Settings settings = m_settings ? m_settings->current() : Settings();
    serverFld->setText(settings.server);
    usernameFld->setText(settings.userName);
    passwordFld->setText(settings.password);
    authenticateBox->setChecked(settings.authenticate.isOn());

    Ticket t;
    if (const TicketOnScreen* screen = TicketOnScreen::current())
        t = screen->ticket();
    TicketMailWords words;
    words.priority = PopupLists::word("prioritymenu", t.prioritymenu);
    words.jobStatus = PopupLists::word("jobstatus", t.jobstatus);
    words.paymentStatus = PopupLists::word("paymentstatus", t.paymentstatus);
    words.shipmentStatus = PopupLists::word("shipmentstatus", t.shipmentstatus);
    words.shippedVia = PopupLists::word("shippedvia", t.shippedvia);

    // What the user typed over stays: a field is composed again only while it still
    // holds what was composed into it last. The same text is not set again, which would
    // move the caret of the field being typed in.
    const auto refill = [](auto* field, std::optional<QString>& last, const QString& text) {
        if (!last || field->text() == *last) {
            if (field->text() != text)
                field->setText(text);
            last = text;
        }
    };
    refill(fromAddressFld, m_composed.from, settings.sender);
    if (!m_composed.kept) {
        refill(subjectFld, m_composed.subject, MailTicket::subject(t));
        refill(bodyFld, m_composed.body, MailTicket::body(t, words));
    }
}

void emailwindow::PushButton1_Action()
{
    SmtpAccount account;
    account.host = serverFld->text();
    account.port = smtpPort();
    account.authenticate = authenticateBox->isChecked();
    if (account.authenticate) {
        account.userName = usernameFld->text();
        account.password = passwordFld->text();
    }
    Socket1->setAccount(account);

    MailDraft draft;
    draft.from = fromAddressFld->text();
    draft.subject = subjectFld->text();
    draft.bodyPlain = bodyFld->text();
    draft.bodyHtml = htmlFld->text();
    draft.to = toAddressFld->text();
    draft.cc = ccAddressFld->text();
    draft.headers.append({QStringLiteral("X-Mailer"), QStringLiteral("Corvane SMTP Demo")});
    const PreparedMail prepared = MailMessage::prepare(draft);
    if (prepared.ok())
        Socket1->append(prepared.message);

    ProgressBar1->setVisible(true);
    Socket1->sendMail();
    hide();
    // A message that can never be sent is not queued, so it holds up nothing.
    if (!prepared.ok())
        Dialogs::message(QStringLiteral("Error: ") + prepared.error);
}

void emailwindow::keyPressEvent(QKeyEvent* e)
{
    // Neither button is the cancel button: Escape neither closes the window, which
    // would end a send under way, nor stands for Cancel.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void emailwindow::PushButton2_Action() { hide(); }

void emailwindow::Socket1_ServerError(int, const QString& reply)
{
    Dialogs::message(QStringLiteral("Error: ") + replyShown(reply));
}

void emailwindow::Socket1_MailSent() { ProgressBar1->hide(); }

// The messages not sent stay queued and go out, oldest first, with the next Send that
// reaches the server: the error says so, so that nobody sends a ticket twice.
void emailwindow::Socket1_Error(const QString& reason)
{
    ProgressBar1->hide();
    QString text = reason.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!'))
        && !text.endsWith(QLatin1Char('?')))
        text += QLatin1Char('.');
    text += Socket1->queued() > 1 ? QStringLiteral(" The messages are kept and will be sent with your next Send.")
                                  : QStringLiteral(" The message is kept and will be sent with your next Send.");
    Dialogs::message(QStringLiteral("Error: ") + text);
}

} // namespace wc
