#pragma once

namespace wc {

struct MainWindowHooks;

// Registers the settings' menu command by item name ("Preferences" shows the
// Preferences window) and fills in the main window's settings hooks: the launch tasks
// and the older settings file.
void registerSettingsCommands(MainWindowHooks& hooks);

} // namespace wc
