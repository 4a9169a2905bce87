#include "settings/FirstTimeRun.h"

#include "app/App.h"
#include "settings/Settings.h"
#include "settings/SettingsWidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wc {

using namespace SettingsWidgets;

firsttimerun::firsttimerun()
    : QDialog(App::instance() ? App::instance()->mainWindow() : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("firsttimerun"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("First Time Run"));
    setFixedSize(684, 495);
    setSizeGripEnabled(false);

    const auto right = Qt::AlignRight;
    // The bold line is wider than the window: it is sized for its two wrapped lines, which
    // end just above the explanation.
    StaticText1 = label("StaticText1", this, this, 26, 15, 650, 30,
                        QStringLiteral("Welcome to Workcard - the simplest and fastest way to enter and keep track of "
                                       "incoming job orders!\n\n"),
                        Qt::AlignLeft);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    StaticText1->setFont(bold);
    StaticText2 = label(
        "StaticText2", this, this, 26, 47, 638, 109,
        QStringLiteral("Workcard also has the ability to email workcards to whomever you like with just a few clicks -- "
                       "without having to switch to your mail program! If you'd like to use this feature, please "
                       "enter your SMTP information below. This is most commonly found in the email account setup "
                       "information in your email program. (You can also configure this later.)\n\nFor more "
                       "information, please consult the Workcard manual."),
        Qt::AlignLeft);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GroupBox1 = group("GroupBox1", this, 26, 168, 624, 152, QStringLiteral("SMTP Email Settings"));
    StaticText3 = label("StaticText3", this, GroupBox1, 82, 218, 71, 20, QStringLiteral("Server:"), right);
    serverFld = field("serverFld", this, GroupBox1, 165, 217, 171, 22);
    StaticText4 = label("StaticText4", this, GroupBox1, 348, 218, 71, 20, QStringLiteral("Username:"), right);
    usernameFld = field("usernameFld", this, GroupBox1, 431, 217, 101, 22);
    StaticText5 = label("StaticText5", this, GroupBox1, 348, 252, 71, 20, QStringLiteral("Password:"), right);
    passwordFld = field("passwordFld", this, GroupBox1, 431, 251, 101, 22);
    passwordFld->setEchoMode(QLineEdit::Password);
    authenticateBox = box("authenticateBox", this, GroupBox1, 165, 252, 171, 20, QStringLiteral("Authenticate"));
    StaticText6 = label("StaticText6", this, GroupBox1, 82, 286, 71, 20, QStringLiteral("Your Email:"), right);
    youremail = field("youremail", this, GroupBox1, 165, 285, 171, 22);
    // No default button: Return does not press OK.
    PushButton1 = button("PushButton1", this, 570, 447, 80, 20, QStringLiteral("OK"));
    PushButton2 = button("PushButton2", this, 422, 447, 136, 20, QStringLiteral("Configure Later"));
    emailsettings = field("emailsettings", this, this, 656, -47, 315, 22);
    emailsettings->setFocusPolicy(Qt::NoFocus);
    GroupBox2 = group("GroupBox2", this, 26, 332, 618, 89, QStringLiteral("General Settings"));
    autoupdate = box("autoupdate", this, GroupBox2, 52, 370, 167, 21, QStringLiteral("Enable Auto-Update"));
    remindmecheck =
        box("remindmecheck", this, GroupBox2, 269, 366, 198, 25, QStringLiteral("Remind me to backup every"));
    numberoflaunches = field("numberoflaunches", this, GroupBox2, 472, 369, 47, 22);
    numberoflaunches->setText(QStringLiteral("15"));
    StaticText7 = label("StaticText7", this, GroupBox2, 530, 368, 100, 20, QStringLiteral("launches"), Qt::AlignLeft);

    QWidget* order[] = {serverFld,   usernameFld, passwordFld, authenticateBox, youremail,
                        PushButton1, PushButton2, autoupdate,  remindmecheck,   numberoflaunches};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(PushButton1, &QPushButton::clicked, this, &firsttimerun::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &firsttimerun::PushButton2_Action);
}

void firsttimerun::showInFront() { wc::showInFront(this); }

void firsttimerun::keyPressEvent(QKeyEvent* e)
{
    // Neither Return nor Escape stands for a button here.
    if (e->modifiers() == Qt::NoModifier
        && (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void firsttimerun::PushButton1_Action()
{
    SettingsInForce::storeFromWindow({serverFld, usernameFld, passwordFld, youremail, authenticateBox, autoupdate,
                               remindmecheck, numberoflaunches, emailsettings});
    instance()->hide();
}

void firsttimerun::PushButton2_Action() { instance()->hide(); }

} // namespace wc
