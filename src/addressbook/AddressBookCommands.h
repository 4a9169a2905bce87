#pragma once

#include <functional>

class QWidget;

namespace wc {

struct MainWindowHooks;

// Registers the application's handlers of the two "Customer List" menu items
// (FileCustomerList, FeaturesCustomerList): each shows the "Customer Selection" window.
// Fills in the main window's address-book hooks: the window shown as it was left
// ("Customer Auto-Complete", the toolbar's Customer List), and shown on its "Add New
// Customer" tab filled with the customer of the ticket on screen ("Add to Customer List").
// A window they make stands over what `parent` gives at that moment (the main window).
void registerAddressBookCommands(MainWindowHooks& hooks, std::function<QWidget*()> parent);

} // namespace wc
