/*
 * Ties the settings machinery to the running application. keeper() builds a SettingsKeeper over
 * the App's preferences folder, credential store and settings in force. storeFromWindow() turns a
 * settings window's fields into a line, puts it in the window's work field and stores it through
 * that keeper, showing failures in dialogs. readOlderSettingsFile() loads the older file into the
 * line in force, and the SettingsMessages functions supply the texts that these steps and the
 * launch tasks show.
 */
#include "settings/Settings.h"

#include "app/App.h"
#include "app/SettingsLine.h"
#include "app/SettingsStore.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QThread>

namespace wc {

namespace SettingsInForce {

SettingsKeeper keeper()
{
    App* app = App::instance();
    SettingsKeeper k;
    k.folder = App::preferencesFolder();
    k.credentials = CredentialStore::instance();
    // The settings store is also the context, so credential-store answers that arrive after it is
    // destroyed are dropped.
    k.context = &app->settings();
    k.bindTo(app->settings());
    return k;
}

void storeFromWindow(const WindowFields& f)
{
    App* app = App::instance();
    SettingsStore& inForce = app->settings();
    // QLineEdit clears this flag on setText(), so it is true only when the user edited the field
    // since the window last filled it.
    const bool passwordEdited = f.password->isModified();

    Settings s;
    s.server = f.server->text();
    s.userName = f.userName->text();
    // An untouched field may be empty only because the credential store has not
    // answered yet: the password in force stays.
    s.password = passwordEdited ? f.password->text() : inForce.current().password;
    s.sender = f.sender->text();
    s.authenticate = f.authenticate->isChecked();
    s.checkUpdates = f.checkUpdates->isChecked();
    s.backupReminder = f.backupReminder->isChecked();
    s.interval = f.interval->text();
    // The composed line is shown in the work field and read back from it below, so what is stored
    // is exactly that field's text.
    f.work->setText(SettingsLine::compose(s));

    const SettingsKeeper k = keeper();
    // Guards the callback, because the store may be gone by the time the credential store answers.
    QPointer<SettingsStore> store(&inForce);
    QString why;
    const bool written = k.store(f.work->text(),
                                 passwordEdited ? SettingsKeeper::PasswordEdit::Edited
                                                : SettingsKeeper::PasswordEdit::Untouched,
                                 [store] {
                                     // The store's answers come on the GUI thread, the only
                                     // thread that shows dialogs.
                                     Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
                                     // The store's flag limits the notice to once a run, however
                                     // many OKs fail to keep the password.
                                     if (!store || store->passwordNoticeShown())
                                         return;
                                     store->setPasswordNoticeShown();
                                     App* a = App::instance();
                                     // Without an application the message has no parent window.
                                     Dialogs::message(SettingsMessages::passwordNotKept(), a ? a->mainWindow() : nullptr);
                                 },
                                 &why);
    if (!written)
        Dialogs::message(SettingsMessages::notSaved(SettingsFiles::settingsPath(k.folder), why), app->mainWindow());
}

void readOlderSettingsFile()
{
    QByteArray content;
    // A missing or unreadable file leaves the line in force unchanged; the bytes are taken as
    // UTF-8 text.
    if (SettingsFiles::readWhole(App::preferencesFolder() + QStringLiteral("/WorkcardSettings"), &content))
        App::instance()->settings().setLine(QString::fromUtf8(content));
}

} // namespace SettingsInForce

namespace SettingsMessages {

QString passwordNotKept()
{
    return QStringLiteral(
        "Your password could not be stored in the system's password keyring, so Workcard will keep it only "
        "until you quit. After that you will need to enter it again in the Preferences.");
}

QString notSaved(const QString& path, const QString& reason)
{
    return QStringLiteral("Your settings could not be saved in the file \"%1\".\n\n%2\n\nThey are in use until you "
                          "quit; the file keeps the settings it had.")
        .arg(path, reason);
}

QString tooLarge(const QString& path)
{
    return QStringLiteral("The settings file \"%1\" is larger than %2 KB, far larger than Workcard's settings can "
                          "be, so it was not used. Workcard starts without your settings and leaves the file as "
                          "it is; you can enter them again in the Preferences.")
        .arg(path)
        .arg(SettingsFiles::kMaxFileSize / 1024);
}

QString unreadable(const QString& path, const QString& reason)
{
    return QStringLiteral("The settings file could not be read: %1\n\n%2\n\nWorkcard starts without your settings "
                          "and will not change the file until you quit; settings you confirm in the Preferences are "
                          "in use until then.")
        .arg(path, reason);
}

} // namespace SettingsMessages

} // namespace wc
