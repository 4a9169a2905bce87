#pragma once

#include "app/Settings.h"

#include <QStringList>

#include <functional>

namespace wc {

struct SettingsParts;

// What the launch tasks ask of other subsystems, given when the program is put together
// (Workcard.cpp), as the main window's commands get theirs (MainWindowHooks).
struct LaunchHooks {
    // Files of the preferences folder besides the settings' own whose cut-short writes
    // are tidied away at the start (the address book's).
    QStringList otherFiles;
    // The update check at launch, given the settings in force: it decides from them
    // whether they ask for it, returns at once and stays silent unless it finds a newer
    // version.
    std::function<void(const Settings&)> checkForUpdates;
};

// The launch tasks, run once by the main window's open step after the ticket list is
// filled (MainWindow::preferencesmethod): first the temporary files that cut-short
// writes left beside the settings, counter and other files (older than a minute) are
// removed; then load the settings line (a settings file that can't be read is named
// in a message and left as it is for the run), the backup reminder, the Preferences
// window made and hidden, the update check; the First Time Run window at a launch that
// finds no settings file.
void runLaunchTasks(const SettingsParts& parts, const LaunchHooks& hooks);

} // namespace wc
