#pragma once

#include <QString>

namespace wc {

// The launch tasks' last step: the update check, when the settings line's update-check
// field has the value 1. Returns at once; the notice shows later if a newer version
// exists, and nothing is shown otherwise.
void runLaunchUpdateCheck(const QString& settingsLine);

} // namespace wc
