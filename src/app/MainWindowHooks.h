#pragma once

#include <functional>

class QWidget;

namespace wc {

// What the main window's commands ask of the subsystems that supply them. The main
// window's methods of those names (printpage, PushButton4_Action, preferencesmethod,
// ...) call these and nothing else; each subsystem fills in its own when the program is
// put together (Workcard.cpp), which gives them to the main window, so the main window
// knows none of their windows. A hook nobody filled in does nothing.
struct MainWindowHooks {
    // Exchange, backup and printing (src/exchange). The import calls `imported` after
    // a successful import, so the ticket list can follow.
    std::function<bool(std::function<void()> imported)> importTickets;
    std::function<bool()> exportTickets;
    std::function<bool()> printLabels;
    std::function<bool(QWidget* parent)> exportDatabaseAsText;
    // The printed sheets of the ticket on screen.
    std::function<void()> printJobOrder;
    std::function<void()> printInvoice;

    // The address book (src/addressbook): shown as it was left; shown on its "Add New
    // Customer" tab filled with the customer of the ticket on screen.
    std::function<void()> showAddressBook;
    std::function<void()> addCustomerToAddressBook;

    // Settings (src/settings): the launch tasks; the older settings file read into the
    // settings in force.
    std::function<void()> runLaunchTasks;
    std::function<void()> readOlderSettingsFile;

    // Mail (src/mail): the "Email Ticket" window opened for the ticket on screen.
    std::function<void()> showEmailWindow;
};

} // namespace wc
