/*
 * Registers the Internet menu's update-check command, which starts a check in menu mode and
 * returns false.
 */
#include "settings/MailCommands.h"

#include "platform/MenuHandlers.h"
#include "settings/UpdateCheck.h"

namespace wc {

void registerMailCommands()
{
    MenuHandlers::addAppHandler(QStringLiteral("InternetCheckforUpdates"), [] {
        UpdateCheck::start(UpdateCheck::Mode::Menu);
        return false;
    });
}

} // namespace wc
