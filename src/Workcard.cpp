#include "Workcard.h"

#include "addressbook/AddressBookCommands.h"
#include "exchange/ExchangeCommands.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TicketCommands.h"
#include "settings/SettingsCommands.h"
#include "settings/mail/MailCommands.h"
#include "settings/updates/UpdateCommands.h"

namespace wc {

void registerSubsystems(App& app)
{
    registerMainWindowCommands();
    registerExchangeCommands(app.mainWindowHooks(), app.databaseAccess());
    registerAddressBookCommands(app.mainWindowHooks());
    registerSettingsCommands(app.mainWindowHooks());
    registerMailCommands(app.mainWindowHooks());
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
