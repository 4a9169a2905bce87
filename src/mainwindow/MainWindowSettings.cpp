// The launch tasks, the settings file and the way to the "Email Ticket" window.
#include "mainwindow/MainWindow.h"
#include "settings/mail/EmailWindow.h"

#include "app/App.h"
#include "settings/LaunchTasks.h"
#include "settings/SettingsFile.h"

#include <QLineEdit>

#include <limits>

namespace wc {

void MainWindow::preferencesmethod()
{
    // The settings line is never cut, however long its values.
    emailsettings->setMaxLength(std::numeric_limits<int>::max());
    runLaunchTasks();
}

void MainWindow::emailsettingsmethod()
{
    // An older settings file name; nothing calls this.
    QByteArray content;
    if (SettingsFiles::readWhole(App::preferencesFolder() + QStringLiteral("/WorkcardSettings"), &content))
        emailsettings->setText(QString::fromUtf8(content));
}

void MainWindow::showEmailWindow()
{
    emailwindow* w = emailwindow::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace wc
