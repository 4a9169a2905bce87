#include "settings/LaunchTasks.h"
#include "settings/UpdateCheckLaunch.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "settings/FirstTimeRun.h"
#include "settings/LaunchCounter.h"
#include "settings/PrefWindow.h"
#include "settings/Settings.h"
#include "settings/SettingsLine.h"

#include <QLineEdit>

namespace wc {

void runLaunchTasks()
{
    MainWindow* w = MainWindow::instance();

    // The settings line; its password arrives later from the credential store, so a
    // keyring that is slow or missing never holds up the start.
    const SettingsKeeper::LoadResult loaded = Settings::keeper().load();
    const QString line = w->emailsettings->text();

    if (SettingsFiles::numericValue(SettingsLine::field(line, SettingsLine::BackupReminder)) == 1.0)
        LaunchCounter::runReminder(App::preferencesFolder(), line, w);

    if (SettingsFiles::numericValue(SettingsLine::field(line, SettingsLine::CheckUpdates)) == 1.0) {
        prefwindow::instance()->hide();
        runLaunchUpdateCheck(line);
    }

    prefwindow::instance()->hide();

    if (loaded == SettingsKeeper::LoadResult::NoFile)
        firsttimerun::instance()->showInFront();
}

} // namespace wc
