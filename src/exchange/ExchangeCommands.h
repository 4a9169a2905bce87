#pragma once

#include <functional>

namespace wc {
class PageGraphics;
}

namespace wc::ExchangeCommands {

// The File menu's exchange commands, each a menu handler: it shows its dialogs and
// messages and returns true on every path.

// "Import Workcards...": asks for an exchange file and adds its tickets to the
// database in one transaction; after a successful import `refreshList` refills the
// ticket list. On a failure nothing of the file is kept and the list stays as it was.
bool importCustomers(std::function<void()> refreshList);

// "Export Workcards...": asks where to save and writes every ticket there.
bool exportCustomers();

// "Print Customer Labels...": asks for a printer and prints the address labels of
// every ticket.
bool printCustomerLabels();

// One printout on `page`: begins it, runs `draw` (which returns false when a new page
// could not be added) and ends it. A failure to start, to add a page or to finish
// shows a beep and "Print Error", two line ends and what failed. Returns true only
// when the printout was finished.
bool printOn(PageGraphics& page, const std::function<bool(PageGraphics&)>& draw);

} // namespace wc::ExchangeCommands
