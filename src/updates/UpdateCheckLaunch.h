#pragma once

#include "app/Settings.h"

namespace wc {

// The launch tasks' update check, when the settings' update-check flag has the value 1.
// Returns at once; the notice shows later if a newer version exists, and nothing is
// shown otherwise.
void runLaunchUpdateCheck(const Settings& settings);

} // namespace wc
