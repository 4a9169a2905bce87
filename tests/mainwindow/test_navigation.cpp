// Moving between pages (tabs, back-to-list buttons) and between tickets (arrows and
// the Next/Previous Record commands), on a real database file.
#include "MainWindowFixture.h"

#include "app/Pictures.h"
#include "platform/Canvas.h"
#include "platform/TextArea.h"
#include "tickets/TicketListFeed.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wc::test {
namespace {

// ---------------------------------------------------------------- record navigation

enum class Step { Next, Previous };
// Which control starts a step: the general page's arrows, the shipping page's arrows, or the Go to
// menu. The test also derives its start page from this value: 1, 5 or 0 (the list).
enum class Entry { GeneralArrow, ShippingArrow, Menu };

// One row of the step table. The name becomes the gtest test name through the instantiation's
// lambda and PrintTo.
struct StepCase {
    const char* name;
    Step step;
    Entry entry;
    int rows;      // tickets in the list
    int start;     // row selected before the step, -1 none
    // When expectRow is -1, no row may be selected afterwards, and the checks of the shown company
    // and the kept row are skipped.
    int expectRow; // row selected after it
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class RecordNavigation : public MainWindowDbTest, public ::testing::WithParamInterface<StepCase> {};

// The table's cases show the rules: Next from the last row wraps (3 rows, 2 → 0), but Previous
// from row 0 stays at 0. With no selection, Next goes to row 0 and Previous selects nothing. On an
// empty list both leave -1.
TEST_P(RecordNavigation, MovesTheSelectionAndStaysOnThePage)
{
    const StepCase& c = GetParam();
    addTickets(c.rows);
    openWindow();
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), c.rows);
    if (c.start >= 0)
        select(c.start);
    // For example, ShippingArrow gives page 5, so Canvas4 and Canvas11 are visible there. A Menu
    // entry runs the step from the order list, page 0.
    const int startPage = c.entry == Entry::GeneralArrow ? 1 : c.entry == Entry::ShippingArrow ? 5 : 0;
    showPage(startPage);
    // Placed after the setup, so the message check below sees only what the step itself reported.
    // The failed-save test relies on this too, when it counts one message per step.
    Dialogs::resetRecord();

    switch (c.entry) {
    case Entry::GeneralArrow:
        // On the general page, Canvas3 steps forward and Canvas2 steps back.
        QTest::mouseClick(c.step == Step::Next ? ctl<Canvas>(w, "Canvas3") : ctl<Canvas>(w, "Canvas2"), Qt::LeftButton);
        break;
    case Entry::ShippingArrow:
        // On the shipping page, Canvas4 steps forward and Canvas11 steps back.
        QTest::mouseClick(c.step == Step::Next ? ctl<Canvas>(w, "Canvas4") : ctl<Canvas>(w, "Canvas11"), Qt::LeftButton);
        break;
    case Entry::Menu:
        menu(c.step == Step::Next ? "GotoNextRecord" : "GotoPreviousRecord");
        break;
    }

    EXPECT_EQ(selected(), c.expectRow);
    EXPECT_EQ(page(), startPage);
    // arrowchange is 1 after every step in the table, including steps on an empty list that move
    // nowhere.
    EXPECT_EQ(w->arrowchange(), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ticketCount(), c.rows); // no step inserts a ticket
    if (c.expectRow >= 0) {
        // The selected row's ticket is shown, and it is the row the window keeps.
        EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), QStringLiteral("Company %1").arg(c.expectRow + 1));
        // databasenumber is the row the window keeps, and it must follow the selection.
        EXPECT_EQ(w->databasenumber(), c.expectRow);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, RecordNavigation, ::testing::Values(
    StepCase{"NextFromFirstRow", Step::Next, Entry::GeneralArrow, 3, 0, 1},
    StepCase{"NextFromMiddleOnShipping", Step::Next, Entry::ShippingArrow, 3, 1, 2},
    StepCase{"NextWrapsFromLastRow", Step::Next, Entry::Menu, 3, 2, 0},
    StepCase{"NextWrapsOnShipping", Step::Next, Entry::ShippingArrow, 2, 1, 0},
    StepCase{"NextWithoutSelection", Step::Next, Entry::GeneralArrow, 3, -1, 0},
    StepCase{"NextOnOneRow", Step::Next, Entry::GeneralArrow, 1, 0, 0},
    StepCase{"NextOnEmptyList", Step::Next, Entry::Menu, 0, -1, -1},
    StepCase{"NextOnEmptyListArrow", Step::Next, Entry::GeneralArrow, 0, -1, -1},
    StepCase{"PreviousFromLastRow", Step::Previous, Entry::GeneralArrow, 3, 2, 1},
    StepCase{"PreviousOnShipping", Step::Previous, Entry::ShippingArrow, 3, 1, 0},
    StepCase{"PreviousStopsAtFirstRow", Step::Previous, Entry::Menu, 3, 0, 0},
    StepCase{"PreviousStopsOnShipping", Step::Previous, Entry::ShippingArrow, 3, 0, 0},
    StepCase{"PreviousWithoutSelection", Step::Previous, Entry::GeneralArrow, 3, -1, -1},
    StepCase{"PreviousOnEmptyList", Step::Previous, Entry::Menu, 0, -1, -1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });
// clang-format on

class NavigationTest : public MainWindowDbTest {};

// The Next arrow first saves the loaded ticket, then moves on by the rows as they stood. The list
// is then refreshed to show the saved text in row 0.
TEST_F(NavigationTest, StepSavesTheLoadedTicketAndTheListShowsTheSave)
{
    addTickets(3);
    openWindow();
    select(0);
    showPage(1);
    // The label holds the loaded ticket's id. A positive value proves a stored ticket is loaded
    // before the edit.
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    ASSERT_GT(id, 0);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("Edited before the step"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), "Edited before the step");
    // The step moved on by the rows as they were; then the list shows the saved row.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(0, 7), "Edited before the step");
    EXPECT_EQ(selected(), 1);
    // Row 1's ticket was created with "Job 2", so this proves the step loaded the next ticket.
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "Job 2");
    EXPECT_EQ(page(), 1);
}

// While saves fail, no way of stepping may leave the ticket: the selection, the id and the unsaved
// edit all stay. The file keeps the old text.
TEST_F(NavigationTest, FailedSaveKeepsTheTicketAndEditsOnScreen)
{
    addTickets(3);
    openWindow();
    select(1);
    showPage(1);
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    makeSavesFail();
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("Not saved"));
    Dialogs::resetRecord();

    // The order matters: only the last step switches to the shipping page, so the page check after
    // the loop expects 5.
    for (const char* step : {"next", "previous", "menu next", "shipping next"}) {
        SCOPED_TRACE(step);
        const QString s = QString::fromLatin1(step);
        if (s == QLatin1String("next"))
            QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
        else if (s == QLatin1String("previous"))
            QTest::mouseClick(ctl<Canvas>(w, "Canvas2"), Qt::LeftButton);
        else if (s == QLatin1String("menu next"))
            menu("GotoNextRecord");
        else {
            showPage(5);
            QTest::mouseClick(ctl<Canvas>(w, "Canvas4"), Qt::LeftButton);
        }
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "Not saved");
        EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong(), id);
        // arrowchange is still set to 1 when the step's save fails.
        EXPECT_EQ(w->arrowchange(), 1);
    }
    EXPECT_EQ(page(), 5);
    // Each failure was reported.
    ASSERT_EQ(messages().size(), 4);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: ")));
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), "Job 2");

    // Back to the list keeps the record page too.
    showPage(1);
    // A failed save on the way back also keeps the record page, instead of going to the list (page
    // 0).
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "Not saved");
    EXPECT_EQ(ticketCount(), 3);
}

// An untouched new ticket is dropped by a step. The step starts from the kept row 1, so it lands
// on row 2. An edited new ticket is inserted once, and the step then wraps from row 2 to row 0.
TEST_F(NavigationTest, NewTicketIsStoredOnlyWhenEditedAndOnlyOnce)
{
    addTickets(3);
    openWindow();
    select(1);
    // Untouched: a step drops it.
    menu("FileNewTicket");
    ASSERT_EQ(page(), 1);
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 3);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 3");

    // Edited: the step stores it once, then moves on (from the last row to the first).
    menu("FileNewTicket");
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), QStringLiteral("Fresh Ltd"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 4);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");
    // Counting by the typed company proves a single insert, not just a ticket count of 4.
    RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company = 'Fresh Ltd'"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 1);
}

// No row is selected, so the Previous arrow saves but cannot move, and the new ticket stays on
// screen. The second save must update that same row: the count stays 3 and the row holds "second
// edit".
TEST_F(NavigationTest, SavedNewTicketIsUpdatedNotInsertedAgain)
{
    addTickets(2);
    openWindow();
    // No row selected: the step saves but has nowhere to go, so the new ticket stays.
    menu("FileNewTicket");
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), QStringLiteral("Once Only"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas2"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 3);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Once Only");
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("second edit"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas2"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 3);
    RecordSet rs = db->select(QStringLiteral("SELECT jobdescription FROM Customers WHERE Company = 'Once Only'"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.idxField(1).stringValue(), "second edit");
}

TEST_F(NavigationTest, TypingWithoutATicketIsSavedAsANewTicket)
{
    addTickets(2);
    openWindow();
    // The record view is opened with no ticket loaded. Text typed there is still saved by a step,
    // as a new ticket.
    menu("GotoRecordView");
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("typed with no ticket"));
    menu("GotoPreviousRecord");
    EXPECT_EQ(ticketCount(), 3);
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(messages().isEmpty());
    // The text is bound as a parameter, so it needs no SQL quoting.
    RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM Customers WHERE jobdescription = ?"),
                              {QStringLiteral("typed with no ticket")});
    EXPECT_EQ(rs.idxField(1).integerValue(), 1);
}

// ---------------------------------------------------------------- tabs

struct TabCase {
    // The record page the tab is clicked from. Each page has its own tab widgets: page p's tab for
    // page N is "button" N followed by p-1 extra '1's. For example, the tab on page 3 for page 2
    // is "button211".
    int fromPage;
    const char* tab;
    int toPage;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.tab; }

class TabNavigation : public MainWindowDbTest, public ::testing::WithParamInterface<TabCase> {};

// A tab only switches the page. The file keeps "Job 1", and the edit stays on screen, unsaved.
TEST_P(TabNavigation, ShowsTheTabsPageAndSavesNothing)
{
    const TabCase& c = GetParam();
    addTickets(2);
    openWindow();
    select(0);
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    showPage(c.fromPage);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("unsaved edit"));
    auto* tab = w->findChild<Canvas*>(QString::fromLatin1(c.tab));
    ASSERT_NE(tab, nullptr);
    // The tab must belong to the page being shown. A visible widget from another page would make
    // the click prove nothing.
    ASSERT_TRUE(tab->isVisible());
    // The click is at (30,10), a point inside the tab.
    QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(page(), c.toPage);
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), "Job 1");
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "unsaved edit");
    EXPECT_EQ(selected(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllTabs, TabNavigation, ::testing::Values(
    TabCase{1, "button1", 1}, TabCase{1, "button2", 2}, TabCase{1, "button3", 3}, TabCase{1, "button4", 4},
    TabCase{1, "button5", 5},
    TabCase{2, "button11", 1}, TabCase{2, "button21", 2}, TabCase{2, "button31", 3}, TabCase{2, "button41", 4},
    TabCase{2, "button51", 5},
    TabCase{3, "button111", 1}, TabCase{3, "button211", 2}, TabCase{3, "button311", 3}, TabCase{3, "button411", 4},
    TabCase{3, "button511", 5},
    TabCase{4, "button1111", 1}, TabCase{4, "button2111", 2}, TabCase{4, "button3111", 3},
    TabCase{4, "button4111", 4}, TabCase{4, "button5111", 5},
    TabCase{5, "button11111", 1}, TabCase{5, "button21111", 2}, TabCase{5, "button31111", 3},
    TabCase{5, "button41111", 4}, TabCase{5, "button51111", 5}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.tab); });
// clang-format on

// ---------------------------------------------------------------- back to the list

struct BackCase {
    int fromPage;
    const char* canvas;
    // True only for the general page's Canvas5, which selects the kept row again. The buttons on
    // the other pages leave the list with no selection.
    bool reselects;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.canvas; }

class BackToList : public MainWindowDbTest, public ::testing::WithParamInterface<BackCase> {};

// Every back-to-list button saves the edit, shows the list (page 0) and refreshes it, without
// inserting a ticket.
TEST_P(BackToList, SavesRefreshesAndShowsTheList)
{
    const BackCase& c = GetParam();
    addTickets(3);
    openWindow();
    select(1);
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    showPage(c.fromPage);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("Saved on the way back"));
    auto* back = w->findChild<Canvas*>(QString::fromLatin1(c.canvas));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), "Saved on the way back");
    // The list was refreshed: it shows the saved text.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(1, 7), "Saved on the way back");
    EXPECT_EQ(selected(), c.reselects ? 1 : -1);
    if (c.reselects) {
        EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 2");
    }
    EXPECT_EQ(ticketCount(), 3);
    EXPECT_TRUE(messages().isEmpty());
}

// There is one case per record page, 1 to 5, each with its own back button, Canvas5 to Canvas9.
INSTANTIATE_TEST_SUITE_P(AllPages, BackToList,
                         ::testing::Values(BackCase{1, "Canvas5", true}, BackCase{2, "Canvas6", false},
                                           BackCase{3, "Canvas7", false}, BackCase{4, "Canvas8", false},
                                           BackCase{5, "Canvas9", false}),
                         [](const ::testing::TestParamInfo<BackCase>& info) {
                             return std::string(info.param.canvas);
                         });

// An untouched new ticket is dropped on the way back. Canvas5 then reselects the kept row, 1, and
// loads its ticket.
TEST_F(NavigationTest, BackToListWithAnUntouchedNewTicketInsertsNothing)
{
    addTickets(2);
    openWindow();
    select(1);
    menu("FileNewTicket");
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(ticketCount(), 2);
    // The general page's button selects the row the window keeps.
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 2");
}

TEST_F(NavigationTest, BackToListClampsTheKeptRow)
{
    addTickets(3);
    openWindow();
    select(2);
    showPage(1);
    // The kept row is set to 10 with 3 rows. Going back clamps it to the last row, 2, and selects
    // that row.
    w->setDatabasenumber(10); // past the end of the list
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(w->databasenumber(), 2);
}

// A ticket saved on the way back that the search no longer shows has no row: the
// general page's button selects no other ticket in its place.
TEST_F(NavigationTest, BackToListSelectsNoOtherTicketWhenTheSavedOneLeavesTheSearch)
{
    addTickets(3);
    openWindow();
    // The list's copy must be ready before searching, so the search runs over it.
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    ctl<QLineEdit>(w, "CustomerSearchFor")->setFocus();
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerSearchFor"), QStringLiteral("Company"));
    // Forces the search to be applied now, so the row count checked below holds at once.
    ctl<ListBox>(w, "CustomersList")->runDeferredRefresh();
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 3);
    select(1);
    const qint64 id = w->loadedId();
    showPage(1);
    auto* company = ctl<QLineEdit>(w, "CustomerCompany");
    company->setFocus();
    // selectAll makes the typed text replace the company instead of being added to it.
    company->selectAll();
    QTest::keyClicks(company, QStringLiteral("Other Ltd"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "Other Ltd");
    // "Other Ltd" no longer matches the search "Company", so the saved ticket's row goes and 2
    // rows remain. The ticket stays loaded and on screen, with no row selected.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 2);
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(w->loadedId(), id);
    EXPECT_EQ(company->text(), "Other Ltd");
    EXPECT_TRUE(messages().isEmpty());
}

// With the list's copy in use, the row of a deleted ticket is taken away on its own:
// the row below it is not loaded in its place.
TEST_F(NavigationTest, DeletingTheTicketShownLoadsNoOtherTicket)
{
    addTickets(3);
    openWindow();
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    select(1);
    showPage(1);
    // Answers the delete confirmation with Ok before the command asks.
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    menu("FileDeleteTicket");
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(selected(), -1);
    // After the delete, no ticket is loaded and the fields are blank. Row 2's ticket must not
    // slide into the freed place.
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::None);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "");
    EXPECT_EQ(ctl<QLabel>(w, "ticketviewnum")->text(), "No Ticket Selected");
}

TEST_F(NavigationTest, KeptRowFollowsLoadingAndSurvivesARefresh)
{
    addTickets(3);
    openWindow();
    // The kept row is 0 when the window opens, even though no row is selected.
    EXPECT_EQ(w->databasenumber(), 0);
    // A double-click opens the row's ticket on the general page and keeps the row.
    const QRect r = ctl<ListBox>(w, "CustomersList")->visualRect(ctl<ListBox>(w, "CustomersList")->model()->index(2, 1));
    QTest::mouseDClick(ctl<ListBox>(w, "CustomersList")->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(w->databasenumber(), 2);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 3");
    // A refresh of the list leaves it alone.
    w->UpdateCustomerList();
    // A refresh clears the selection but not the kept row. A later back-to-list can still use it.
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(w->databasenumber(), 2);
}

TEST_F(NavigationTest, KeptRowFollowsTheTicketWhenTheListIsSorted)
{
    addTickets(3);
    openWindow();
    select(0);
    ASSERT_EQ(w->databasenumber(), 0);
    // Sorting Z to A moves "Company 1" from row 0 to row 2. The selection and the kept row move
    // with the ticket, not with the row number.
    ctl<ListBox>(w, "CustomersList")->setSortColumn(3, Qt::DescendingOrder); // company, Z to A
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(w->databasenumber(), 2);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");
    showPage(1);
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    // After the back button, the reselected row is the one still showing "Company 1".
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(selected(), 3), "Company 1");
}

TEST_F(NavigationTest, BackToListOnTheListShowsTheNotice)
{
    openWindow();
    ASSERT_EQ(page(), 0);
    // The handler is called directly while the list is shown, so the back button has nothing to go
    // back from and shows the notice instead.
    w->Canvas5_MouseDown(0, 0);
    listformwarningwindow* notice = listformwarningwindow::existing();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->StaticText1->text(), "You are already viewing the Order List.");
    EXPECT_EQ(notice->PushButton1->text(), "OK");
    // The notice has a fixed size of 382 by 108.
    EXPECT_EQ(notice->size(), QSize(382, 108));
    QTest::mouseClick(notice->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    // The same window shows again.
    w->Canvas9_MouseDown(0, 0);
    EXPECT_EQ(listformwarningwindow::existing(), notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(page(), 0);
}

// ---------------------------------------------------------------- pictures

void enter(QWidget* w)
{
    // The event is placed at (2,2) inside the widget, given as local, scene and global positions.
    // sendEvent delivers it at once, so the backdrop has changed before the check.
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    // A plain Leave event, also delivered synchronously.
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// The back buttons show gotolistdark while hovered and backtolist otherwise. The arrows switch
// between leftarrow/rightarrow and their dark pictures the same way.
TEST_F(NavigationTest, HoverPicturesOfBackButtonsAndArrows)
{
    openWindow();
    struct HoverCase {
        Canvas* canvas;
        // These are picture getters. The checks compare pointers, so they pass only if a getter
        // returns the same QPixmap object on every call.
        const QPixmap* (*normal)();
        const QPixmap* (*hover)();
    };
    const HoverCase cases[] = {
        {ctl<Canvas>(w, "Canvas5"), backtolist, gotolistdark},  {ctl<Canvas>(w, "Canvas6"), backtolist, gotolistdark},
        {ctl<Canvas>(w, "Canvas7"), backtolist, gotolistdark},  {ctl<Canvas>(w, "Canvas8"), backtolist, gotolistdark},
        {ctl<Canvas>(w, "Canvas9"), backtolist, gotolistdark},  {ctl<Canvas>(w, "Canvas2"), leftarrow, leftarrowdark},
        {ctl<Canvas>(w, "Canvas11"), leftarrow, leftarrowdark}, {ctl<Canvas>(w, "Canvas3"), rightarrow, rightarrowdark},
        {ctl<Canvas>(w, "Canvas4"), rightarrow, rightarrowdark},
    };
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.canvas->objectName().toStdString());
        enter(c.canvas);
        EXPECT_EQ(c.canvas->backdrop(), c.hover());
        leave(c.canvas);
        EXPECT_EQ(c.canvas->backdrop(), c.normal());
    }
    // A click leaves the picture as it was.
    showPage(1);
    enter(ctl<Canvas>(w, "Canvas3"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    // Still hovered after the click, the arrow keeps its dark picture.
    EXPECT_EQ(ctl<Canvas>(w, "Canvas3")->backdrop(), rightarrowdark());
}

TEST_F(NavigationTest, GeneralPageResetsTheSearchBar)
{
    openWindow();
    ctl<Canvas>(w, "searchcanvas")->setBackdrop(searchbarfocus());
    ctl<Canvas>(w, "closecanvas")->setBackdrop(joborder());
    // The shipping page leaves both search-bar pictures as they were set.
    showPage(5);
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->backdrop(), searchbarfocus());
    EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), joborder());
    // Showing the general page resets the search bar: searchcanvas gets searchbar(), and
    // closecanvas loses its backdrop (nullptr).
    showPage(1);
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->backdrop(), searchbar());
    EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), nullptr);
}

} // namespace
} // namespace wc::test
