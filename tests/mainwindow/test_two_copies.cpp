// Two copies of the program (or any other program) on one database file: a ticket
// left without edits writes nothing, and a save of a ticket whose row another program
// changed since it was shown asks before it writes over that change, on every way out
// of the ticket and from the Save Ticket buttons.
#include "test_tickets_support.h"

#include "mainwindow/Toolbar1.h"
#include "platform/Canvas.h"
#include "platform/Dates.h"
#include "tickets/ClearWindow.h"
#include "tickets/TicketListFeed.h"
#include "tickets/TicketOnScreen.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <vector>

namespace wc::test {
namespace {

// The exact text of the question asked when the shown ticket's row was changed by another
// connection. Tests compare the whole message list against this one entry, so any extra message
// fails them.
const char* const kChangedElsewhere = "This ticket was changed elsewhere.";

// Each value picks one branch of go(). kWays pairs each value with the page the ticket is shown on
// and the page expected afterwards.
enum class Way {
    SaveTicket,
    SaveTicketShipping,
    BackToList,
    BackToListFromShipping,
    NextArrow,
    PreviousMenu,
    OrderList,
    ToolbarListview,
    NewTicket,
    CloseWindow,
};

// One parameter row for the EveryWay tests. A pageAfter of -1 makes the tests expect w to be null
// afterwards. leaves decides membership in waysOut(). movesOn decides whether a test checks that
// another ticket is loaded or that the same ticket is no longer modified.
struct WayCase {
    const char* name;
    Way way;
    int page;       // the record page the ticket is shown on
    int pageAfter;  // the page once the way went on (-1: the window is closed)
    bool leaves;    // a way out of the ticket (not a Save Ticket button)
    bool movesOn;   // the record view shows another ticket (or a new one) afterwards
};

// googletest prints a parameter with PrintTo in failure output, so a failing case is named by its
// row rather than dumped as raw bytes.
void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const WayCase kWays[] = {
    {"SaveTicket", Way::SaveTicket, 1, 0, false, false},
    {"SaveTicketShipping", Way::SaveTicketShipping, 5, 0, false, false},
    {"BackToList", Way::BackToList, 1, 0, true, false},
    {"BackToListFromShipping", Way::BackToListFromShipping, 5, 0, true, false},
    {"NextArrow", Way::NextArrow, 1, 1, true, true},
    {"PreviousMenu", Way::PreviousMenu, 5, 5, true, true},
    {"OrderList", Way::OrderList, 1, 0, true, false},
    {"ToolbarListview", Way::ToolbarListview, 5, 0, true, false},
    {"NewTicket", Way::NewTicket, 5, 1, true, true},
    {"CloseWindow", Way::CloseWindow, 1, -1, true, false},
};
// clang-format on

class AnotherProgram : public TicketWindowTest {
protected:
    // Runs the base setup before pointing `other` at App::databasePath(), so the second connection
    // opens the file the window works on. The ASSERT ends the test if that connection fails.
    void SetUp() override
    {
        TicketWindowTest::SetUp();
        other.setDatabaseFile(App::databasePath());
        ASSERT_TRUE(other.connect()) << other.errorMessage().toStdString();
    }
    // Closes the second connection before the base teardown, the reverse of the order in SetUp.
    void TearDown() override
    {
        other.close();
        TicketWindowTest::TearDown();
    }

    // Three tickets; the second shown on `page`. Gives its ID.
    qint64 showSecondTicket(int page)
    {
        // select(1) picks the second of the three rows, which is why later checks expect
        // selected() to be 1 while the ticket stays, and 2 after the next arrow.
        addTickets(3);
        openWindow();
        select(1);
        showPage(page);
        return w->loadedId();
    }

    // The column name is pasted into the SQL text because a column cannot be a bound parameter,
    // while the value and ID are bound. A failed ASSERT here only returns from this helper; the
    // calling test carries on.
    void writeElsewhere(qint64 id, const char* column, const QVariant& value)
    {
        ASSERT_TRUE(other.execute(QStringLiteral("UPDATE Customers SET %1 = ? WHERE ID = ?").arg(QLatin1String(column)),
                                  {value, id}))
            << other.errorMessage().toStdString();
    }

    // Changes committed by any connection but the other program's since its last call
    // (SQLite's data_version, as the other program sees it).
    qint64 dataVersion()
    {
        RecordSet rs = other.select(QStringLiteral("PRAGMA data_version"));
        return rs.idxField(1).integerValue();
    }

    void go(Way way)
    {
        // Mouse clicks are used for the buttons and canvases, menu() for menu commands, and the
        // toolbar item is triggered directly.
        switch (way) {
        case Way::SaveTicket:
            QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
            break;
        case Way::SaveTicketShipping:
            QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer1"), Qt::LeftButton);
            break;
        case Way::BackToList:
            QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
            break;
        case Way::BackToListFromShipping:
            QTest::mouseClick(ctl<Canvas>(w, "Canvas9"), Qt::LeftButton);
            break;
        case Way::NextArrow:
            QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
            break;
        case Way::PreviousMenu:
            menu("GotoPreviousRecord");
            break;
        case Way::OrderList:
            menu("GotoListview");
            break;
        case Way::ToolbarListview:
            ctl<Toolbar1>(w, "Toolbar11")->item(QStringLiteral("Listviewaction"))->trigger();
            break;
        case Way::NewTicket:
            menu("FileNewTicket");
            break;
        case Way::CloseWindow: {
            // The QPointer shows whether close() followed by running deferred deletes destroyed
            // the window. w is set to null only then, so tests can tell a closed window from one
            // that stayed open after the question.
            QPointer<MainWindow> guard(w);
            w->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (guard.isNull())
                w = nullptr;
            break;
        }
        }
    }

    // The other program's connection to the same file. Every change made "elsewhere" in these
    // tests goes through it.
    Database other;
};

// EveryWay runs over all ten rows of kWays, the two Save Ticket buttons included.
class EveryWay : public AnotherProgram, public ::testing::WithParamInterface<WayCase> {};
// The ways out of a ticket (all but the Save Ticket buttons).
class EveryWayOut : public EveryWay {};

// Keeps the rows whose leaves flag is set: eight of the ten, dropping SaveTicket and
// SaveTicketShipping.
std::vector<WayCase> waysOut()
{
    std::vector<WayCase> out;
    for (const WayCase& c : kWays) {
        if (c.leaves)
            out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------- no edits

TEST_P(EveryWayOut, LeavingAnUneditedTicketWritesNothing)
{
    const WayCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    // Both writes come after the ticket was shown and there are no edits. Leaving must neither ask
    // nor write the shown values back over these.
    writeElsewhere(id, "Company", QStringLiteral("Renamed elsewhere"));
    writeElsewhere(id, "jobdescription", QStringLiteral("Job from the other copy"));
    // Taken after the other program's own writes, so an unchanged value after go() means this
    // program committed nothing.
    const qint64 version = dataVersion();

    go(c.way);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dataVersion(), version) << "the program wrote to the file";
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "Renamed elsewhere");
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), "Job from the other copy");
    // Only CloseWindow has a pageAfter below zero, and for it the window must be gone.
    if (c.pageAfter < 0) {
        EXPECT_EQ(w, nullptr);
    } else {
        EXPECT_EQ(page(), c.pageAfter);
    }
    EXPECT_EQ(ticketCount(), 3);
}

// ---------------------------------------------------------------- edits, row changed elsewhere

TEST_P(EveryWay, KeepStoredWritesNothingAndShowsTheStoredTicket)
{
    const WayCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    // The edit is made on the page the ticket is shown on: tracking on page 5, CustomerCity on
    // page 1. These are the only two pages kWays uses.
    type(c.page == 5 ? "tracking" : "CustomerCity", QStringLiteral("Mine"));
    writeElsewhere(id, "Company", QStringLiteral("Renamed elsewhere"));
    const qint64 version = dataVersion();

    // Cancel is the answer the question labels "Keep Stored".
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel); // "Keep Stored"
    go(c.way);
    // ASSERT, so the checks below do not run when no question was asked.
    ASSERT_EQ(messages(), QStringList{kChangedElsewhere});
    EXPECT_EQ(dataVersion(), version) << "the program wrote to the file";
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "Renamed elsewhere");
    // City and tracking both stay empty: the edit on either page was not stored.
    EXPECT_EQ(columnOf(id, QStringLiteral("City")), "");
    EXPECT_EQ(columnOf(id, QStringLiteral("tracking")), "");

    // Nothing more happened: the window, its page and the ticket stay, which now shows
    // the stored row, unedited.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(page(), c.page);
    // Keep Stored reloads the stored row. The ticket stays loaded with the same ID and shows the
    // other program's Company, with this copy's edit gone.
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
    EXPECT_EQ(w->loadedId(), id);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Renamed elsewhere");
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCity")->text(), "");
    EXPECT_EQ(ctl<QLineEdit>(w, "tracking")->text(), "");
    EXPECT_FALSE(w->recordModified());
    // The list shows the stored row too.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(rowOf(id), 3), "Renamed elsewhere");

    // The same way again goes on without a question.
    Dialogs::resetRecord();
    // With the ticket now unedited, the same way leaves without a question or a write. For
    // CloseWindow the window closes this time.
    go(c.way);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    if (c.pageAfter < 0) {
        EXPECT_EQ(w, nullptr);
    } else {
        EXPECT_EQ(page(), c.pageAfter);
    }
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "Renamed elsewhere");
}

TEST_P(EveryWay, SaveMineWritesOverTheStoredTicketAndGoesOn)
{
    const WayCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    type(c.page == 5 ? "tracking" : "CustomerCity", QStringLiteral("Mine"));
    writeElsewhere(id, "Company", QStringLiteral("Renamed elsewhere"));

    // Ok is the answer the question labels "Save Mine".
    Dialogs::setNextAnswer(Dialogs::Answer::Ok); // "Save Mine"
    go(c.way);
    EXPECT_EQ(messages(), QStringList{kChangedElsewhere});
    // The ticket as this copy showed it, edits included, is the stored one now.
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "Company 2");
    // The row is written as this copy showed it. The rename made elsewhere goes back to "Company
    // 2", and the edit is stored as well.
    EXPECT_EQ(columnOf(id, c.page == 5 ? QStringLiteral("tracking") : QStringLiteral("City")), "Mine");
    // Writing over the row adds no ticket.
    EXPECT_EQ(ticketCount(), 3);
    if (c.pageAfter < 0) {
        EXPECT_EQ(w, nullptr);
        return;
    }
    EXPECT_EQ(page(), c.pageAfter);
    // A way that moves on must show another ticket. Otherwise the ticket stays and must no longer
    // count as modified.
    if (c.movesOn) {
        EXPECT_NE(w->loadedId(), id);
    } else {
        EXPECT_FALSE(w->recordModified());
    }
}

TEST_P(EveryWay, AnUnchangedRowIsSavedWithoutAQuestion)
{
    const WayCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    // Another program wrote a different ticket meanwhile.
    writeElsewhere(id + 1, "Company", QStringLiteral("Other ticket"));
    // The edit comes after another row was changed. A change to a different row must not trigger
    // the question.
    type(c.page == 5 ? "tracking" : "CustomerCity", QStringLiteral("Mine"));
    go(c.way);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(columnOf(id, c.page == 5 ? QStringLiteral("tracking") : QStringLiteral("City")), "Mine");
    // The other row's change survives this copy's save.
    EXPECT_EQ(columnOf(id + 1, QStringLiteral("Company")), "Other ticket");
}

// ---------------------------------------------------------------- edits, row deleted elsewhere

const char* const kMissing = "The ticket could not be saved because it no longer exists.";

TEST_P(EveryWay, ATicketDeletedElsewhereIsSavedAsANewTicketWhenAskedAndTheWayGoesOn)
{
    const WayCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    type(c.page == 5 ? "tracking" : "CustomerCity", QStringLiteral("Mine"));
    // Deleting the row through `other` means the save finds no row to update.
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));

    // Ok is the answer labelled "Save as New Ticket".
    Dialogs::setNextAnswer(Dialogs::Answer::Ok); // "Save as New Ticket"
    go(c.way);
    EXPECT_EQ(messages(), QStringList{kMissing});
    // Three rows again: the two untouched ones plus the newly inserted copy.
    EXPECT_EQ(ticketCount(), 3);
    // The new row is found by the second ticket's Company together with the edited column on the
    // page used.
    RecordSet rs = db->select(QStringLiteral("SELECT ID FROM Customers WHERE Company = 'Company 2' AND %1 = 'Mine'")
                                  .arg(c.page == 5 ? QStringLiteral("tracking") : QStringLiteral("City")));
    ASSERT_FALSE(rs.isEOF()) << "the edits were not stored";
    const qint64 newId = rs.idxField(1).integerValue();
    // The new row must get an ID greater than 3.
    EXPECT_GT(newId, 3);
    if (c.pageAfter < 0) {
        EXPECT_EQ(w, nullptr);
        return;
    }
    EXPECT_EQ(page(), c.pageAfter);
    if (!c.movesOn) {
        EXPECT_EQ(w->loadedId(), newId);
        EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), QString::number(newId));
        EXPECT_FALSE(w->recordModified());
    }
    // The list shows the file's tickets: the new one, not the deleted one.
    ASSERT_TRUE(w->ticketFeed()->waitForAnswer(10000));
    EXPECT_EQ(rowOf(id), -1);
    EXPECT_GE(rowOf(newId), 0);
    // Three rows in the list: the two left and the new one.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 3);
}

TEST_P(EveryWay, ATicketDeletedElsewhereLosesItsEditsWhenTheyAreDiscardedAndTheWayGoesOn)
{
    const WayCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    type(c.page == 5 ? "tracking" : "CustomerCity", QStringLiteral("Mine"));
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));
    const qint64 version = dataVersion();

    // Alternative is the answer labelled "Discard Changes".
    Dialogs::setNextAnswer(Dialogs::Answer::Alternative); // "Discard Changes"
    go(c.way);
    EXPECT_EQ(messages(), QStringList{kMissing});
    EXPECT_EQ(dataVersion(), version) << "the program wrote to the file";
    // Only two rows remain: the deleted ticket is not written back.
    EXPECT_EQ(ticketCount(), 2);
    if (c.pageAfter < 0) {
        EXPECT_EQ(w, nullptr);
        return;
    }
    EXPECT_EQ(page(), c.pageAfter);
    EXPECT_FALSE(w->recordModified());
    // Both fields are checked, since the edit was made in one or the other depending on the page.
    EXPECT_NE(ctl<QLineEdit>(w, "CustomerCity")->text(), "Mine");
    EXPECT_NE(ctl<QLineEdit>(w, "tracking")->text(), "Mine");
    if (c.movesOn) {
        EXPECT_NE(w->loadedId(), id);
    } else {
        // The ticket is gone: nothing is shown in its place.
        EXPECT_EQ(w->recordState(), MainWindow::RecordState::None);
        EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "");
    }
    // The list is checked only after the feed answered, and must no longer hold the deleted ID.
    ASSERT_TRUE(w->ticketFeed()->waitForAnswer(10000));
    EXPECT_EQ(rowOf(id), -1);
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 2);
}

TEST_P(EveryWay, ATicketDeletedElsewhereKeepsItsEditsOnScreenOnEscape)
{
    const WayCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    type(c.page == 5 ? "tracking" : "CustomerCity", QStringLiteral("Mine"));
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));

    // Cancel here stands for Escape: neither save nor discard.
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel); // Escape
    go(c.way);
    EXPECT_EQ(messages(), QStringList{kMissing});
    // Two rows: nothing was written, so the deleted ticket stays deleted.
    EXPECT_EQ(ticketCount(), 2);
    // Nothing more happened: the window, its page and the edits stay.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(page(), c.page);
    EXPECT_EQ(w->loadedId(), id);
    EXPECT_EQ(ctl<QLineEdit>(w, c.page == 5 ? "tracking" : "CustomerCity")->text(), "Mine");
    EXPECT_TRUE(w->recordModified());

    // The user is not held there: the same way asks again, and goes on once answered.
    Dialogs::resetRecord();
    // The second time the edits are discarded, so the way goes on.
    Dialogs::setNextAnswer(Dialogs::Answer::Alternative);
    go(c.way);
    EXPECT_EQ(messages(), QStringList{kMissing});
    if (c.pageAfter < 0) {
        EXPECT_EQ(w, nullptr);
    } else {
        EXPECT_EQ(page(), c.pageAfter);
    }
}

// Test names take the row's name, giving names such as
// Ways/EveryWay.KeepStoredWritesNothingAndShowsTheStoredTicket/NextArrow.
INSTANTIATE_TEST_SUITE_P(Ways, EveryWay, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });
// Same naming for the eight ways out returned by waysOut().
INSTANTIATE_TEST_SUITE_P(Ways, EveryWayOut, ::testing::ValuesIn(waysOut()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- more

TEST_F(AnotherProgram, SaveTicketWithoutEditsAsksTooAndKeepStoredShowsTheStoredRow)
{
    // No edits are made. Unlike leaving, the Save Ticket button still asks when the row changed
    // elsewhere.
    const qint64 id = showSecondTicket(1);
    writeElsewhere(id, "prioritymenu", 3);
    const qint64 version = dataVersion();
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{kChangedElsewhere});
    // Keep Stored wrote nothing, and the combo box shows the value 3 written by the other program.
    EXPECT_EQ(dataVersion(), version);
    EXPECT_EQ(ctl<QComboBox>(w, "prioritymenu")->currentIndex(), 3);
    EXPECT_EQ(page(), 1);
    // Now it saves as any unchanged row does.
    Dialogs::resetRecord();
    // The shown ticket now matches the stored row, so the save goes through without asking and
    // returns to page 0.
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(page(), 0);
}

// ---------------------------------------------------------------- every edit counts

// Since a ticket left unedited is not written, every way the user edits must count as
// an edit: each of these is written by the next arrow, and by "Save Mine".
struct EditCase {
    // One way of editing a ticket, with the column that edit must reach.
    const char* name;
    int page;                                // where the edit is made
    // Performs the edit on the window the test opened.
    std::function<void(MainWindow*)> edit;
    const char* column;
    // A function rather than a string, so values such as today's date or the grid text are built
    // when the check runs.
    std::function<QString()> expected;       // the column's stored text afterwards
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Focus, then Down, moves the combo box to its next item from the keyboard. The cases expect that
// item to be stored as "1".
void chooseNextItem(QComboBox* popup)
{
    popup->setFocus();
    QTest::keyClick(popup, Qt::Key_Down);
}

// Each row's edit starts from an unedited ticket shown on the row's page.
const EditCase kEdits[] = {
    {"TypedKeys", 1,
     [](MainWindow* w) { QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCity"), QStringLiteral("Bern")); }, "City",
     [] { return QStringLiteral("Bern"); }},
    {"TypedDescription", 1,
     [](MainWindow* w) {
         // The cursor goes to the start so the typed text comes before the existing "Job 2",
         // giving "More Job 2".
         ctl<TextArea>(w, "jobdescription")->moveCursor(QTextCursor::Start);
         QTest::keyClicks(ctl<TextArea>(w, "jobdescription"), QStringLiteral("More "));
     },
     "jobdescription", [] { return QStringLiteral("More Job 2"); }},
    {"PopupChoice", 1, [](MainWindow* w) { chooseNextItem(ctl<QComboBox>(w, "jobstatus")); }, "jobstatus",
     [] { return QStringLiteral("1"); }},
    {"ShippingPopupChoice", 5, [](MainWindow* w) { chooseNextItem(ctl<QComboBox>(w, "shippedvia")); },
     "shippedvia", [] { return QStringLiteral("1"); }},
    {"GridCell", 3,
     [](MainWindow* w) { typeIntoCell(ctl<ListBox>(w, "supplieslist"), 0, 0, QStringLiteral("Glue")); },
     "supplieslist", [] {
         // The expected text is built with GridText::write, the same way the grid column is
         // stored, from the typed cell plus its computed total.
         GridCells cells(GridKind::Supplies);
         cells.setCell(0, 0, QStringLiteral("Glue"));
         cells.setCell(0, 3, QStringLiteral("0.00")); // the line's total, computed as it is typed
         return GridText::write(cells);
     }},
    {"DateButton", 1, [](MainWindow* w) { QTest::mouseClick(ctl<QPushButton>(w, "PushButton1"), Qt::LeftButton); },
     "receiveddate", [] { return shortDate(); }},
    {"CheckBox", 2, [](MainWindow* w) { QTest::mouseClick(ctl<QCheckBox>(w, "taxshipping"), Qt::LeftButton); },
     "taxshipping", [] { return QStringLiteral("1"); }},
    {"ClearContents", 1,
     [](MainWindow* w) {
         // The first click opens the clear window, and its PushButton1 confirms, leaving Company
         // empty.
         QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer1"), Qt::LeftButton);
         QTest::mouseClick(ctl<QPushButton>(clearwindow::existing(), "PushButton1"), Qt::LeftButton);
     },
     "Company", [] { return QString(); }},
    {"PickedCustomer", 1,
     [](MainWindow* w) {
         // The contact is given to the ticket on screen through TicketOnScreen::current(), so the
         // window pointer is not needed.
         CustomerContact c;
         c.Company = QStringLiteral("Picked Co");
         TicketOnScreen::current()->showContact(c);
         Q_UNUSED(w);
     },
     "Company", [] { return QStringLiteral("Picked Co"); }},
};

class EveryEdit : public AnotherProgram, public ::testing::WithParamInterface<EditCase> {
protected:
    // Deletes any clear window the ClearContents case left open, before the base teardown runs.
    void TearDown() override
    {
        delete clearwindow::existing();
        AnotherProgram::TearDown();
    }
};

TEST_P(EveryEdit, IsWrittenWhenTheTicketIsLeft)
{
    const EditCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    // The ticket starts unmodified, so it is the edit alone that must make it count as modified.
    ASSERT_FALSE(w->recordModified());
    c.edit(w);
    EXPECT_TRUE(w->recordModified());
    // The next record is a way out, so the edit must be written without a question.
    menu("GotoNextRecord");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(columnOf(id, QString::fromLatin1(c.column)).toStdString(), c.expected().toStdString());
    // The selection moves from the second ticket to the third.
    EXPECT_EQ(selected(), 2);
}

TEST_P(EveryEdit, IsWhatSaveMineWrites)
{
    const EditCase& c = GetParam();
    const qint64 id = showSecondTicket(c.page);
    c.edit(w);
    // A column none of the edits touch is changed elsewhere, so the question is asked.
    writeElsewhere(id, "shipcomments", QStringLiteral("Written elsewhere"));
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    menu("GotoNextRecord");
    EXPECT_EQ(messages(), QStringList{kChangedElsewhere});
    EXPECT_EQ(columnOf(id, QString::fromLatin1(c.column)).toStdString(), c.expected().toStdString());
    // Save Mine writes the row as shown, which puts shipcomments back to empty.
    EXPECT_EQ(columnOf(id, QStringLiteral("shipcomments")), "");
}

// Test names take the edit's name, e.g. Edits/EveryEdit.IsWrittenWhenTheTicketIsLeft/GridCell.
INSTANTIATE_TEST_SUITE_P(Edits, EveryEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- more

TEST_F(AnotherProgram, ATicketDeletedElsewhereIsNotWrittenBack)
{
    const qint64 id = showSecondTicket(1);
    type("CustomerCity", QStringLiteral("Mine"));
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));
    // Cancel keeps the edits on screen and writes nothing.
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel); // stays on the ticket
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"The ticket could not be saved because it no longer exists."});
    // The deleted row is not written back, leaving two tickets.
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCity")->text(), "Mine");
}

TEST_F(AnotherProgram, ANewTicketIsSavedAsBeforeAndItsRowWatchedFromThen)
{
    addTickets(1);
    openWindow();
    // A ticket created after the window opened has no stored row to compare with, so its first
    // save must not ask.
    menu("FileNewTicket");
    type("CustomerCompany", QStringLiteral("Fresh"));
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    // The ID the first save gave the new row.
    const qint64 id = w->loadedId();
    ASSERT_EQ(columnOf(id, QStringLiteral("Company")), "Fresh");
    // Once saved, another program's change of it is seen by the next save.
    writeElsewhere(id, "Company", QStringLiteral("Renamed elsewhere"));
    // The save returned to another page, so the record page is shown again before the next edit.
    showPage(1);
    type("CustomerCity", QStringLiteral("Mine"));
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{kChangedElsewhere});
    // Keep Stored leaves the other program's Company and writes neither the edit nor anything
    // else.
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "Renamed elsewhere");
    EXPECT_EQ(columnOf(id, QStringLiteral("City")), "");
}

} // namespace
} // namespace wc::test
