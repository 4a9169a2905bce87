#include "settings/LaunchTasks.h"

#include "addressbook/CustomerFile.h"
#include "app/App.h"
#include "app/SettingsStore.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "settings/FirstTimeRun.h"
#include "settings/LaunchCounter.h"
#include "settings/PrefWindow.h"
#include "settings/Settings.h"
#include "updates/UpdateCheckLaunch.h"

namespace wc {

void runLaunchTasks()
{
    App* app = App::instance();
    QWidget* parent = app->mainWindow();

    // Temporary files of writes that a crash or a kill cut short, before anything
    // writes these files in this run.
    const QString folder = App::preferencesFolder();
    for (const QString& file :
         {SettingsFiles::settingsPath(folder), SettingsFiles::counterPath(folder), CustomerFile::path(folder)})
        SafeFile::removeLeftovers(file);

    // The settings line; its password arrives later from the credential store, so a
    // keyring that is slow or missing never holds up the start.
    const SettingsKeeper keeper = SettingsInForce::keeper();
    QString why;
    const SettingsKeeper::LoadResult loaded = keeper.load(&why);
    const QString settingsPath = SettingsFiles::settingsPath(keeper.folder);
    if (loaded == SettingsKeeper::LoadResult::TooLarge)
        Dialogs::message(SettingsMessages::tooLarge(settingsPath), parent);
    else if (loaded == SettingsKeeper::LoadResult::Unreadable)
        Dialogs::message(SettingsMessages::unreadable(settingsPath, why), parent);
    // As loaded: what the credential store answers meanwhile changes only the password.
    const Settings settings = app->settings().current();

    if (settings.backupReminder.valueIsOne())
        LaunchCounter::runReminder(folder, settings, parent);

    // The update check decides from the settings themselves whether they ask for it.
    prefwindow::instance()->hide();
    runLaunchUpdateCheck(settings);

    if (loaded == SettingsKeeper::LoadResult::NoFile)
        firsttimerun::instance()->showInFront();
}

} // namespace wc
