#pragma once

namespace wc {

// Registers the settings' menu commands by item name: "Preferences" shows the
// Preferences window. Called once at start-up, after the application's own handlers.
void registerSettingsCommands();

} // namespace wc
