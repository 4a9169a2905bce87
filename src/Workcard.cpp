#include "Workcard.h"

#include "addressbook/AddressBookCommands.h"
#include "addressbook/CustomerFile.h"
#include "exchange/ExchangeCommands.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TicketCommands.h"
#include "settings/LaunchTasks.h"
#include "settings/SettingsCommands.h"
#include "settings/SettingsParts.h"
#include "mail/MailCommands.h"
#include "updates/UpdateCheckLaunch.h"
#include "updates/UpdateCommands.h"

namespace wc {

namespace {

// The main window, once it exists: the parent of the settings and e-mail windows and
// of their messages.
QWidget* mainWindowIfMade() { return MainWindow::existing(); }

} // namespace

void registerSubsystems(App& app)
{
    registerMainWindowCommands();
    registerExchangeCommands(app.mainWindowHooks());
    registerAddressBookCommands(app.mainWindowHooks());
    const SettingsParts settings{&app.settings(), App::preferencesFolder(), &mainWindowIfMade};
    const LaunchHooks launch{{CustomerFile::path(App::preferencesFolder())}, &runLaunchUpdateCheck};
    registerSettingsCommands(app.mainWindowHooks(), settings, launch);
    registerMailCommands(app.mainWindowHooks(), app.settings(), &mainWindowIfMade);
    registerUpdateCommands();
}

void addMenuHandlers(App& app)
{
    app.addMenuHandlers();
    app.addSubsystems(&registerSubsystems);
}

Startup workcardStartup()
{
    Startup s;
    s.registerSubsystems = &registerSubsystems;
    s.openMainWindow = [] { MainWindow::instance()->eventOpen(); };
    s.afterTicketListRead = &MainWindow::afterTicketListRead;
    return s;
}

bool startApplication() { return startApplication(workcardStartup()); }

int runApplication() { return runApplication(workcardStartup()); }

} // namespace wc
