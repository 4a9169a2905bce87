#include "settings/SettingsCommands.h"

#include "app/MainWindowHooks.h"
#include "platform/MenuHandlers.h"
#include "settings/LaunchTasks.h"
#include "settings/PrefWindow.h"
#include "settings/Settings.h"

namespace wc {

void registerSettingsCommands(MainWindowHooks& hooks)
{
    MenuHandlers::addAppHandler(QStringLiteral("Preferences"), [] {
        prefwindow::instance()->showInFront();
        return false;
    });
    hooks.runLaunchTasks = &runLaunchTasks;
    hooks.readOlderSettingsFile = &SettingsInForce::readOlderSettingsFile;
}

} // namespace wc
