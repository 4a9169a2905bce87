// The application's ticket, navigation and page commands: they act on the main
// window whichever window is in front.
#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/PagePanel.h"

#include <QLineEdit>

namespace wc {

bool App::_GotoListview_Action()
{
    MainWindow* w = MainWindow::instance();
    w->PagePanel1->setValue(0);
    w->CustomersList->setFocus();
    return false;
}

bool App::_GotoRecordView_Action()
{
    MainWindow::instance()->PagePanel1->setValue(1);
    return false;
}

bool App::_GotoShippingView_Action()
{
    MainWindow* w = MainWindow::instance();
    if (w->PagePanel1->value() == 1)
        w->PagePanel1->setValue(5);
    return true;
}

bool App::_FileNewTicket_Action()
{
    MainWindow::instance()->newTicketCommand();
    return false;
}

bool App::_FileEmailTicket_Action()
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

bool App::_FilePrintTicket_Action()
{
    MainWindow* w = MainWindow::instance();
    w->PagePanel1->setValue(0);
    w->printpage();
    return false;
}

bool App::_FileDeleteTicket_Action()
{
    // No test here: deletemethod() refuses without a selection, and for a new ticket
    // shown on a record page.
    MainWindow::instance()->deletemethod();
    return false;
}

bool App::_GotoNextRecord_Action()
{
    MainWindow::instance()->nextRecord();
    return false;
}

bool App::_GotoPreviousRecord_Action()
{
    MainWindow::instance()->previousRecord();
    return false;
}

namespace {
void putTodayInto(QLineEdit* MainWindow::*field)
{
    MainWindow* w = MainWindow::instance();
    if (w->PagePanel1->value() == 1)
        (w->*field)->setText(shortDate());
    else
        Dialogs::message(QStringLiteral("You must be in record view to use this feature"), w);
}
} // namespace

bool App::_FeaturesAddShipped_Action()
{
    putTodayInto(&MainWindow::receiveddate);
    return true;
}

bool App::_FeaturesAddShippedDate_Action()
{
    putTodayInto(&MainWindow::shippeddate);
    return true;
}

} // namespace wc
