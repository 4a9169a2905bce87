// The general page's two address-book buttons and the way to the "Customer
// Selection" window.
//
// The address book is not built yet: these do nothing.
#include "mainwindow/MainWindow.h"

namespace wc {

void MainWindow::PushButton4_Action() {}
void MainWindow::PushButton5_Action() {}
void MainWindow::showCustomerSelectWindow() {}

} // namespace wc
