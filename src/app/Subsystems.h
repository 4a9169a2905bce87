#pragma once

#include <functional>

class QObject;

namespace wc {

// What start-up asks of the subsystems. The application core knows none of their
// windows: each function is declared here and defined in its subsystem's own folder,
// where the subsystem registers its menu handlers by item name
// (MenuHandlers::addAppHandler) from its own code.
//
// A new subsystem declares its registration function here, defines it in its own
// folder, and adds one call to registerSubsystemCommands() (Subsystems.cpp).

// Every subsystem's menu handlers, in a fixed order (Subsystems.cpp). App runs it
// inside its owner scope, so every handler registered goes with the application
// object. A later registration of an item name replaces an earlier one.
void registerSubsystemCommands();

// The main window's ticket, navigation and page commands (src/mainwindow).
void registerMainWindowCommands();

// The address book's "Customer List" commands (src/addressbook).
void registerAddressBookCommands();

// The settings' "Preferences" command (src/settings).
void registerSettingsCommands();

// The update check's command (src/settings/updates).
void registerUpdateCommands();

// Makes the main window and runs its open step (src/mainwindow): the last step of
// start-up.
void openMainWindow();

// Runs `then` (with `context` alive) once the main window's ticket list has read its
// copy of the tickets, or at once when it is not reading one: work that reads the
// whole file waits for it rather than slow it down (src/mainwindow).
void afterTicketListRead(QObject* context, std::function<void()> then);

} // namespace wc
