// The main window's ticket-record methods and control handlers: the ticket list and
// search, loading, saving, new, clear and delete, the grids and totals, the phone and
// fax masks and the today's-date buttons.
//
// PLACEHOLDER: these bodies are empty until the ticket records are written here.
// Every function below is called by the window and must stay defined.
#include "mainwindow/MainWindow.h"

namespace wc {

void MainWindow::UpdateCustomerList() {}
void MainWindow::UpdateOrderList() {}
void MainWindow::UpdateProductList() {}
bool MainWindow::saveticketmethod() { return true; }
void MainWindow::newticketmethod() {}
void MainWindow::deletemethod() {}
void MainWindow::showDeleteWindow() {}

void MainWindow::CustomersList_Change() {}
void MainWindow::CustomersList_DoubleClick() {}
void MainWindow::CustomersList_GotFocus() {}
void MainWindow::CustomerSearchFor_TextChange() {}
void MainWindow::CustomerSearchFor_GotFocus() {}
void MainWindow::CustomerSearchBy_Change() {}
void MainWindow::CustomerSearchOption_Change() {}
bool MainWindow::closecanvas_MouseDown(int, int) { return false; }
void MainWindow::NewCustomer_Action() {}

void MainWindow::CustomerPhone_GotFocus() {}
void MainWindow::CustomerPhone_LostFocus() {}
void MainWindow::CustomerPhone_ValidationError(const QString&, int) {}
bool MainWindow::CustomerPhone_KeyDown(const QString&) { return false; }
void MainWindow::CustomerFax_GotFocus() {}
void MainWindow::CustomerFax_LostFocus() {}
void MainWindow::CustomerFax_ValidationError(const QString&, int) {}
bool MainWindow::CustomerFax_KeyDown(const QString&) { return false; }

void MainWindow::PushButton1_Action() {}
void MainWindow::PushButton2_Action() {}
void MainWindow::SaveCustomer_Action() {}
void MainWindow::DeleteCustomer_Action() {}
void MainWindow::DeleteCustomer1_Action() {}
void MainWindow::SaveCustomer1_Action() {}
void MainWindow::DeleteCustomer12_Action() {}
void MainWindow::DeleteCustomer11_Action() {}

bool MainWindow::invoicelist_CellClick(int, int, int, int) { return false; }
void MainWindow::invoicelist_CellTextChange(int, int) {}
bool MainWindow::supplieslist_CellClick(int, int, int, int) { return false; }
void MainWindow::supplieslist_CellTextChange(int, int) {}
bool MainWindow::servicelist_CellClick(int, int, int, int) { return false; }
void MainWindow::servicelist_CellTextChange(int, int) {}
void MainWindow::subtotall_TextChange() {}
void MainWindow::salestatus_Change() {}
void MainWindow::taxratee_TextChange() {}
void MainWindow::shippingcharges_TextChange() {}
void MainWindow::taxshipping_Action() {}
void MainWindow::invoice_Action() {}

} // namespace wc
