// The main window's commands of the exchange, backup and printing part: the File
// menu's import and export, the address labels, the raw text backup and the printed
// sheets of the ticket shown.
#include "mainwindow/MainWindow.h"

#include "exchange/ExchangeCommands.h"
#include "mainwindow/RecordView.h"

namespace wc {

bool MainWindow::_FileImportCustomers_Action()
{
    return ExchangeCommands::importCustomers([this] { ticketsImported(); });
}

bool MainWindow::_FileExportCustomers_Action() { return ExchangeCommands::exportCustomers(); }

bool MainWindow::_FilePrintCustomerLabels_Action() { return ExchangeCommands::printCustomerLabels(); }

bool MainWindow::_FileExportDatabaseasText_Action() { return ExchangeCommands::exportDatabaseAsText(this); }

// The sheets print the ticket as the record view shows it, saved or not.
void MainWindow::printpage() { ExchangeCommands::printJobOrder(RecordView(*this).ticket()); }

void MainWindow::printinvoice() { ExchangeCommands::printInvoice(RecordView(*this).ticket()); }

} // namespace wc
