#pragma once

namespace wc {

// Registers the application's handlers of the two "Customer List" menu items
// (FileCustomerList, FeaturesCustomerList): each shows the "Customer Selection"
// window. Run at start-up after the application's own handlers, whose entries of
// the same names it replaces.
void registerAddressBookCommands();

} // namespace wc
