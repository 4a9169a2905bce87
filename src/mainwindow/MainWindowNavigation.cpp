// Moving between the main window's pages (tab bars, back-to-list buttons) and between
// the tickets of the list (the previous and next arrows and menu commands).
#include "mainwindow/MainWindow.h"

#include "app/Pictures.h"
#include "mainwindow/ListFormWarningWindow.h"
#include "platform/Canvas.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/PagePanel.h"
#include "platform/SingleInstance.h"
#include "tickets/TicketListFeed.h"

#include <QLineEdit>

#include <algorithm>

namespace wc {

void MainWindow::showPage(int page) { PagePanel1->setValue(page); }

int MainWindow::currentPage() const { return PagePanel1->value(); }

void MainWindow::focusTicketList() { CustomersList->setFocus(); }

void MainWindow::putTodayInto(QLineEdit* field)
{
    if (PagePanel1->value() == 1)
        field->setText(shortDate());
    else
        Dialogs::message(QStringLiteral("You must be in record view to use this feature"), this);
}

void MainWindow::addTodayToReceivedDate() { putTodayInto(receiveddate); }

void MainWindow::addTodayToShippedDate() { putTodayInto(shippeddate); }

void MainWindow::PagePanel1_Change()
{
    if (PagePanel1->value() == 1) {
        searchcanvas->setBackdrop(searchbar());
        closecanvas->setBackdrop(nullptr);
    }
}

// ---------------------------------------------------------------- saving first

MainWindow::SaveOutcome MainWindow::saveBeforeLeaving()
{
    // Only edits are written. A loaded ticket nobody edited stays as it is stored
    // (writing it back would undo what another program saved meanwhile); a new ticket
    // nobody typed into is dropped, not stored as a blank row. What was typed with no
    // ticket loaded is kept as a new ticket, as Save Ticket does.
    if (!recordModified()) {
        // The list is refreshed as the save would have refreshed it.
        if (m_recordState == RecordState::Loaded && m_arrowchange == 1)
            UpdateCustomerList();
        return SaveOutcome::Saved;
    }
    return saveTicket();
}

MainWindow::SaveOutcome MainWindow::saveAsAStep()
{
    m_arrowchange = 0;
    const SaveOutcome saved = saveBeforeLeaving();
    m_arrowchange = 1;
    return saved;
}

// ---------------------------------------------------------------- back to the list

bool MainWindow::leaveForList()
{
    if (PagePanel1->value() != 0 && !goesOn(saveBeforeLeaving()))
        return false;
    showPage(0);
    return true;
}

void MainWindow::backToList(bool reselect)
{
    if (PagePanel1->value() == 0) {
        listformwarningwindow* notice = listformwarningwindow::instance();
        showInFront(notice);
        return;
    }
    // The save refreshes the list and leaves the record pages; after a failed save
    // the record page stays with the edits on it, and after keeping the stored ticket
    // over them, with that ticket. A ticket that another program deleted and whose
    // edits the user discarded has no row to select again.
    const SaveOutcome saved = saveBeforeLeaving();
    if (!goesOn(saved))
        return;
    showPage(0);
    if (!reselect || saved != SaveOutcome::Saved || CustomersList->listCount() == 0)
        return;
    // The open ticket's row: where the list shows the ticket saved (a ticket saved as a
    // new one has a row of its own). A ticket the list does not show (the search leaves
    // it out, or the list is still reading the file again after another program wrote
    // it) has no row: no other ticket is selected in its place.
    if (m_recordState != RecordState::Loaded) {
        CustomersList->setListIndex(std::clamp(m_databasenumber, 0, CustomersList->listCount() - 1));
        return;
    }
    const int row = ticketFeed()->rowOf(loadedId());
    if (row >= 0)
        CustomersList->setListIndex(row);
}

bool MainWindow::Canvas5_MouseDown(int, int)
{
    backToList(true);
    return false;
}

bool MainWindow::Canvas6_MouseDown(int, int)
{
    backToList(false);
    return false;
}

bool MainWindow::Canvas7_MouseDown(int, int)
{
    backToList(false);
    return false;
}

bool MainWindow::Canvas8_MouseDown(int, int)
{
    backToList(false);
    return false;
}

bool MainWindow::Canvas9_MouseDown(int, int)
{
    backToList(false);
    return false;
}

void MainWindow::Canvas5_MouseEnter() { Canvas5->setBackdrop(gotolistdark()); }
void MainWindow::Canvas5_MouseExit() { Canvas5->setBackdrop(backtolist()); }
void MainWindow::Canvas6_MouseEnter() { Canvas6->setBackdrop(gotolistdark()); }
void MainWindow::Canvas6_MouseExit() { Canvas6->setBackdrop(backtolist()); }
void MainWindow::Canvas7_MouseEnter() { Canvas7->setBackdrop(gotolistdark()); }
void MainWindow::Canvas7_MouseExit() { Canvas7->setBackdrop(backtolist()); }
void MainWindow::Canvas8_MouseEnter() { Canvas8->setBackdrop(gotolistdark()); }
void MainWindow::Canvas8_MouseExit() { Canvas8->setBackdrop(backtolist()); }
void MainWindow::Canvas9_MouseEnter() { Canvas9->setBackdrop(gotolistdark()); }
void MainWindow::Canvas9_MouseExit() { Canvas9->setBackdrop(backtolist()); }

// ---------------------------------------------------------------- tabs (save nothing)

// General tabs.
bool MainWindow::button1_MouseDown(int, int) { showPage(1); return false; }
bool MainWindow::button11_MouseDown(int, int) { showPage(1); return false; }
bool MainWindow::button111_MouseDown(int, int) { showPage(1); return false; }
bool MainWindow::button1111_MouseDown(int, int) { showPage(1); return false; }
bool MainWindow::button11111_MouseDown(int, int) { showPage(1); return false; }
// Invoice tabs.
bool MainWindow::button2_MouseDown(int, int) { showPage(2); return false; }
bool MainWindow::button21_MouseDown(int, int) { showPage(2); return false; }
bool MainWindow::button211_MouseDown(int, int) { showPage(2); return false; }
bool MainWindow::button2111_MouseDown(int, int) { showPage(2); return false; }
bool MainWindow::button21111_MouseDown(int, int) { showPage(2); return false; }
// Supplies tabs.
bool MainWindow::button3_MouseDown(int, int) { showPage(3); return false; }
bool MainWindow::button31_MouseDown(int, int) { showPage(3); return false; }
bool MainWindow::button311_MouseDown(int, int) { showPage(3); return false; }
bool MainWindow::button3111_MouseDown(int, int) { showPage(3); return false; }
bool MainWindow::button31111_MouseDown(int, int) { showPage(3); return false; }
// Services tabs.
bool MainWindow::button4_MouseDown(int, int) { showPage(4); return false; }
bool MainWindow::button41_MouseDown(int, int) { showPage(4); return false; }
bool MainWindow::button411_MouseDown(int, int) { showPage(4); return false; }
bool MainWindow::button4111_MouseDown(int, int) { showPage(4); return false; }
bool MainWindow::button41111_MouseDown(int, int) { showPage(4); return false; }
// Shipping tabs.
bool MainWindow::button5_MouseDown(int, int) { showPage(5); return false; }
bool MainWindow::button51_MouseDown(int, int) { showPage(5); return false; }
bool MainWindow::button511_MouseDown(int, int) { showPage(5); return false; }
bool MainWindow::button5111_MouseDown(int, int) { showPage(5); return false; }
bool MainWindow::button51111_MouseDown(int, int) { showPage(5); return false; }

// ---------------------------------------------------------------- record navigation

void MainWindow::nextRecord()
{
    // A list still being read has more rows below its last one: the next of them.
    if (CustomersList->listIndex() + 1 >= CustomersList->listCount())
        CustomersList->listModel()->fetchMore({});
    const int n = CustomersList->listCount();
    const bool saved = goesOn(saveAsAStep());
    if (saved && n > 0 && CustomersList->listCount() > 0) {
        int row = CustomersList->listIndex() + 1;
        if (row > n - 1)
            row = 0; // from the last row back to the first
        CustomersList->setListIndex(row);
    }
    // The step went by the rows the user saw; the list shows the save now.
    listFollowsSaves();
}

void MainWindow::previousRecord()
{
    const bool saved = goesOn(saveAsAStep());
    if (saved) {
        const int row = CustomersList->listIndex();
        if (row >= 1)
            CustomersList->setListIndex(row - 1);
        else if (row == 0)
            CustomersList->setListIndex(0); // no wrap: the first row is read again
    }
    listFollowsSaves();
}

bool MainWindow::Canvas2_MouseDown(int, int)
{
    previousRecord();
    return false;
}

bool MainWindow::Canvas11_MouseDown(int, int)
{
    previousRecord();
    return false;
}

bool MainWindow::Canvas3_MouseDown(int, int)
{
    nextRecord();
    return false;
}

bool MainWindow::Canvas4_MouseDown(int, int)
{
    nextRecord();
    return false;
}

void MainWindow::Canvas2_MouseEnter() { Canvas2->setBackdrop(leftarrowdark()); }
void MainWindow::Canvas2_MouseExit() { Canvas2->setBackdrop(leftarrow()); }
void MainWindow::Canvas11_MouseEnter() { Canvas11->setBackdrop(leftarrowdark()); }
void MainWindow::Canvas11_MouseExit() { Canvas11->setBackdrop(leftarrow()); }
void MainWindow::Canvas3_MouseEnter() { Canvas3->setBackdrop(rightarrowdark()); }
void MainWindow::Canvas3_MouseExit() { Canvas3->setBackdrop(rightarrow()); }
void MainWindow::Canvas4_MouseEnter() { Canvas4->setBackdrop(rightarrowdark()); }
void MainWindow::Canvas4_MouseExit() { Canvas4->setBackdrop(rightarrow()); }

} // namespace wc
