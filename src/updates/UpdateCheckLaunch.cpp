#include "updates/UpdateCheckLaunch.h"

#include "platform/LeadingNumber.h"
#include "settings/SettingsLine.h"
#include "updates/UpdateCheck.h"

namespace wc {

void runLaunchUpdateCheck(const QString& settingsLine)
{
    if (leadingNumber(SettingsLine::field(settingsLine, SettingsLine::CheckUpdates)) == 1.0)
        UpdateCheck::start(UpdateCheck::Mode::Launch);
}

} // namespace wc
