#include "settings/SettingsParts.h"

#include "platform/CredentialStore.h"

namespace wc {

SettingsKeeper SettingsParts::keeper() const
{
    SettingsKeeper k;
    k.folder = folder;
    k.credentials = CredentialStore::instance();
    k.context = inForce.data();
    if (inForce)
        k.bindTo(*inForce);
    return k;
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
