#include "app/Subsystems.h"

#include "platform/MenuHandlers.h"

namespace wc {

void registerSubsystemCommands()
{
    // In this order; a subsystem adds its one line below the ones before it.
    registerCommandsToCome();
    registerMainWindowCommands();
    registerAddressBookCommands();
}

void registerCommandsToCome()
{
    // Preferences and the update check come with the settings.
    MenuHandlers::addAppHandler(QStringLiteral("Preferences"), [] { return false; });
    MenuHandlers::addAppHandler(QStringLiteral("InternetCheckforUpdates"), [] { return false; });
}

} // namespace wc
