#pragma once

#include <functional>

class QWidget;

namespace wc {
class DatabaseAccess;
class PageGraphics;
struct MainWindowHooks;
struct Ticket;

// Fills in the main window's hooks of this subsystem: the File menu's import, export,
// labels and text backup on `database`, and the two printed sheets of the ticket on
// screen (TicketOnScreen).
void registerExchangeCommands(MainWindowHooks& hooks, const DatabaseAccess& database);
}

namespace wc::ExchangeCommands {

// The File menu's exchange commands, each a menu handler: it shows its dialogs and
// messages and returns true on every path. Those of the whole database work on
// `database`'s connection (nothing after the dialog while there is none) and report
// its errors through it.

// "Import Workcards...": asks for an exchange file and adds its tickets to the
// database in one transaction; after a successful import `refreshList` refills the
// ticket list. On a failure nothing of the file is kept and the list stays as it was.
bool importCustomers(const DatabaseAccess& database, std::function<void()> refreshList);

// "Export Workcards...": asks where to save and writes every ticket there. Both
// exports refuse the open database file as their target (by any path or link to it):
// a beep and an "Export Error" message, and nothing is touched.
bool exportCustomers(const DatabaseAccess& database);

// "Export Database as Text": asks where to save (within `parent`) and writes the raw
// text backup of every ticket there (see TextBackup).
bool exportDatabaseAsText(const DatabaseAccess& database, QWidget* parent = nullptr);

// "Print Customer Labels...": asks for a printer and prints the address labels of
// every ticket.
bool printCustomerLabels(const DatabaseAccess& database);

// The printed sheets of a ticket as the record view shows it: a fresh page setup
// each time, the page-setup dialog, the printer dialog, then the sheet: one page, and
// more for a description longer than its box (see TicketSheets). Cancelling either
// dialog prints nothing and shows nothing.
void printJobOrder(const Ticket& ticket);
void printInvoice(const Ticket& ticket);

// One printout on `page`: begins it, runs `draw` (which returns false when a new page
// could not be added) and ends it. A failure to start, to add a page or to finish
// shows a beep and "Print Error", two line ends and what failed. Returns true only
// when the printout was finished.
bool printOn(PageGraphics& page, const std::function<bool(PageGraphics&)>& draw);

} // namespace wc::ExchangeCommands
