/*
 * Starts the launch-time update check when the update-check field of the settings line reads as
 * the number 1.
 */
#include "settings/UpdateCheckLaunch.h"

#include "platform/Money.h"
#include "settings/SettingsLine.h"
#include "settings/UpdateCheck.h"

namespace wc {

void runLaunchUpdateCheck(const QString& settingsLine)
{
    if (Money::leadingNumber(SettingsLine::field(settingsLine, SettingsLine::CheckUpdates)) == 1.0)
        UpdateCheck::start(UpdateCheck::Mode::Launch);
}

} // namespace wc
