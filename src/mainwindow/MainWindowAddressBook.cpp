// The general page's two address-book buttons and the way to the "Customer
// Selection" window.
#include "mainwindow/MainWindow.h"

#include "addressbook/CustomerSelectWindow.h"
#include "mainwindow/RecordView.h"

#include <QTabWidget>

namespace wc {

// "Customer Auto-Complete": the address book as it was left.
void MainWindow::PushButton4_Action() { CustomerSelectWindow::instance()->showAndRaise(); }

// "Add to Customer List": the address book's "Add New Customer" tab filled with the
// open ticket's customer. Nothing is added or saved until the user says so there.
void MainWindow::PushButton5_Action()
{
    CustomerSelectWindow* book = CustomerSelectWindow::instance();
    book->TabPanel1->setCurrentIndex(1);
    book->setFieldsContact(RecordView(*this).contact());
    book->showAndRaise();
}

void MainWindow::showCustomerSelectWindow() { CustomerSelectWindow::instance()->showAndRaise(); }

} // namespace wc
