// The main window's methods that other subsystems supply: exchange, backup and printing,
// the address book, the launch tasks and the settings file, e-mail. Each forwards to the
// hook its subsystem filled in (App::mainWindowHooks(), put together in Workcard.cpp);
// a hook nobody filled in does nothing.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/MainWindowHooks.h"

namespace wc {

namespace {

// The hook, when there is an application object and the hook was filled in.
template <class Hook>
const Hook* hook(Hook MainWindowHooks::*member)
{
    App* app = App::instance();
    if (!app)
        return nullptr;
    const Hook& h = app->mainWindowHooks().*member;
    return h ? &h : nullptr;
}

} // namespace

bool MainWindow::_FileImportCustomers_Action()
{
    const auto* h = hook(&MainWindowHooks::importTickets);
    return h ? (*h)([this] { ticketsImported(); }) : false;
}

bool MainWindow::_FileExportCustomers_Action()
{
    const auto* h = hook(&MainWindowHooks::exportTickets);
    return h ? (*h)() : false;
}

bool MainWindow::_FilePrintCustomerLabels_Action()
{
    const auto* h = hook(&MainWindowHooks::printLabels);
    return h ? (*h)() : false;
}

bool MainWindow::_FileExportDatabaseasText_Action()
{
    const auto* h = hook(&MainWindowHooks::exportDatabaseAsText);
    return h ? (*h)(this) : false;
}

// The sheets print the ticket as the record view shows it, saved or not.
void MainWindow::printpage()
{
    if (const auto* h = hook(&MainWindowHooks::printJobOrder))
        (*h)();
}

void MainWindow::printinvoice()
{
    if (const auto* h = hook(&MainWindowHooks::printInvoice))
        (*h)();
}

// "Customer Auto-Complete": the address book as it was left.
void MainWindow::PushButton4_Action() { showCustomerSelectWindow(); }

// "Add to Customer List": the address book's "Add New Customer" tab filled with the
// open ticket's customer. Nothing is added or saved until the user says so there.
void MainWindow::PushButton5_Action()
{
    if (const auto* h = hook(&MainWindowHooks::addCustomerToAddressBook))
        (*h)();
}

void MainWindow::showCustomerSelectWindow()
{
    if (const auto* h = hook(&MainWindowHooks::showAddressBook))
        (*h)();
}

void MainWindow::preferencesmethod()
{
    if (const auto* h = hook(&MainWindowHooks::runLaunchTasks))
        (*h)();
}

void MainWindow::emailsettingsmethod()
{
    if (const auto* h = hook(&MainWindowHooks::readOlderSettingsFile))
        (*h)();
}

void MainWindow::showEmailWindow()
{
    if (const auto* h = hook(&MainWindowHooks::showEmailWindow))
        (*h)();
}

} // namespace wc
