#include "settings/SettingsCommands.h"

#include "platform/MenuHandlers.h"
#include "settings/PrefWindow.h"

namespace wc {

void registerSettingsCommands()
{
    MenuHandlers::addAppHandler(QStringLiteral("Preferences"), [] {
        prefwindow::instance()->showInFront();
        return false;
    });
}

} // namespace wc
