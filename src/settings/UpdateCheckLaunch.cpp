// Stand-in for the update check at launch, until the update check is built.
#include "settings/LaunchTasks.h"

namespace wc {

void runLaunchUpdateCheck() {}

} // namespace wc
