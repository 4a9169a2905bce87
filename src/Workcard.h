#pragma once

#include "app/App.h"

namespace wc {

// The program put together: the application core and, in a fixed order, each
// subsystem, which registers its menu handlers by item name and fills in its part of
// the main window's hooks (MainWindowHooks). This is the one place that knows every
// subsystem; main() runs it, and so can a test that wants the whole program.

// Gives the main window the parts of `app`: the window made from then on
// (MainWindow::instance(), once start-up has opened the database) works with its
// database, database-error report, settings and hooks. registerSubsystems() begins
// with it.
void giveMainWindowParts(App& app);

// Every subsystem's registration, in this order: the main window's ticket, navigation
// and page commands; exchange, backup and printing; the address book; settings; mail;
// the update check. A later registration of an item name replaces an earlier one.
void registerSubsystems(App& app);

// The application's own menu handlers, then every subsystem's (the start-up order).
void addMenuHandlers(App& app);

// What start-up runs besides the core: the registrations above and the main window,
// made and opened (its open step fills the list and runs the launch tasks).
Startup workcardStartup();

// Start-up and the whole run with every subsystem (see App.h).
bool startApplication();
int runApplication();

} // namespace wc
