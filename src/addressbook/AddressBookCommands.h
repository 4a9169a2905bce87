#pragma once

#include "app/Subsystems.h"

namespace wc {

// registerAddressBookCommands() (declared in app/Subsystems.h) registers the
// application's handlers of the two "Customer List" menu items (FileCustomerList,
// FeaturesCustomerList): each shows the "Customer Selection" window.

} // namespace wc
