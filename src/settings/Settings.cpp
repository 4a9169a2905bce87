#include "settings/Settings.h"

#include "app/App.h"
#include "app/SettingsStore.h"
#include "platform/Dialogs.h"
#include "settings/SettingsLine.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QThread>

namespace wc::Settings {

SettingsKeeper keeper()
{
    App* app = App::instance();
    SettingsKeeper k;
    k.folder = App::preferencesFolder();
    k.credentials = CredentialStore::instance();
    k.context = &app->settings();
    k.bindTo(app->settings());
    return k;
}

QString passwordNotKeptMessage()
{
    return QStringLiteral(
        "Your password could not be stored in the system's password keyring, so Workcard will keep it only "
        "until you quit. After that you will need to enter it again in the Preferences.");
}

QString notSavedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Your settings could not be saved in the file \"%1\".\n\n%2\n\nThey are in use until you "
                          "quit; the file keeps the settings it had.")
        .arg(path, reason);
}

QString tooLargeMessage(const QString& path)
{
    return QStringLiteral("The settings file \"%1\" is larger than %2 KB, far larger than Workcard's settings can "
                          "be, so it was not used. Workcard starts without your settings and leaves the file as "
                          "it is; you can enter them again in the Preferences.")
        .arg(path)
        .arg(SettingsFiles::kMaxFileSize / 1024);
}

QString unreadableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The settings file could not be read: %1\n\n%2\n\nWorkcard starts without your settings "
                          "and will not change the file until you quit; settings you confirm in the Preferences are "
                          "in use until then.")
        .arg(path, reason);
}

void storeFromWindow(const WindowFields& f)
{
    App* app = App::instance();
    SettingsStore& inForce = app->settings();
    const bool passwordEdited = f.password->isModified();

    SettingsLine::Values v;
    v.server = f.server->text();
    v.userName = f.userName->text();
    // An untouched field may be empty only because the credential store has not
    // answered yet: the password in force stays.
    v.password = passwordEdited ? f.password->text() : SettingsLine::field(inForce.line(), SettingsLine::Password);
    v.sender = f.sender->text();
    v.authenticate = f.authenticate->isChecked();
    v.checkUpdates = f.checkUpdates->isChecked();
    v.backupReminder = f.backupReminder->isChecked();
    v.interval = f.interval->text();
    f.work->setText(SettingsLine::compose(v));

    const SettingsKeeper k = keeper();
    QPointer<SettingsStore> store(&inForce);
    QString why;
    const bool written = k.store(f.work->text(),
                                 passwordEdited ? SettingsKeeper::PasswordEdit::Edited
                                                : SettingsKeeper::PasswordEdit::Untouched,
                                 [store] {
                                     // The store's answers come on the GUI thread, the only
                                     // thread that shows dialogs.
                                     Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
                                     if (!store || store->passwordNoticeShown())
                                         return;
                                     store->setPasswordNoticeShown();
                                     App* a = App::instance();
                                     Dialogs::message(passwordNotKeptMessage(), a ? a->mainWindow() : nullptr);
                                 },
                                 &why);
    if (!written)
        Dialogs::message(notSavedMessage(SettingsFiles::settingsPath(k.folder), why), app->mainWindow());
}

void readOlderSettingsFile()
{
    QByteArray content;
    if (SettingsFiles::readWhole(App::preferencesFolder() + QStringLiteral("/WorkcardSettings"), &content))
        App::instance()->settings().setLine(QString::fromUtf8(content));
}

} // namespace wc::Settings
