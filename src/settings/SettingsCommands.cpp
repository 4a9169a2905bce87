/*
 * Wires the settings into the menus and the main window's hooks. Each lambda captures its own copy
 * of parts (and of launch), so the hooks do not depend on the caller's arguments staying alive.
 */
#include "settings/SettingsCommands.h"

#include "app/MainWindowHooks.h"
#include "platform/MenuHandlers.h"
#include "settings/LaunchTasks.h"
#include "settings/PrefWindow.h"
#include "settings/SettingsParts.h"

namespace wc {

void registerSettingsCommands(MainWindowHooks& hooks, const SettingsParts& parts, const LaunchHooks& launch)
{
    MenuHandlers::addAppHandler(QStringLiteral("Preferences"), [parts] {
        SingleInstance<prefwindow>::show(parts);
        return false;
    });
    hooks.runLaunchTasks = [parts, launch] { runLaunchTasks(parts, launch); };
    hooks.readOlderSettingsFile = [parts] {
        // Without a settings store in force, the older file is not read.
        if (parts.inForce)
            SettingsFiles::readOlderFile(parts.folder, *parts.inForce);
    };
}

} // namespace wc
