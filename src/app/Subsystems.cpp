#include "app/Subsystems.h"

#include "platform/MenuHandlers.h"

namespace wc {

void registerSubsystemCommands()
{
    // In this order; a subsystem adds its one line below the ones before it.
    registerCommandsToCome();
    registerMainWindowCommands();
    registerAddressBookCommands();
    registerSettingsCommands();
}

void registerCommandsToCome()
{
    // The update check comes with the mail and update subsystem.
    MenuHandlers::addAppHandler(QStringLiteral("InternetCheckforUpdates"), [] { return false; });
}

} // namespace wc
