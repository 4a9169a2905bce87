#include "addressbook/AddressBookCommands.h"

#include "addressbook/CustomerSelectWindow.h"
#include "platform/MenuHandlers.h"

namespace wc {

void registerAddressBookCommands()
{
    // File > Customer List: shows the window; the command goes on to the menu.
    MenuHandlers::addAppHandler(QStringLiteral("FileCustomerList"), [] {
        CustomerSelectWindow::instance()->showAndRaise();
        return false;
    });
    // Features > Customer List: the same, reported as handled.
    MenuHandlers::addAppHandler(QStringLiteral("FeaturesCustomerList"), [] {
        CustomerSelectWindow::instance()->showAndRaise();
        return true;
    });
}

} // namespace wc
