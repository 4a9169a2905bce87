#include "app/Subsystems.h"

#include "platform/MenuHandlers.h"

namespace wc {

void registerSubsystemCommands()
{
    // In this order; a subsystem adds its one line below the ones before it.
    registerCommandsToCome();
    registerMainWindowCommands();
}

void registerCommandsToCome()
{
    // Preferences and the update check come with the settings, the address book
    // window with the address book.
    MenuHandlers::addAppHandler(QStringLiteral("Preferences"), [] { return false; });
    MenuHandlers::addAppHandler(QStringLiteral("InternetCheckforUpdates"), [] { return false; });
    MenuHandlers::addAppHandler(QStringLiteral("FileCustomerList"), [] { return false; });
    MenuHandlers::addAppHandler(QStringLiteral("FeaturesCustomerList"), [] { return true; });
}

} // namespace wc
