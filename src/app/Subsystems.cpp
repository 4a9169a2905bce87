#include "app/Subsystems.h"

#include "platform/MenuHandlers.h"

namespace wc {

void registerSubsystemCommands()
{
    // In this order; a subsystem adds its one line below the ones before it.
    registerMainWindowCommands();
    registerAddressBookCommands();
    registerSettingsCommands();
    registerUpdateCommands();
}

} // namespace wc
