// The launch tasks, the settings file and the way to the "Email Ticket" window.
//
// The settings, mail and update check are not built yet: these do nothing.
#include "mainwindow/MainWindow.h"
#include "settings/EmailWindow.h"

namespace wc {

void MainWindow::preferencesmethod() {}
void MainWindow::emailsettingsmethod() {}
void MainWindow::showEmailWindow()
{
    emailwindow* w = emailwindow::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace wc
