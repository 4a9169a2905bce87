#pragma once

class QWidget;

namespace wc {

// The launch tasks, run once by the main window's open step after the ticket list is
// filled (MainWindow::preferencesmethod): load the settings line, the backup reminder,
// the update check, then the Preferences window made and hidden; the First Time Run
// window at a launch that finds no settings file.
void runLaunchTasks();

// The update check in its launch form: asks the maker's server for a newer version
// and shows the update notice when there is one; shows nothing otherwise. The launch
// tasks call it only when the settings line asks for the check at launch. (Defined by
// the update check; UpdateCheckLaunch.cpp holds a do-nothing stand-in until then.)
void runLaunchUpdateCheck();

} // namespace wc
