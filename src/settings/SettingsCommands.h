#pragma once

namespace wc {

struct LaunchHooks;
struct MainWindowHooks;
struct SettingsParts;

// Registers the settings' menu command by item name ("Preferences" shows the
// Preferences window) and fills in the main window's settings hooks: the launch tasks
// (given `launch`) and the older settings file. Everything they make or read comes
// from `parts`.
void registerSettingsCommands(MainWindowHooks& hooks, const SettingsParts& parts, const LaunchHooks& launch);

} // namespace wc
