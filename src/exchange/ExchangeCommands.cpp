#include "exchange/ExchangeCommands.h"

#include "app/DatabaseAccess.h"
#include "app/MainWindowHooks.h"
#include "exchange/AddressLabels.h"
#include "exchange/ExchangeTransfer.h"
#include "exchange/TextBackup.h"
#include "exchange/TicketSheets.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/PageGraphics.h"
#include "platform/SafeFile.h"
#include "tickets/Ticket.h"
#include "tickets/TicketOnScreen.h"

#include <QPrinter>

namespace wc::ExchangeCommands {

namespace {

const QString kLineEnds = QStringLiteral("\n\n");

void fileError(const QString& title, const QString& text)
{
    Dialogs::beep();
    Dialogs::message(title + kLineEnds + text);
}

void printError(const QString& text) { fileError(QStringLiteral("Print Error"), text); }

// A sheet of one ticket through the printing frame: a new printer setup for every
// print, so no page-setup choice is kept from the last one.
void printSheet(bool (*draw)(PageGraphics&, const Ticket&), const Ticket& ticket)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs::pageSetup(printer))
        return;
    if (!Dialogs::printDialog(printer))
        return;
    PrinterPageGraphics page(printer);
    printOn(page, [&](PageGraphics& g) { return draw(g, ticket); });
}

// Asks where to export to, writes the file there by `write` and reports a failure.
bool exportTo(const DatabaseAccess& database, const QString& suggestedName, QWidget* parent,
              ExchangeTransfer::Result (*write)(Database&, const QString&))
{
    const QString path = Dialogs::saveFile(QStringLiteral("Export Job Orders to"), suggestedName, parent);
    if (path.isEmpty())
        return true;
    Database* db = database.connection();
    if (!db)
        return true;

    const QString title = QStringLiteral("Export Error");
    // Written over, the open database would become a text file: every later save
    // would fail and the next start would find no tickets. Any path to that file or
    // to its journal or write-ahead log, a link included, is refused before anything
    // is touched (and by the writer itself, should a link take the name meanwhile).
    const QString ownDatabase = QStringLiteral("This file is Workcard's own database. Choose another name for the export.");
    if (SafeFile::isProtected(path)) {
        fileError(title, ownDatabase);
        return true;
    }
    switch (write(*db, path)) {
    case ExchangeTransfer::Result::Ok:
        break;
    case ExchangeTransfer::Result::Protected:
        fileError(title, ownDatabase);
        break;
    case ExchangeTransfer::Result::OpenError:
        fileError(title, QStringLiteral("Could not create the customers file."));
        break;
    case ExchangeTransfer::Result::IoError:
        fileError(title, QStringLiteral("Could not write the customers file."));
        break;
    case ExchangeTransfer::Result::NotText: // only a file read gives these two
    case ExchangeTransfer::Result::Utf16Text:
        break;
    case ExchangeTransfer::Result::DbError:
        database.reportError(false);
        break;
    }
    return true;
}

} // namespace

bool importCustomers(const DatabaseAccess& database, std::function<void()> refreshList)
{
    const QString path = Dialogs::openFile(QStringLiteral("Select a Job Order file to import"), QStringLiteral("text"));
    if (path.isEmpty())
        return true;
    Database* db = database.connection();
    if (!db)
        return true;

    const QString title = QStringLiteral("Import Error");
    switch (ExchangeTransfer::importTickets(*db, path)) {
    case ExchangeTransfer::Result::Ok:
        if (refreshList)
            refreshList();
        break;
    case ExchangeTransfer::Result::OpenError:
        fileError(title, QStringLiteral("There was an error when opening the customers file."));
        break;
    case ExchangeTransfer::Result::IoError:
        fileError(title, QStringLiteral("There was an error when reading the customers file."));
        break;
    case ExchangeTransfer::Result::Protected: // only a file written gives it
        break;
    case ExchangeTransfer::Result::NotText:
        fileError(title, QStringLiteral("This file is not a text file, so nothing was imported. Choose a file "
                                        "written by Export Workcards."));
        break;
    case ExchangeTransfer::Result::Utf16Text:
        fileError(title, QStringLiteral("This file is UTF-16 text, so nothing was imported. The import reads UTF-8 "
                                        "or Latin-1 text."));
        break;
    case ExchangeTransfer::Result::DbError:
        // The import has rolled back already; the report's own rollback finds nothing left.
        database.reportError(true);
        break;
    }
    return true;
}

bool exportCustomers(const DatabaseAccess& database)
{
    return exportTo(database, QStringLiteral("Workcard_Customer_Database.txt"), nullptr,
                    ExchangeTransfer::exportTickets);
}

bool exportDatabaseAsText(const DatabaseAccess& database, QWidget* parent)
{
    return exportTo(database, QStringLiteral("Workcard_Raw_Text_Backup.txt"), parent, TextBackup::write);
}

bool printOn(PageGraphics& page, const std::function<bool(PageGraphics&)>& draw)
{
    if (!page.begin()) {
        printError(QStringLiteral("The printout could not be started."));
        return false;
    }
    if (!draw(page)) {
        page.end();
        printError(QStringLiteral("A new page could not be added to the printout."));
        return false;
    }
    if (!page.end()) {
        printError(QStringLiteral("The printout could not be finished."));
        return false;
    }
    return true;
}

bool printCustomerLabels(const DatabaseAccess& database)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs::printDialog(printer))
        return true;
    Database* db = database.connection();
    if (!db)
        return true;

    RecordSet rows = db->select(AddressLabels::selectSql());
    if (db->error()) {
        database.reportError(false);
        return true;
    }
    PrinterPageGraphics page(printer);
    AddressLabels::Outcome outcome = AddressLabels::Outcome::Done;
    const bool printed = printOn(page, [&](PageGraphics& g) {
        outcome = AddressLabels::draw(g, rows);
        return outcome != AddressLabels::Outcome::PageError;
    });
    // A read failure part way: the labels drawn so far went out; the report says why
    // the rest are missing.
    if (printed && outcome == AddressLabels::Outcome::ReadError)
        database.reportError(false);
    return true;
}

void printJobOrder(const Ticket& ticket) { printSheet(&TicketSheets::drawJobOrder, ticket); }

void printInvoice(const Ticket& ticket) { printSheet(&TicketSheets::drawInvoice, ticket); }

} // namespace wc::ExchangeCommands

namespace wc {

void registerExchangeCommands(MainWindowHooks& hooks, const DatabaseAccess& database)
{
    hooks.importTickets = [database](std::function<void()> imported) {
        return ExchangeCommands::importCustomers(database, std::move(imported));
    };
    hooks.exportTickets = [database] { return ExchangeCommands::exportCustomers(database); };
    hooks.printLabels = [database] { return ExchangeCommands::printCustomerLabels(database); };
    hooks.exportDatabaseAsText = [database](QWidget* parent) {
        return ExchangeCommands::exportDatabaseAsText(database, parent);
    };
    // The sheets print the ticket as the record view shows it, saved or not.
    hooks.printJobOrder = [] {
        if (const TicketOnScreen* screen = TicketOnScreen::current())
            ExchangeCommands::printJobOrder(screen->ticket());
    };
    hooks.printInvoice = [] {
        if (const TicketOnScreen* screen = TicketOnScreen::current())
            ExchangeCommands::printInvoice(screen->ticket());
    };
}

} // namespace wc
