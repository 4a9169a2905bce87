#pragma once

#include "app/Subsystems.h"

namespace wc {

// registerUpdateCommands() (declared in app/Subsystems.h) registers the update check's
// menu command (Internet > "Check for Program Updates").

} // namespace wc
