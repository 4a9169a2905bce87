// The main window's methods that other subsystems supply: exchange, backup and printing,
// the address book, the launch tasks and the settings file, e-mail. Each forwards to the
// hook its subsystem filled in (the hooks the window was given, put together in
// Workcard.cpp); a hook nobody filled in does nothing.
#include "mainwindow/MainWindow.h"

#include "app/MainWindowHooks.h"

namespace wc {

namespace {

// The hook, when the window was given hooks and this one was filled in.
template <class Hook>
const Hook* hook(const MainWindowHooks* hooks, Hook MainWindowHooks::*member)
{
    if (!hooks)
        return nullptr;
    const Hook& h = hooks->*member;
    return h ? &h : nullptr;
}

} // namespace

bool MainWindow::_FileImportCustomers_Action()
{
    const auto* h = hook(m_parts.hooks, &MainWindowHooks::importTickets);
    return h ? (*h)([this] { ticketsImported(); }) : false;
}

bool MainWindow::_FileExportCustomers_Action()
{
    const auto* h = hook(m_parts.hooks, &MainWindowHooks::exportTickets);
    return h ? (*h)() : false;
}

bool MainWindow::_FilePrintCustomerLabels_Action()
{
    const auto* h = hook(m_parts.hooks, &MainWindowHooks::printLabels);
    return h ? (*h)() : false;
}

bool MainWindow::_FileExportDatabaseasText_Action()
{
    const auto* h = hook(m_parts.hooks, &MainWindowHooks::exportDatabaseAsText);
    return h ? (*h)(this) : false;
}

// The sheets print the ticket as the record view shows it, saved or not.
void MainWindow::printpage()
{
    if (const auto* h = hook(m_parts.hooks, &MainWindowHooks::printJobOrder))
        (*h)();
}

void MainWindow::printinvoice()
{
    if (const auto* h = hook(m_parts.hooks, &MainWindowHooks::printInvoice))
        (*h)();
}

// "Customer Auto-Complete": the address book as it was left.
void MainWindow::PushButton4_Action() { showCustomerSelectWindow(); }

// "Add to Customer List": the address book's "Add New Customer" tab filled with the
// open ticket's customer. Nothing is added or saved until the user says so there.
void MainWindow::PushButton5_Action()
{
    if (const auto* h = hook(m_parts.hooks, &MainWindowHooks::addCustomerToAddressBook))
        (*h)();
}

void MainWindow::showCustomerSelectWindow()
{
    if (const auto* h = hook(m_parts.hooks, &MainWindowHooks::showAddressBook))
        (*h)();
}

void MainWindow::preferencesmethod()
{
    if (const auto* h = hook(m_parts.hooks, &MainWindowHooks::runLaunchTasks))
        (*h)();
}

void MainWindow::emailsettingsmethod()
{
    if (const auto* h = hook(m_parts.hooks, &MainWindowHooks::readOlderSettingsFile))
        (*h)();
}

void MainWindow::showEmailWindow()
{
    if (const auto* h = hook(m_parts.hooks, &MainWindowHooks::showEmailWindow))
        (*h)();
}

} // namespace wc
