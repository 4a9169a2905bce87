// The launch tasks, the settings file and the way to the "Email Ticket" window.
//
// PLACEHOLDER until the settings, mail and updates are written; every function must
// stay defined.
#include "mainwindow/MainWindow.h"

namespace wc {

void MainWindow::preferencesmethod() {}
void MainWindow::emailsettingsmethod() {}
void MainWindow::showEmailWindow() {}

} // namespace wc
