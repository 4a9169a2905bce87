// The main window's ticket, navigation and page commands of the menu bar: application
// handlers (they act on the main window whichever window is in front), registered by
// the main window's part of start-up.
#include "mainwindow/TicketCommands.h"

#include "app/SettingsStore.h"
#include "mainwindow/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/MenuHandlers.h"

namespace wc {

namespace {

bool gotoListview()
{
    MainWindow* w = MainWindow::instance();
    // Leaving a record page saves the ticket first; a failed save keeps it on screen.
    if (!w->leaveForList())
        return false;
    w->focusTicketList();
    return false;
}

bool gotoRecordView()
{
    MainWindow::instance()->showPage(1);
    return false;
}

bool gotoShippingView()
{
    MainWindow* w = MainWindow::instance();
    if (w->currentPage() == 1)
        w->showPage(5);
    return true;
}

bool fileNewTicket()
{
    MainWindow::instance()->newTicketCommand();
    return false;
}

bool fileEmailTicket()
{
    MainWindow* w = MainWindow::instance();
    if (w->settings().line().isEmpty()) {
        Dialogs::message(
            QStringLiteral("You must configure your email settings in the preferences before emailing a ticket"), w);
        return false;
    }
    w->showPage(0);
    w->showEmailWindow();
    return false;
}

bool filePrintTicket()
{
    MainWindow* w = MainWindow::instance();
    w->showPage(0);
    w->printpage();
    return false;
}

bool fileDeleteTicket()
{
    // No test here: deletemethod() refuses without a selection, and for a new ticket
    // shown on a record page.
    MainWindow::instance()->deletemethod();
    return false;
}

bool gotoNextRecord()
{
    MainWindow::instance()->nextRecord();
    return false;
}

bool gotoPreviousRecord()
{
    MainWindow::instance()->previousRecord();
    return false;
}

bool featuresAddShipped()
{
    MainWindow::instance()->addTodayToReceivedDate();
    return true;
}

bool featuresAddShippedDate()
{
    MainWindow::instance()->addTodayToShippedDate();
    return true;
}

} // namespace

void registerMainWindowCommands()
{
    struct Row {
        const char* item;
        bool (*handler)();
    };
    const Row rows[] = {
        {"GotoListview", &gotoListview},
        {"GotoRecordView", &gotoRecordView},
        {"GotoShippingView", &gotoShippingView},
        {"FileNewTicket", &fileNewTicket},
        {"FileEmailTicket", &fileEmailTicket},
        {"FilePrintTicket", &filePrintTicket},
        {"FileDeleteTicket", &fileDeleteTicket},
        {"GotoNextRecord", &gotoNextRecord},
        {"GotoPreviousRecord", &gotoPreviousRecord},
        {"FeaturesAddShipped", &featuresAddShipped},
        {"FeaturesAddShippedDate", &featuresAddShippedDate},
    };
    for (const Row& r : rows)
        MenuHandlers::addAppHandler(QString::fromLatin1(r.item), r.handler);
}

} // namespace wc
