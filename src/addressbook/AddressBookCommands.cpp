#include "addressbook/AddressBookCommands.h"

#include "addressbook/CustomerSelectWindow.h"
#include "app/MainWindowHooks.h"
#include "platform/MenuHandlers.h"
#include "tickets/TicketOnScreen.h"

#include <QTabWidget>

namespace wc {

void registerAddressBookCommands(MainWindowHooks& hooks)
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

    hooks.showAddressBook = [] { CustomerSelectWindow::instance()->showAndRaise(); };
    // Nothing is added or saved until the user says so in the window.
    hooks.addCustomerToAddressBook = [] {
        CustomerSelectWindow* book = CustomerSelectWindow::instance();
        book->TabPanel1->setCurrentIndex(1);
        if (const TicketOnScreen* screen = TicketOnScreen::current())
            book->setFieldsContact(screen->contact());
        book->showAndRaise();
    };
}

} // namespace wc
