#pragma once

namespace wc {

// Registers the main window's ticket, navigation and page commands of the menu bar as
// application handlers by item name (they act on the main window whichever window is in
// front): Order List, Record View, Shipping View, New Ticket, Email Ticket, Print
// Ticket, Delete Ticket, Next and Previous Record, Add Received Date, Add Shipped Date.
void registerMainWindowCommands();

} // namespace wc
