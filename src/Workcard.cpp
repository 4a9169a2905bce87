/*
 * Wires the program together: it gives the main window a way to fetch the application's parts,
 * registers every subsystem's menu handlers and hooks in a fixed order, and packs these into the
 * Startup that start-up and the whole run use. Subsystems get the main window through
 * mainWindow(), which each asks again whenever it needs a parent.
 */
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

#include <QPointer>

namespace wc {

namespace {
// The main window, once it exists: the parent of the other windows.
QWidget* mainWindow() { return MainWindow::existing(); }
} // namespace

void giveMainWindowParts(App& app)
{
    // Asked when the window is made; an application object that has ended gives none.
    MainWindow::takePartsFrom([app = QPointer<App>(&app)] {
        MainWindow::Parts parts;
        // The QPointer clears once the App is destroyed, so a window made after that gets default,
        // empty parts.
        if (app) {
            parts.database = app->databaseAccess();
            parts.settings = &app->settings();
            parts.hooks = &app->mainWindowHooks();
        }
        return parts;
    });
}

void registerSubsystems(App& app)
{
    giveMainWindowParts(app);
    registerMainWindowCommands();
    registerExchangeCommands(app.mainWindowHooks(), app.databaseAccess());
    registerAddressBookCommands(app.mainWindowHooks(), &mainWindow);
    // mainWindow is passed as a function, not a window, so the parent is looked up at each use,
    // after the window exists.
    const SettingsParts settings{&app.settings(), App::preferencesFolder(), &mainWindow};
    const LaunchHooks launch{{CustomerFile::path(App::preferencesFolder())}, &runLaunchUpdateCheck};
    registerSettingsCommands(app.mainWindowHooks(), settings, launch);
    registerMailCommands(app.mainWindowHooks(), app.settings(), &mainWindow);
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

// Each call builds a fresh Startup from workcardStartup().
bool startApplication() { return startApplication(workcardStartup()); }

int runApplication() { return runApplication(workcardStartup()); }

} // namespace wc
