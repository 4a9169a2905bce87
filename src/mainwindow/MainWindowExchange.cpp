// The main window's commands of the exchange, backup and printing part: the File
// menu's import and export, the address labels, the raw text backup and the printed
// sheets of the ticket shown.
#include "mainwindow/MainWindow.h"

#include "exchange/ExchangeCommands.h"

namespace wc {

bool MainWindow::_FileImportCustomers_Action()
{
    return ExchangeCommands::importCustomers([this] { ticketsImported(); });
}

bool MainWindow::_FileExportCustomers_Action() { return ExchangeCommands::exportCustomers(); }

bool MainWindow::_FilePrintCustomerLabels_Action() { return ExchangeCommands::printCustomerLabels(); }

// The raw text backup and the printed sheets are not built yet: these do nothing.
bool MainWindow::_FileExportDatabaseasText_Action() { return true; }
void MainWindow::printpage() {}
void MainWindow::printinvoice() {}

} // namespace wc
