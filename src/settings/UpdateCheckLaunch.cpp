#include "settings/UpdateCheckLaunch.h"

#include "settings/SettingsLine.h"
#include "settings/UpdateCheck.h"
#include "settings/Version.h"

namespace wc {

void runLaunchUpdateCheck(const QString& settingsLine)
{
    if (Version::numericValue(SettingsLine::field(settingsLine, SettingsLine::CheckUpdates)) == 1.0)
        UpdateCheck::start(UpdateCheck::Mode::Launch);
}

} // namespace wc
