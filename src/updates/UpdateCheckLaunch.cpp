/*
 * Starts a silent Launch-mode update check only when the checkUpdates setting's value is one.
 */
#include "updates/UpdateCheckLaunch.h"

#include "updates/UpdateCheck.h"

namespace wc {

void runLaunchUpdateCheck(const Settings& settings)
{
    if (settings.checkUpdates.valueIsOne())
        UpdateCheck::start(UpdateCheck::Mode::Launch);
}

} // namespace wc
