/*
 * Builds the settings controls on a window that supplies their places, and moves values between
 * them and the settings in force. The constructor makes every control, so it must run before the
 * other methods, whose control pointers start null. showInForce copies the current settings into
 * the controls. store reads them back, composes the settings line into the hidden work field and
 * passes that text to SettingsParts::storeFromWindow. Both return at once when the settings store
 * is gone.
 */
#include "settings/SettingsForm.h"

#include "app/SettingsLine.h"
#include "settings/SettingsWidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace wc {

using namespace SettingsWidgets;

namespace {
// Object names for labels: n = 3 gives StaticText3.
QByteArray labelName(int n) { return QByteArrayLiteral("StaticText") + QByteArray::number(n); }
} // namespace

SettingsForm::SettingsForm(QWidget* window, SettingsParts parts, const Design& d) : m_parts(std::move(parts))
{
    const auto right = Qt::AlignRight;
    // Every account label is 71 by 20 and right-aligned, so their right edges line up before the
    // fields; n counts on from Design::firstLabel.
    const auto labelAt = [&](int n, QWidget* inside, QPoint at, const QString& text) {
        label(labelName(d.firstLabel + n).constData(), window, inside, at.x(), at.y(), 71, 20, text, right);
    };
    const auto fieldAt = [&](const char* name, QWidget* inside, const QRect& r) {
        return field(name, window, inside, r.x(), r.y(), r.width(), r.height());
    };

    QGroupBox* account = group("GroupBox1", window, d.account.x(), d.account.y(), d.account.width(),
                               d.account.height(), QStringLiteral("SMTP Email Settings"));
    labelAt(0, account, d.serverLabel, QStringLiteral("Server:"));
    m_server = fieldAt("serverFld", account, d.server);
    labelAt(1, account, d.userLabel, QStringLiteral("Username:"));
    m_user = fieldAt("usernameFld", account, d.user);
    labelAt(2, account, d.passwordLabel, QStringLiteral("Password:"));
    m_password = fieldAt("passwordFld", account, d.password);
    m_password->setEchoMode(QLineEdit::Password);
    m_authenticate = box("authenticateBox", window, account, d.authenticate.x(), d.authenticate.y(), 171, 20,
                         QStringLiteral("Authenticate"));
    labelAt(3, account, d.senderLabel, d.senderCaption);
    m_sender = fieldAt(d.senderName, account, d.sender);

    // The OK button's work field, above the content area: never seen, never focused.
    m_work = fieldAt("emailsettings", window, d.work);
    m_work->setFocusPolicy(Qt::NoFocus);

    // The general group has a fixed size, and its controls sit at fixed offsets from its corner.
    // With general at (20, 200), autoupdate goes to window (46, 238), which box() turns into (26,
    // 38) inside the group.
    const int x = d.general.x();
    const int y = d.general.y();
    QGroupBox* general = group("GroupBox2", window, x, y, 618, 89, QStringLiteral("General Settings"));
    m_checkUpdates = box("autoupdate", window, general, x + 26, y + 38, 167, 21, QStringLiteral("Enable Auto-Update"));
    m_reminder = box("remindmecheck", window, general, x + 243, y + 34, 198, 25,
                     QStringLiteral("Remind me to backup every"));
    m_interval = fieldAt("numberoflaunches", general, QRect(x + 446, y + 37, 47, 22));
    // Only a first value; showInForce replaces it with the stored interval.
    m_interval->setText(d.interval);
    label(labelName(d.firstLabel + 4).constData(), window, general, x + 504, y + 36, 100, 20,
          QStringLiteral("launches"), Qt::AlignLeft);
}

QList<QWidget*> SettingsForm::accountFields() const { return {m_server, m_user, m_password, m_authenticate, m_sender}; }

QList<QWidget*> SettingsForm::generalFields() const { return {m_checkUpdates, m_reminder, m_interval}; }

void SettingsForm::showInForce()
{
    // The settings in force live for the whole run; only while the program ends can a
    // window still be activated after them.
    if (!m_parts.inForce)
        return;
    const Settings& s = m_parts.inForce->current();
    m_server->setText(s.server);
    m_user->setText(s.userName);
    // QLineEdit::setText resets the modified flag, which is what store reads to tell a user edit
    // from this fill.
    m_password->setText(s.password);
    m_sender->setText(s.sender);
    m_authenticate->setChecked(s.authenticate.isOn());
    m_checkUpdates->setChecked(s.checkUpdates.isOn());
    m_reminder->setChecked(s.backupReminder.isOn());
    m_interval->setText(s.interval);
}

void SettingsForm::store()
{
    if (!m_parts.inForce)
        return;
    // Read before anything touches the field, because this flag decides both which password is
    // kept and whether the credential store is written.
    const bool passwordEdited = m_password->isModified();

    Settings s;
    s.server = m_server->text();
    s.userName = m_user->text();
    // An untouched field may be empty only because the credential store has not
    // answered yet: the password in force stays.
    s.password = passwordEdited ? m_password->text() : m_parts.inForce->current().password;
    s.sender = m_sender->text();
    s.authenticate = m_authenticate->isChecked();
    s.checkUpdates = m_checkUpdates->isChecked();
    s.backupReminder = m_reminder->isChecked();
    s.interval = m_interval->text();
    // The work field, made by field() without a length limit, holds the whole line; what is stored
    // is read back from it.
    m_work->setText(SettingsLine::compose(s));
    m_parts.storeFromWindow(m_work->text(), passwordEdited ? SettingsKeeper::PasswordEdit::Edited
                                                           : SettingsKeeper::PasswordEdit::Untouched);
}

} // namespace wc
