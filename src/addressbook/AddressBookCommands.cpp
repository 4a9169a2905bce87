#include "addressbook/AddressBookCommands.h"

#include "addressbook/CustomerSelectWindow.h"
#include "app/MainWindowHooks.h"
#include "platform/MenuHandlers.h"
#include "tickets/TicketOnScreen.h"

#include <optional>
#include <utility>

namespace wc {

void registerAddressBookCommands(MainWindowHooks& hooks, std::function<QWidget*()> parent)
{
    // The window, made over the main window when there is none.
    const auto book = [parent = std::move(parent)] {
        return CustomerSelectWindow::instance(parent ? parent() : nullptr);
    };
    // File > Customer List: shows the window; the command goes on to the menu.
    MenuHandlers::addAppHandler(QStringLiteral("FileCustomerList"), [book] {
        book()->showAndRaise();
        return false;
    });
    // Features > Customer List: the same, reported as handled.
    MenuHandlers::addAppHandler(QStringLiteral("FeaturesCustomerList"), [book] {
        book()->showAndRaise();
        return true;
    });

    hooks.showAddressBook = [book] { book()->showAndRaise(); };
    // Nothing is added or saved until the user says so in the window.
    hooks.addCustomerToAddressBook = [book] {
        CustomerSelectWindow* window = book();
        const TicketOnScreen* screen = TicketOnScreen::current();
        window->showAddCustomerTab(screen ? std::optional(screen->contact()) : std::nullopt);
    };
}

} // namespace wc
