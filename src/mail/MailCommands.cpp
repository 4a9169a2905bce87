#include "mail/MailCommands.h"

#include "app/MainWindowHooks.h"
#include "mail/EmailWindow.h"

namespace wc {

void registerMailCommands(MainWindowHooks& hooks)
{
    hooks.showEmailWindow = [] { emailwindow::instance()->openForTicket(); };
}

} // namespace wc
