#include "settings/LaunchTasks.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "platform/LeadingNumber.h"
#include "settings/FirstTimeRun.h"
#include "settings/LaunchCounter.h"
#include "settings/PrefWindow.h"
#include "settings/Settings.h"
#include "settings/SettingsLine.h"
#include "settings/updates/UpdateCheckLaunch.h"

#include <QLineEdit>

namespace wc {

void runLaunchTasks()
{
    MainWindow* w = MainWindow::instance();

    // The settings line; its password arrives later from the credential store, so a
    // keyring that is slow or missing never holds up the start.
    const SettingsKeeper::LoadResult loaded = Settings::keeper().load();
    const QString line = w->emailsettings->text();

    if (leadingNumber(SettingsLine::field(line, SettingsLine::BackupReminder)) == 1.0)
        LaunchCounter::runReminder(App::preferencesFolder(), line, w);

    // The update check decides from the line itself whether the settings ask for it.
    prefwindow::instance()->hide();
    runLaunchUpdateCheck(line);

    if (loaded == SettingsKeeper::LoadResult::NoFile)
        firsttimerun::instance()->showInFront();
}

} // namespace wc
