#pragma once

namespace wc {

struct MainWindowHooks;

// Fills in the main window's mail hook: the "Email Ticket" window opened for the
// ticket on screen (the File menu's and the toolbar's Email Ticket).
void registerMailCommands(MainWindowHooks& hooks);

} // namespace wc
