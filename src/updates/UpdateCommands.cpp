/*
 * Binds the InternetCheckforUpdates menu item to a Menu-mode update check, which answers the user
 * either way.
 */
#include "updates/UpdateCommands.h"

#include "platform/MenuHandlers.h"
#include "updates/UpdateCheck.h"

namespace wc {

void registerUpdateCommands()
{
    MenuHandlers::addAppHandler(QStringLiteral("InternetCheckforUpdates"), [] {
        UpdateCheck::start(UpdateCheck::Mode::Menu);
        return false;
    });
}

} // namespace wc
