// The main window's ticket, navigation and page commands of the menu bar: application
// handlers (they act on the main window whichever window is in front), registered by
// the main window's part of start-up.
#include "app/Subsystems.h"
#include "mainwindow/MainWindow.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/MenuHandlers.h"
#include "platform/PagePanel.h"

#include <QLineEdit>

namespace wc {

namespace {

bool gotoListview()
{
    MainWindow* w = MainWindow::instance();
    // Leaving a record page saves the ticket first; a failed save keeps it on screen.
    if (!w->leaveForList())
        return false;
    w->CustomersList->setFocus();
    return false;
}

bool gotoRecordView()
{
    MainWindow::instance()->PagePanel1->setValue(1);
    return false;
}

bool gotoShippingView()
{
    MainWindow* w = MainWindow::instance();
    if (w->PagePanel1->value() == 1)
        w->PagePanel1->setValue(5);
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
    if (w->emailsettings->text().isEmpty()) {
        Dialogs::message(
            QStringLiteral("You must configure your email settings in the preferences before emailing a ticket"), w);
        return false;
    }
    w->PagePanel1->setValue(0);
    w->showEmailWindow();
    return false;
}

bool filePrintTicket()
{
    MainWindow* w = MainWindow::instance();
    w->PagePanel1->setValue(0);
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

void putTodayInto(QLineEdit* MainWindow::*field)
{
    MainWindow* w = MainWindow::instance();
    if (w->PagePanel1->value() == 1)
        (w->*field)->setText(shortDate());
    else
        Dialogs::message(QStringLiteral("You must be in record view to use this feature"), w);
}

bool featuresAddShipped()
{
    putTodayInto(&MainWindow::receiveddate);
    return true;
}

bool featuresAddShippedDate()
{
    putTodayInto(&MainWindow::shippeddate);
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
