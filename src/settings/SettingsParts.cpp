/*
 * Turns a settings window's OK into a store through SettingsKeeper and tells the user what failed;
 * it also holds the texts of those messages. keeper() binds a fresh keeper to the folder, the
 * credential store and the settings in force. storeFromWindow runs that keeper's store, passing a
 * callback for the password notice and collecting the reason a write failed. The notice is shown
 * at most once per settings store, through that store's own flag.
 */
#include "settings/SettingsParts.h"

#include "platform/CredentialStore.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QThread>

namespace wc {

SettingsKeeper SettingsParts::keeper() const
{
    SettingsKeeper k;
    k.folder = folder;
    k.credentials = CredentialStore::instance();
    // Null when the settings store is gone; only then is the keeper left unbound.
    k.context = inForce.data();
    if (inForce)
        k.bindTo(*inForce);
    return k;
}

void SettingsParts::storeFromWindow(const QString& line, SettingsKeeper::PasswordEdit edit) const
{
    if (!inForce)
        return;
    const SettingsKeeper k = keeper();
    // The notice may come after these parts are gone: it takes along what it reads.
    QPointer<SettingsStore> settings = inForce;
    // A copy, so the callback does not reach back into this object.
    const std::function<QWidget*()> parent = mainWindow;
    QString why;
    const bool written = k.store(line, edit,
                                 [settings, parent] {
                                     // The store's answers come on the GUI thread, the only
                                     // thread that shows dialogs.
                                     Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
                                     // The QPointer turns null if the store is destroyed before
                                     // the answer comes.
                                     if (!settings || settings->passwordNoticeShown())
                                         return;
                                     // Marked before the message, so later answers in the same run
                                     // find the flag set and stay silent.
                                     settings->setPasswordNoticeShown();
                                     Dialogs::message(SettingsMessages::passwordNotKept(), parent ? parent() : nullptr);
                                 },
                                 &why);
    // On false, why holds the keeper's reason, shown under the file's path.
    if (!written)
        Dialogs::message(SettingsMessages::notSaved(SettingsFiles::settingsPath(k.folder), why), parentWindow());
}

namespace SettingsMessages {

QString passwordNotKept()
{
    return QStringLiteral(
        "Your password could not be stored in the system's password keyring, so Workcard will keep it only "
        "until you quit. After that you will need to enter it again in the Preferences.");
}

QString notSaved(const QString& path, const QString& reason)
{
    // A single arg() call fills both placeholders in one pass, so a % sequence inside the path is
    // not taken for %2.
    return QStringLiteral("Your settings could not be saved in the file \"%1\".\n\n%2\n\nThey are in use until you "
                          "quit; the file keeps the settings it had.")
        .arg(path, reason);
}

QString tooLarge(const QString& path)
{
    // Whole kilobytes, rounded down: a 65536-byte limit shows as 64.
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

QString counterNotWritten(const QString& path, const QString& reason)
{
    return QStringLiteral("The launch count for the backup reminder could not be saved in the file \"%1\".\n\n%2\n\n"
                          "This launch is not counted and no reminder is shown; the file is left as it is.")
        .arg(path, reason);
}

} // namespace SettingsMessages

} // namespace wc
