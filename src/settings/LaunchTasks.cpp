#include "settings/LaunchTasks.h"

#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "settings/FirstTimeRun.h"
#include "settings/LaunchCounter.h"
#include "settings/PrefWindow.h"
#include "settings/SettingsParts.h"

namespace wc {

void runLaunchTasks(const SettingsParts& parts, const LaunchHooks& hooks)
{
    if (!parts.inForce)
        return;
    QWidget* parent = parts.parentWindow();

    // Temporary files of writes that a crash or a kill cut short, before anything
    // writes these files in this run; a folder they share is listed once.
    QStringList files = {SettingsFiles::settingsPath(parts.folder), SettingsFiles::counterPath(parts.folder)};
    files += hooks.otherFiles;
    SafeFile::removeLeftovers(files);

    // The settings line; its password arrives later from the credential store, so a
    // keyring that is slow or missing never holds up the start.
    const SettingsKeeper keeper = parts.keeper();
    QString why;
    const SettingsKeeper::LoadResult loaded = keeper.load(&why);
    const QString settingsPath = SettingsFiles::settingsPath(keeper.folder);
    if (loaded == SettingsKeeper::LoadResult::TooLarge)
        Dialogs::message(SettingsMessages::tooLarge(settingsPath), parent);
    else if (loaded == SettingsKeeper::LoadResult::Unreadable)
        Dialogs::message(SettingsMessages::unreadable(settingsPath, why), parent);
    // As loaded: what the store answers meanwhile changes only the password.
    const Settings settings = parts.inForce->current();

    if (settings.backupReminder.valueIsOne())
        LaunchCounter::runReminder(parts.folder, settings, parent);

    prefwindow::instance(parts)->hide();
    if (hooks.checkForUpdates)
        hooks.checkForUpdates(settings);

    if (loaded == SettingsKeeper::LoadResult::NoFile)
        SingleInstance<firsttimerun>::show(parts);
}

} // namespace wc
