#pragma once

class QWidget;

namespace wc {

// The launch tasks, run once by the main window's open step after the ticket list is
// filled (MainWindow::preferencesmethod): first the temporary files that cut-short
// writes left beside the settings, counter and address-book files (older than a minute)
// are removed; then load the settings line (a settings file that can't be read is named
// in a message and left as it is for the run), the backup reminder, the update check,
// then the Preferences window made and hidden; the First Time Run window at a launch
// that finds no settings file.
void runLaunchTasks();

} // namespace wc
