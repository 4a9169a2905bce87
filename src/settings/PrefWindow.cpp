#include "settings/PrefWindow.h"

#include "app/App.h"
#include "app/SettingsStore.h"
#include "settings/Settings.h"
#include "settings/SettingsWidgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wc {

using namespace SettingsWidgets;

prefwindow::prefwindow()
    : QDialog(App::instance() ? App::instance()->mainWindow() : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("prefwindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(664, 377);
    setSizeGripEnabled(false);

    const auto right = Qt::AlignRight;
    PushButton1 = button("PushButton1", this, 564, 335, 80, 20, QStringLiteral("OK"));
    PushButton1->setDefault(true);
    PushButton2 = button("PushButton2", this, 467, 337, 80, 20, QStringLiteral("Cancel"));
    GroupBox1 = group("GroupBox1", this, 26, 26, 618, 190, QStringLiteral("SMTP Email Settings"));
    StaticText1 = label("StaticText1", this, GroupBox1, 53, 76, 71, 20, QStringLiteral("Server:"), right);
    serverFld = field("serverFld", this, GroupBox1, 136, 75, 241, 22);
    StaticText2 = label("StaticText2", this, GroupBox1, 395, 76, 71, 20, QStringLiteral("Username:"), right);
    usernameFld = field("usernameFld", this, GroupBox1, 478, 75, 141, 22);
    StaticText3 = label("StaticText3", this, GroupBox1, 389, 110, 71, 20, QStringLiteral("Password:"), right);
    passwordFld = field("passwordFld", this, GroupBox1, 478, 109, 141, 22);
    passwordFld->setEchoMode(QLineEdit::Password);
    authenticateBox = box("authenticateBox", this, GroupBox1, 136, 110, 171, 20, QStringLiteral("Authenticate"));
    fromAddressFld = field("fromAddressFld", this, GroupBox1, 136, 162, 483, 22);
    StaticText4 = label("StaticText4", this, GroupBox1, 53, 162, 71, 20, QStringLiteral("Your email:"), right);
    // The OK button's work field, above the content area: never seen, never focused.
    emailsettings = field("emailsettings", this, this, 0, -34, 307, 22);
    emailsettings->setFocusPolicy(Qt::NoFocus);
    GroupBox2 = group("GroupBox2", this, 26, 234, 618, 89, QStringLiteral("General Settings"));
    autoupdate = box("autoupdate", this, GroupBox2, 52, 272, 167, 21, QStringLiteral("Enable Auto-Update"));
    remindmecheck =
        box("remindmecheck", this, GroupBox2, 269, 268, 198, 25, QStringLiteral("Remind me to backup every"));
    numberoflaunches = field("numberoflaunches", this, GroupBox2, 472, 271, 47, 22);
    numberoflaunches->setText(QStringLiteral("30"));
    StaticText5 = label("StaticText5", this, GroupBox2, 530, 270, 100, 20, QStringLiteral("launches"), Qt::AlignLeft);

    QWidget* order[] = {PushButton1, PushButton2,   serverFld,  usernameFld,   passwordFld,
                        authenticateBox, fromAddressFld, autoupdate, remindmecheck, numberoflaunches};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(PushButton1, &QPushButton::clicked, this, &prefwindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &prefwindow::PushButton2_Action);
}

void prefwindow::showInFront() { wc::showInFront(this); }

bool prefwindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(e);
}

void prefwindow::keyPressEvent(QKeyEvent* e)
{
    // No key stands for Cancel: Escape does nothing here.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void prefwindow::Event_Activate()
{
    // The application object lives for the whole run; only while the program ends can
    // this window still be activated after it.
    App* app = App::instance();
    if (!app)
        return;
    const Settings& s = app->settings().current();
    serverFld->setText(s.server);
    usernameFld->setText(s.userName);
    passwordFld->setText(s.password);
    fromAddressFld->setText(s.sender);
    authenticateBox->setChecked(s.authenticate.isOn());
    autoupdate->setChecked(s.checkUpdates.isOn());
    remindmecheck->setChecked(s.backupReminder.isOn());
    numberoflaunches->setText(s.interval);
}

void prefwindow::PushButton1_Action()
{
    SettingsInForce::storeFromWindow({serverFld, usernameFld, passwordFld, fromAddressFld, authenticateBox, autoupdate,
                               remindmecheck, numberoflaunches, emailsettings});
    instance()->hide();
}

void prefwindow::PushButton2_Action() { instance()->hide(); }

} // namespace wc
