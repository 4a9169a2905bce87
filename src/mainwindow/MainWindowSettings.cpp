// The launch tasks, the settings file and the way to the "Email Ticket" window.
//
// The settings, mail and update check are not built yet: these do nothing.
#include "mainwindow/MainWindow.h"

namespace wc {

void MainWindow::preferencesmethod() {}
void MainWindow::emailsettingsmethod() {}
void MainWindow::showEmailWindow() {}

} // namespace wc
