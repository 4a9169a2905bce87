#pragma once

#include "app/Subsystems.h"

namespace wc {

// registerSettingsCommands() (declared in app/Subsystems.h) registers the settings'
// menu commands by item name: "Preferences" shows the Preferences window.

} // namespace wc
