// The ticket records in the main window, driven through its controls on a real
// database file: the list and its search, loading, saving, new, clear and delete.
#include "test_tickets_support.h"

#include "app/Pictures.h"
#include "platform/Canvas.h"
#include "tickets/ClearWindow.h"
#include "tickets/DeleteWindow.h"

#include <QPointer>
#include <QPushButton>

#include <set>

namespace wc::test {
namespace {

// Exact texts the tests expect to find in messages(). kConfirmDelete is the question asked before
// a delete, whatever the answer.
const char* const kNoSelectionDelete = "You must have a record selected in order to delete it.";
const char* const kConfirmDelete = "Are you sure you want to delete the selected workcard?";
const char* const kMissing = "The ticket could not be saved because it no longer exists.";

// ---------------------------------------------------------------- list and search

struct SearchCase {
    const char* name;
    // Index into CustomerSearchBy. The tests use 0 for company, 1 for last name, and 2 to 6 for
    // city, state, postal code, description and shipping comments.
    int item;         // index of the search-by pop-up
    const char* text; // typed into the search field
    // A set, because the test does not check the order of the list.
    std::set<QString> companies;
};

// Lets gtest print the case name in failure output instead of the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Search : public TicketWindowTest, public ::testing::WithParamInterface<SearchCase> {
protected:
    // Inserts eight tickets through TicketStore. Company, last name, city, state, postal code, job
    // description and shipping comments are set; every other column keeps its Ticket default.
    void addSearchTickets()
    {
        struct Row {
            const char* company;
            const char* last;
            const char* city;
            const char* state;
            const char* postal;
            const char* description;
            const char* comments;
        };
        // The rows are chosen against the cases. "1000 Lakes" matches "100%" and "AxB Corp"
        // matches "a_b" only if % and _ act as wildcards. The last name "Three   Blanks" is the
        // one match for three blanks. Every postal code holds a 0, so searching "0" lists all
        // eight. Some rows leave State or comments empty.
        const Row rows[] = {
            {"Smith Co", "Smith", "Springfield", "IL", "62701", "Flyers", "fragile"},
            {"Smithers Inc", "SMITHERS", "Riverton", "WY", "82501", "Posters", ""},
            {"Goldsmith Ltd", "Goldsmith", "Springvale", "ME", "04083", "Business cards", "Leave at door"},
            {"O'Brien & Sons", "O'Brien", "Boston", "MA", "02108", "Brochures", "FRAGILE glass"},
            {"100% Cotton", "Three   Blanks", "Austin", "TX", "73301", "Shirts", ""},
            {"1000 Lakes", "Virtanen", "Helsinki", "", "00100", "Maps", ""},
            {"A_B Ltd", "Underscore", "Paris", "", "75001", "Signs", ""},
            {"AxB Corp", "Letters", "Lyon", "", "69001", "Banners", ""},
        };
        for (const Row& r : rows) {
            Ticket t;
            t.Company = QString::fromUtf8(r.company);
            t.LastName = QString::fromUtf8(r.last);
            t.City = QString::fromUtf8(r.city);
            t.State = QString::fromUtf8(r.state);
            t.PostalCode = QString::fromUtf8(r.postal);
            t.jobdescription = QString::fromUtf8(r.description);
            t.shipcomments = QString::fromUtf8(r.comments);
            insertTicket(t);
        }
    }
};

// For each case, the test picks the search field by index, types the text into CustomerSearchFor,
// and compares the companies in list column 3 with the expected set.
TEST_P(Search, TypingNarrowsTheListByTheChosenField)
{
    const SearchCase& c = GetParam();
    addSearchTickets();
    openWindow();
    // All eight rows are listed before anything is typed, so any shorter list afterwards comes
    // from the search.
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 8);
    ctl<QComboBox>(w, "CustomerSearchBy")->setCurrentIndex(c.item);
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QString::fromUtf8(c.text));

    const QStringList shown = listColumn(3);
    EXPECT_EQ(std::set<QString>(shown.begin(), shown.end()), c.companies)
        << shown.join(QLatin1Char('|')).toStdString();
    // A search leaves no row selected, shows no message and changes no stored row.
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ticketCount(), 8);
    // The close icon's picture is checked only when text was typed. The EmptyListsAll case types
    // nothing.
    if (*c.text) {
        EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), joborder());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Items, Search, ::testing::Values(
    SearchCase{"EmptyListsAll", 0, "", {"Smith Co", "Smithers Inc", "Goldsmith Ltd", "O'Brien & Sons", "100% Cotton",
                                        "1000 Lakes", "A_B Ltd", "AxB Corp"}},
    SearchCase{"CompanyContains", 0, "smith", {"Smith Co", "Smithers Inc", "Goldsmith Ltd"}},
    SearchCase{"LastNameAnyCase", 1, "smith", {"Smith Co", "Smithers Inc", "Goldsmith Ltd"}},
    SearchCase{"LastNameWithQuote", 1, "o'brien", {"O'Brien & Sons"}},
    SearchCase{"CompanyWithQuoteAndAmpersand", 0, "'brien &", {"O'Brien & Sons"}},
    SearchCase{"PercentIsAWildcard", 0, "100%", {"100% Cotton", "1000 Lakes"}},
    SearchCase{"UnderscoreIsAWildcard", 0, "a_b", {"A_B Ltd", "AxB Corp"}},
    SearchCase{"BlanksAreText", 1, "   ", {"100% Cotton"}},
    SearchCase{"City", 2, "spring", {"Smith Co", "Goldsmith Ltd"}},
    SearchCase{"State", 3, "il", {"Smith Co"}},
    SearchCase{"PostalCode", 4, "0", {"Smithers Inc", "Goldsmith Ltd", "O'Brien & Sons", "1000 Lakes", "100% Cotton",
                                      "A_B Ltd", "AxB Corp", "Smith Co"}},
    SearchCase{"PostalCodeDigits", 4, "001", {"1000 Lakes", "A_B Ltd", "AxB Corp"}},
    SearchCase{"Description", 5, "CARD", {"Goldsmith Ltd"}},
    SearchCase{"ShippingComments", 6, "fragile", {"Smith Co", "O'Brien & Sons"}},
    SearchCase{"InjectionFindsNothing", 0, "' OR 1=1 --", {}},
    SearchCase{"NoMatch", 1, "zzz", {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TicketWindowTest, ListShowsTheEightCellsWithTheZeroFilledId)
{
    // IDs of two to six digits, inserted directly with SQL. The list pads to five digits with
    // zeros, as in "00007", and shows 123456 as it is.
    for (const qint64 id : {7, 42, 12345, 123456}) {
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO Customers (ID, FirstName, LastName, Company, receiveddate, "
                                               "duedate, shippeddate, jobdescription, Email) "
                                               "VALUES (?, 'F', 'L', ?, 'r', 'd', 's', 'job', 'e@x')"),
                                {id, QStringLiteral("C%1").arg(id)}));
    }
    openWindow();
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 4);
    // listColumn sorts as text, so "123456" comes after "12345".
    EXPECT_EQ(listColumn(0), (QStringList{"00007", "00042", "12345", "123456"}));
    const int row = rowOf(42);
    // The eight list cells are the ID, first name, last name, company, the received, due and
    // shipped dates, and the job description. Email is stored but not listed.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->rowCells(row),
              (QStringList{"00042", "F", "L", "C42", "r", "d", "s", "job"}));
    select(row);
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "42");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber1")->text(), "42");
    // The caption combines the ID (42) with the number of listed tickets (4).
    EXPECT_EQ(ctl<QLabel>(w, "ticketviewnum")->text(), "Ticket 42 of 4");
    EXPECT_EQ(page(), 0); // loading shows no page
}

TEST_F(TicketWindowTest, ChangingTheSearchFieldRerunsTheSearchAndClearingShowsAll)
{
    // "Alpha" is the company of one ticket and sits in another field of the second, so the same
    // typed text lists a different ticket for each search field.
    addTicket({QStringLiteral("Alpha"), QString(), QStringLiteral("Zed"), QString()});
    addTicket({QStringLiteral("Zeta"), QString(), QStringLiteral("Alpha"), QString()});
    openWindow();
    ctl<QComboBox>(w, "CustomerSearchBy")->setCurrentIndex(0);
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("alpha"));
    EXPECT_EQ(listColumn(3), QStringList{"Alpha"});
    // Changing the search field reruns the search on the text already typed: searched by last
    // name, "alpha" now lists Zeta.
    ctl<QComboBox>(w, "CustomerSearchBy")->setCurrentIndex(1); // Last Name
    EXPECT_EQ(listColumn(3), QStringList{"Zeta"});
    // Deleting the text letter by letter ends with every ticket.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(ctl<MaskedEdit>(w, "CustomerSearchFor"), Qt::Key_Backspace);
    // Five backspaces remove the five letters of "alpha". With the field empty, both tickets are
    // listed again.
    EXPECT_EQ(listColumn(3), (QStringList{"Alpha", "Zeta"}));
    EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), joborder());

    // The clear icon empties the field and shows every ticket with the normal bar.
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("zeta"));
    // The search is still by last name, where "zeta" matches nothing, so the list is empty before
    // the clear icon is clicked.
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 0);
    // The bar is put in its focus picture first, so the check below shows that the click restored
    // searchbar().
    ctl<Canvas>(w, "searchcanvas")->setBackdrop(searchbarfocus());
    QTest::mouseClick(ctl<Canvas>(w, "closecanvas"), Qt::LeftButton);
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerSearchFor")->text(), "");
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 2);
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->backdrop(), searchbar());
    EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), nullptr);
}

// Focus in the search field shows the focus bar and the close icon. When focus moves to the list,
// the plain bar returns and the close icon's picture is removed.
TEST_F(TicketWindowTest, SearchBarPicturesFollowTheFocus)
{
    openWindow();
    ctl<MaskedEdit>(w, "CustomerSearchFor")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->backdrop(), searchbarfocus());
    EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), joborder());
    ctl<ListBox>(w, "CustomersList")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->backdrop(), searchbar());
    EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), nullptr);
}

TEST_F(TicketWindowTest, AFailedListKeepsTheRowsItHadAndReports)
{
    addTickets(2);
    openWindow();
    // Renaming the table after the list is filled makes the next search query fail.
    ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE Customers RENAME TO Gone")));
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("c"));
    // The failed search leaves the two rows that were listed before.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 2);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: ")))
        << messages().first().toStdString();
    // No transaction is left open after the failure.
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(TicketWindowTest, DoubleClickOpensTheGeneralPageOfTheRowsTicket)
{
    addTickets(3);
    openWindow();
    // The cell at row 1, column 2, on the second listed row.
    const QRect r = ctl<ListBox>(w, "CustomersList")->visualRect(ctl<ListBox>(w, "CustomersList")->model()->index(1, 2));
    QTest::mouseDClick(ctl<ListBox>(w, "CustomersList")->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(page(), 1);
    // databasenumber() equals the clicked row, 1, and the row's ticket, "Company 2", is loaded.
    EXPECT_EQ(w->databasenumber(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 2");
}

// ---------------------------------------------------------------- loading

TEST_F(TicketWindowTest, SelectingARowLoadsEveryFieldAndGrid)
{
    // Two other tickets make the list count three, which the caption checked below shows.
    addTickets(2);
    const Ticket stored = sampleTicket();
    const qint64 id = insertTicket(stored);
    openWindow();
    selectTicket(id);

    Ticket expected = stored;
    expected.ID = id;
    const Ticket shown = shownTicket(w);
    // The whole-ticket comparison covers every control that shownTicket reads. The checks below
    // single out a few values.
    EXPECT_EQ(shown, expected);
    // Field by field, where a difference would be hard to read from the whole.
    EXPECT_EQ(shown.Company, expected.Company);
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 4), "59.97");
    // Row 49 is the last of the 50 grid rows, so the whole stored invoice reached the grid.
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(49, 0), "last line");
    EXPECT_EQ(ctl<ListBox>(w, "supplieslist")->cell(1, 0), "Ink");
    EXPECT_EQ(ctl<ListBox>(w, "servicelist")->cell(0, 1), "40.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "0.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "69.97");
    EXPECT_EQ(ctl<QComboBox>(w, "shippedvia")->currentText(), "Courier");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber1")->text(), QString::number(id));
    EXPECT_EQ(ctl<QLabel>(w, "ticketviewnum")->text(), QStringLiteral("Ticket %1 of 3").arg(id));
    EXPECT_TRUE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
    EXPECT_EQ(w->loadedId(), id);
    // Loading a ticket does not count as a change to the record.
    EXPECT_FALSE(w->recordModified());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TicketWindowTest, LoadingReplacesEverythingThePreviousTicketShowed)
{
    const qint64 full = insertTicket(sampleTicket());
    // A row as the exchange import leaves it: the amounts, rate and grids without value.
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO Customers (Company, prioritymenu, jobstatus, paymentstatus, "
                                           "shipmentstatus, shippedvia, paidby) VALUES ('Imported', 0, 0, 0, 0, 0, 0)")));
    // The imported row's ID, for selecting it by rowOf.
    const qint64 imported = db->lastInsertId();
    openWindow();
    selectTicket(full);
    // An edit left on the first ticket's record view before another ticket is selected.
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("unsaved edit"));
    selectTicket(imported);

    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Imported");
    // Every field the imported row leaves empty must come out empty. If it kept the first ticket's
    // value, a later save would store that value under the wrong ticket.
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerPhone")->text(), "");
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "");
    EXPECT_EQ(ctl<QLineEdit>(w, "taxratee")->text(), "");
    EXPECT_FALSE(ctl<QCheckBox>(w, "taxshipping")->isChecked());
    // With no stored sale status, the combo shows "Taxable".
    EXPECT_EQ(ctl<QComboBox>(w, "salestatus")->currentText(), "Taxable");
    for (ListBox* grid : {ctl<ListBox>(w, "invoicelist"), ctl<ListBox>(w, "supplieslist"), ctl<ListBox>(w, "servicelist")}) {
        // Grids without stored text still show 50 rows, each cell empty.
        ASSERT_EQ(grid->listCount(), 50);
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                EXPECT_EQ(grid->cell(r, c), "") << grid->objectName().toStdString() << " " << r << "," << c;
    }
    // The edit of the first ticket was saved before the other ticket took its place.
    EXPECT_EQ(columnOf(full, QStringLiteral("jobdescription")), "unsaved edit");
    selectTicket(full);
    // Selecting the first ticket again shows the saved edit from the database.
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "unsaved edit");
}

TEST_F(TicketWindowTest, StoredLineTotalsShowAsStored)
{
    Ticket t;
    t.Company = QStringLiteral("Odd totals");
    // The line total 7.00 is not the 6 that its two other cells would give. The supplies total has
    // no lines behind it. Both must show as stored.
    GridCells inv(GridKind::Invoice);
    inv.setCell(0, 2, QStringLiteral("2"));
    inv.setCell(0, 3, QStringLiteral("3"));
    inv.setCell(0, 4, QStringLiteral("7.00")); // not 2 x 3
    t.invoice = GridText::write(inv);
    t.subtotal = QStringLiteral("7.00");
    t.taxrate = QStringLiteral("5");
    t.taxfield = QStringLiteral("0.35");
    t.grandtotal = QStringLiteral("7.35");
    t.suppliestotal = QStringLiteral("99.00"); // no supplies lines at all
    const qint64 id = insertTicket(t);
    openWindow();
    selectTicket(id);
    // Loading copies each stored text. Nothing is recomputed from the lines, the rate or the
    // subtotal.
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 4), "7.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), "7.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "suppliestotal")->text(), "99.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "0.35");
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "7.35");
}

TEST_F(TicketWindowTest, ClearedSelectionEmptiesAndLocksTheCustomerFields)
{
    addTickets(2);
    openWindow();
    select(1);
    // Setting the list index to -1 from code clears the selection.
    ctl<ListBox>(w, "CustomersList")->setListIndex(-1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "");
    // A cleared selection empties the customer fields and the ID label and disables their group
    // box.
    EXPECT_FALSE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "Job 2"); // the rest stays
    // With no row selected, the record view holds no ticket.
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::None);
    // A user click on empty space does not take the selection away.
    select(0);
    // The viewport rectangle. The click below lands 3 pixels above its bottom edge, under the two
    // rows.
    const QRect below = ctl<ListBox>(w, "CustomersList")->viewport()->rect();
    QTest::mouseClick(ctl<ListBox>(w, "CustomersList")->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(below.width() / 2, below.height() - 3));
    // The click on empty space keeps row 0 selected and its ticket loaded.
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");
}

TEST_F(TicketWindowTest, RowDeletedSinceTheListWasFilledLoadsNothing)
{
    addTickets(2);
    const qint64 id = insertTicket(sampleTicket());
    openWindow();
    // Ticket 1 is loaded first, so any of its data left on screen would show in the checks below.
    select(0);
    // The row is deleted after the list was filled, so selectTicket still finds it in the list.
    ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));
    selectTicket(id);
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::None);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "");
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), ""); // nothing of ticket 1 is left to save by mistake
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 0), "");
    // A ticket that is gone is not reported as an error.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TicketWindowTest, AFailedLoadIsReported)
{
    addTickets(2);
    openWindow();
    // Renaming the table makes the next load fail.
    ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE Customers RENAME TO Gone")));
    select(1);
    // Exactly one message: the database error from the load.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: ")));
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::None);
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "");
    // Unlike a cleared selection, a failed load leaves the customer group box enabled.
    EXPECT_TRUE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
}

// ---------------------------------------------------------------- saving

TEST_F(TicketWindowTest, SaveOfALoadedTicketUpdatesItsRowWithEveryColumn)
{
    addTickets(2);
    openWindow();
    select(1);
    // The ID of the ticket in row 1, read before the edit.
    const qint64 id = w->loadedId();
    // Page 1 is the general page, which holds the SaveCustomer button.
    showPage(1);
    Ticket edited = sampleTicket(QStringLiteral("edited"));
    // Every control now holds the "edited" sample, including all three grids and the amounts.
    putTicket(w, edited);
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);

    edited.ID = id;
    // The stored row matches the edited ticket in every column, under the same ID.
    EXPECT_EQ(storedTicket(id), edited);
    EXPECT_EQ(ticketCount(), 2);
    // The save returns to the list page, page 0.
    EXPECT_EQ(page(), 0);
    // The list was refreshed: it shows the new texts, and no row is selected.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(rowOf(id), 3), edited.Company);
    EXPECT_EQ(selected(), -1);
    // The record view still holds the ticket, unchanged since the save.
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
    EXPECT_EQ(w->loadedId(), id);
    EXPECT_FALSE(w->recordModified());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(TicketWindowTest, NewTicketIsInsertedOnceThenUpdated)
{
    addTickets(1);
    openWindow();
    // A loaded ticket is selected first, so the new ticket must not overwrite its row.
    select(0);
    menu("FileNewTicket");
    ASSERT_EQ(w->recordState(), MainWindow::RecordState::New);
    // Typed as keys, like a user, into the company field of the new ticket.
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), QStringLiteral("Brand New"));
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("first"));
    showPage(5);
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer1"), Qt::LeftButton); // the shipping page's button
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(page(), 0);
    // The new row, found by its company.
    RecordSet rs = db->select(QStringLiteral("SELECT ID FROM Customers WHERE Company = 'Brand New'"));
    ASSERT_FALSE(rs.isEOF());
    const qint64 id = rs.idxField(1).integerValue();
    // Both number labels show the new row's ID once it is saved.
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), QString::number(id));
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber1")->text(), QString::number(id));
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
    EXPECT_EQ(w->loadedId(), id);
    // The refreshed list includes the new row.
    EXPECT_GE(rowOf(id), 0);

    // The second save rewrites the same row.
    showPage(1);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("second"));
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 2);
    // The count stays 2 and the same ID now holds the second text, so the second save updated the
    // row instead of inserting another.
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), "second");
}

TEST_F(TicketWindowTest, SaveWithNothingLoadedInsertsARow)
{
    openWindow();
    // Before any ticket is loaded, the ID label reads "n/a".
    ASSERT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "n/a");
    showPage(1);
    // saveticketmethod returns true when the row is written.
    EXPECT_TRUE(w->saveticketmethod());
    ASSERT_EQ(ticketCount(), 1);
    const qint64 id = w->loadedId();
    // An empty record view is stored as empty texts and empty grids of 50 rows.
    const Ticket t = storedTicket(id);
    EXPECT_EQ(t.Company, "");
    // The tax rate field is not empty in a fresh window: it holds "5", and the save stores that.
    EXPECT_EQ(t.taxrate, "5");
    // Empty grid text is 50 × (columns + 1) tabs, the same rule the New Ticket test checks: 50 × 6
    // = 300 for the invoice, 50 × 5 = 250 for supplies, and 50 × 3 = 150 for services.
    EXPECT_EQ(t.invoice, QString(300, QLatin1Char('\t')));
    EXPECT_EQ(t.supplieslist, QString(250, QLatin1Char('\t')));
    EXPECT_EQ(t.vendorlist, QString(150, QLatin1Char('\t')));
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), ""); // empty text, not NULL
    // No row has a NULL company, so the empty field was stored as empty text.
    RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company IS NULL"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
}

TEST_F(TicketWindowTest, SaveOfATicketDeletedMeanwhileWritesNothingAndKeepsTheEdits)
{
    addTickets(2);
    openWindow();
    select(0);
    const qint64 id = w->loadedId();
    showPage(1);
    // The loaded ticket's row is deleted behind the window's back.
    ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("edits of a ticket that is gone"));
    // Asked what to do with the edits, the user stays on the ticket (Escape).
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    // The one message is kMissing, and no row is inserted in place of the deleted one.
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kMissing)});
    EXPECT_EQ(ticketCount(), 1);
    // The window stays on the general page with the edits in place.
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "edits of a ticket that is gone");
    // Answered Cancel again, a direct call reports the save as failed.
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    EXPECT_FALSE(w->saveticketmethod());
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(TicketWindowTest, AFailedSaveIsReportedAndLeavesNothingBehind)
{
    addTickets(1);
    openWindow();
    // From here on, every write to the ticket rows fails with "saving is switched off".
    makeSavesFail();
    // One pass updates a loaded ticket and the other inserts a new ticket.
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "update" : "insert");
        // The message record is reset so that each pass's size check counts only its own messages.
        Dialogs::resetRecord();
        if (loaded)
            select(0);
        else
            w->newticketmethod(); // New Ticket itself would first try to save the edits left on screen
        showPage(1);
        ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("never stored"));
        EXPECT_FALSE(w->saveticketmethod());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: ")));
        // The database's own error text is part of the message.
        EXPECT_TRUE(messages().first().contains(QLatin1String("saving is switched off")));
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "never stored");
        EXPECT_EQ(ticketCount(), 1);
        // Ticket 1 keeps "Company 1", so the failed update wrote nothing.
        EXPECT_EQ(columnOf(1, QStringLiteral("Company")), "Company 1");
        EXPECT_FALSE(db->inTransaction());
    }
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::New); // a failed insert stays new
}

// One combination: the arrowchange value set before the save, the page shown at the save, the page
// expected after it, and whether the list is refreshed.
struct AfterSaveCase {
    int arrowchange;
    int page;
    int expectPage;
    bool refreshes;
};

// Names the case by arrowchange and page in gtest output.
void PrintTo(const AfterSaveCase& c, std::ostream* os) { *os << "arrowchange " << c.arrowchange << " page " << c.page; }

class AfterSave : public TicketWindowTest, public ::testing::WithParamInterface<AfterSaveCase> {};

TEST_P(AfterSave, RefreshAndPageFollowArrowchange)
{
    const AfterSaveCase& c = GetParam();
    addTickets(2);
    openWindow();
    // Row 1 is the second ticket, whose list row shows "Job 2".
    select(1);
    showPage(c.page);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("saved text"));
    // The value is set directly on the window before the save, which reads it.
    w->setArrowchange(c.arrowchange);
    EXPECT_TRUE(w->saveticketmethod());
    EXPECT_EQ(w->arrowchange(), c.arrowchange); // the save only reads it
    EXPECT_EQ(page(), c.expectPage);
    // The text is stored in every case. Only the page and the list differ.
    EXPECT_EQ(columnOf(w->loadedId(), QStringLiteral("jobdescription")), "saved text");
    // Column 7 is the job description. After a refresh the list shows the saved text and selects
    // no row; without one it still shows "Job 2" with row 1 selected.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(1, 7), c.refreshes ? "saved text" : "Job 2");
    EXPECT_EQ(selected(), c.refreshes ? -1 : 1);
}

// With arrowchange 1, the save refreshes the list; it returns to page 0 from pages 1 and 5 but
// stays on page 2. With arrowchange 0, it stays on the page and leaves the list alone.
INSTANTIATE_TEST_SUITE_P(Pages, AfterSave,
                         ::testing::Values(AfterSaveCase{1, 1, 0, true}, AfterSaveCase{1, 5, 0, true},
                                           AfterSaveCase{1, 2, 2, true}, AfterSaveCase{1, 0, 0, true},
                                           AfterSaveCase{0, 1, 1, false}, AfterSaveCase{0, 5, 5, false}));

// ---------------------------------------------------------------- new

TEST_F(TicketWindowTest, NewTicketEmptiesTheRecordViewAndWritesNothing)
{
    const qint64 id = insertTicket(sampleTicket());
    openWindow();
    selectTicket(id);
    const QString oldJob = ctl<TextArea>(w, "jobdescription")->text();
    // The hidden "New" button runs the method itself (the menu command adds the job
    // and shipping fields).
    ctl<QPushButton>(w, "NewCustomer")->click();

    // New Ticket opens the general page, page 1.
    EXPECT_EQ(page(), 1);
    // Focus goes to the company field, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(w, "CustomerCompany"));
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "");
    // The ID label is blanked, while StatCustomerNumber1 still shows the old ticket's ID.
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber1")->text(), QString::number(id));
    // Each customer field and the subtotal, shipping, supplies and services amounts are empty.
    for (QLineEdit* e : {ctl<QLineEdit>(w, "CustomerCompany"), ctl<QLineEdit>(w, "CustomerFirst"), ctl<QLineEdit>(w, "CustomerLast"), static_cast<QLineEdit*>(ctl<MaskedEdit>(w, "CustomerPhone")),
                         static_cast<QLineEdit*>(ctl<MaskedEdit>(w, "CustomerFax")), ctl<QLineEdit>(w, "CustomerEmail"), ctl<QLineEdit>(w, "CustomerAddress"),
                         ctl<QLineEdit>(w, "CustomerCity"), ctl<QLineEdit>(w, "CustomerState"), ctl<QLineEdit>(w, "CustomerPostalCode"), ctl<QLineEdit>(w, "subtotall"),
                         ctl<QLineEdit>(w, "shippingcharges"), ctl<QLineEdit>(w, "suppliestotal"), ctl<QLineEdit>(w, "servicestotal")})
        EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
    // The computed tax and grand total show 0.00, not empty text.
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "0.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "0.00");
    for (ListBox* grid : {ctl<ListBox>(w, "invoicelist"), ctl<ListBox>(w, "supplieslist"), ctl<ListBox>(w, "servicelist")}) {
        EXPECT_EQ(grid->listCount(), 50);
        // Each empty grid writes 50 × (columns + 1) tabs, the same text a save of an empty view
        // stores.
        EXPECT_EQ(GridText::write(gridCells(grid, grid->columnCount())),
                  QString(50 * (grid->columnCount() + 1), QLatin1Char('\t')))
            << grid->objectName().toStdString();
    }
    // The job fields are the commands' to blank; the tax rate and the tax-shipping box
    // carry over, while a new sale starts taxable.
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), oldJob);
    EXPECT_EQ(ctl<QLineEdit>(w, "taxratee")->text(), "5");
    EXPECT_EQ(ctl<QComboBox>(w, "salestatus")->currentIndex(), 0);
    EXPECT_TRUE(ctl<QCheckBox>(w, "taxshipping")->isChecked());
    EXPECT_TRUE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
    // The old ticket's row stays selected in the list, although the record view is new.
    EXPECT_EQ(selected(), rowOf(id));
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::New);
    // A new ticket has no loaded ID; 0 stands for none.
    EXPECT_EQ(w->loadedId(), 0);
    EXPECT_FALSE(w->recordModified());
    // Nothing is written until the ticket is saved.
    EXPECT_EQ(ticketCount(), 1);
}

TEST_F(TicketWindowTest, NewTicketUnlocksTheCustomerFieldsWithoutASelection)
{
    addTickets(1);
    openWindow();
    select(0);
    // The selection is cleared, which disables the customer group box.
    ctl<ListBox>(w, "CustomersList")->setListIndex(-1);
    ASSERT_FALSE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
    // Called directly, newticketmethod enables the group box again without selecting a row.
    w->newticketmethod();
    EXPECT_TRUE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
    EXPECT_EQ(selected(), -1);
}

// ---------------------------------------------------------------- clear

class ClearContents : public TicketWindowTest {
protected:
    // Deletes any clear window still open before the base class tears the fixture down.
    void TearDown() override
    {
        delete clearwindow::existing();
        TicketWindowTest::TearDown();
    }
};

TEST_F(ClearContents, WindowLooksAsDesignedAndIsOneInstance)
{
    openWindow();
    showPage(1);
    // The general page's DeleteCustomer1 button opens the Clear Contents window.
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer1"), Qt::LeftButton);
    clearwindow* c = clearwindow::existing();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->windowTitle(), "Clear Contents");
    EXPECT_EQ(c->size(), QSize(580, 110));
    EXPECT_EQ(ctl<QPushButton>(c, "PushButton1")->text(), "OK");
    EXPECT_EQ(ctl<QPushButton>(c, "PushButton2")->text(), "Cancel");
    // OK sits to the right of Cancel.
    EXPECT_GT(ctl<QPushButton>(c, "PushButton1")->x(), ctl<QPushButton>(c, "PushButton2")->x()); // OK on the right
    // Cancel is the default button, so Return cancels.
    EXPECT_TRUE(ctl<QPushButton>(c, "PushButton2")->isDefault());
    EXPECT_FALSE(ctl<QPushButton>(c, "PushButton1")->isDefault());
    EXPECT_EQ(ctl<QLabel>(c, "StaticText1")->text(),
              "Are you sure you want to clear the contents of this record? This action is undoable.");
    EXPECT_NE(c->findChild<QPushButton*>(QStringLiteral("PushButton1")), nullptr);
    // The shipping page's button shows the same window.
    showPage(5);
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer11"), Qt::LeftButton);
    // A second click reuses the same window instead of making another.
    EXPECT_EQ(clearwindow::existing(), c);
    // Its close box discards it; the next use makes a new one.
    QPointer<clearwindow> guard(c);
    c->close();
    // Runs the deferred deletions that are pending, so a deleteLater queued by the close takes
    // effect before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer11"), Qt::LeftButton);
    // After the window was discarded, the button makes and shows a new one.
    EXPECT_NE(clearwindow::existing(), nullptr);
    EXPECT_TRUE(clearwindow::existing()->isVisible());
}

TEST_F(ClearContents, OkClearsTheTextsAndChoicesAndTheSaveRewritesTheSameRow)
{
    const qint64 id = insertTicket(sampleTicket());
    openWindow();
    selectTicket(id);
    showPage(5);
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer11"), Qt::LeftButton);
    // OK in the Clear Contents window.
    QTest::mouseClick(ctl<QPushButton>(clearwindow::existing(), "PushButton1"), Qt::LeftButton);
    // The window hides after OK.
    EXPECT_FALSE(clearwindow::existing()->isVisible());

    Ticket expected = sampleTicket();
    expected.ID = id;
    // The expected view: the sample with its contact emptied, its job, date and shipping texts
    // cleared, and each combo back at index 0.
    expected.setContact(CustomerContact{});
    for (QString* s : {&expected.jobdescription, &expected.itemID, &expected.receiveddate, &expected.duedate,
                       &expected.shippeddate, &expected.tracking, &expected.shipcost2, &expected.shipcomments})
        s->clear();
    expected.prioritymenu = expected.jobstatus = expected.paymentstatus = expected.paidby = 0;
    expected.shipmentstatus = expected.shippedvia = 0;
    EXPECT_EQ(shownTicket(w), expected); // invoice, supplies, services and ID as they were
    EXPECT_EQ(ticketCount(), 1);
    EXPECT_EQ(storedTicket(id).Company, sampleTicket().Company); // nothing written yet

    // Saving from the shipping page writes the cleared view over the same row.
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer1"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 1);
    // The count is still 1 and the row equals the cleared view, so the save updated the row and
    // did not insert one.
    EXPECT_EQ(storedTicket(id), expected);
}

TEST_F(ClearContents, CancelReturnAndCloseChangeNothing)
{
    const qint64 id = insertTicket(sampleTicket());
    openWindow();
    selectTicket(id);
    // The view before any of the three closings, for comparing after each.
    const Ticket before = shownTicket(w);
    showPage(1);

    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer1"), Qt::LeftButton);
    // Cancel hides the window and leaves every control as it was.
    QTest::mouseClick(ctl<QPushButton>(clearwindow::existing(), "PushButton2"), Qt::LeftButton);
    EXPECT_FALSE(clearwindow::existing()->isVisible());
    EXPECT_EQ(shownTicket(w), before);

    // Return presses Cancel, the default button.
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer1"), Qt::LeftButton);
    clearwindow* c = clearwindow::existing();
    // Return goes to the window, which presses its default Cancel button.
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(shownTicket(w), before);

    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer1"), Qt::LeftButton);
    // Closing the window by its close box changes nothing either.
    clearwindow::existing()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTicket(w), before);
    // No message is shown on any of the three ways out.
    EXPECT_TRUE(messages().isEmpty());
}

// ---------------------------------------------------------------- delete

class DeleteTicket : public TicketWindowTest {
protected:
    // Deletes any delete window still open before the base TearDown.
    void TearDown() override
    {
        delete deletewindow::existing();
        TicketWindowTest::TearDown();
    }

    // Two orders of the ticket with three line items each, and an order of another.
    void addOrders(qint64 victim, qint64 other)
    {
        // Each order row is inserted before its line items, which refer to it by OrderNumber.
        for (const auto& [order, customer] : {std::pair<int, qint64>{100, victim}, {101, victim}, {200, other}}) {
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO Orders (OrderNumber, CustomerID) VALUES (?, ?)"),
                                    {order, customer}));
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(db->execute(
                    QStringLiteral("INSERT INTO LineItems (OrderNumber, ProductName) VALUES (?, 'p')"), {order}));
        }
    }
};

TEST_F(DeleteTicket, ConfirmedDeleteRemovesTheTicketWithItsOrders)
{
    addTickets(2);
    const qint64 victim = insertTicket(sampleTicket());
    // Ticket 1, from addTickets, owns the order that must survive.
    addOrders(victim, 1);
    openWindow();
    selectTicket(victim);
    showPage(1);
    // No answer is set, and the question leads to the delete.
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer"), Qt::LeftButton);

    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kConfirmDelete)});
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(columnOf(victim, QStringLiteral("Company")), "<none>");
    // The other ticket's one order and its three line items are all that remain.
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(count("LineItems"), 3);
    EXPECT_EQ(page(), 0);
    // The caption shows no ticket once the deleted one is gone.
    EXPECT_EQ(ctl<QLabel>(w, "ticketviewnum")->text(), "No Ticket Selected");
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 2);
    EXPECT_EQ(rowOf(victim), -1);
    // The record view no longer shows the deleted ticket.
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::None);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "");
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "");
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 0), "");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber1")->text(), "");
    EXPECT_FALSE(db->inTransaction());
    // A save now stores a new, empty row rather than bringing the deleted one back.
    EXPECT_TRUE(w->saveticketmethod());
    EXPECT_EQ(ticketCount(), 3);
    // No row holds the deleted ticket's company, so the save did not restore it.
    RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company = ?"),
                              {sampleTicket().Company});
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
}

TEST_F(DeleteTicket, CancelledDeleteChangesNothing)
{
    addTickets(2);
    openWindow();
    select(1);
    showPage(5);
    // The next question is answered Cancel.
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    // The shipping page's delete button, DeleteCustomer12.
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer12"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kConfirmDelete)});
    EXPECT_EQ(ticketCount(), 2);
    // A cancelled delete leaves the page, the selection and the loaded ticket as they were.
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 2");
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
}

TEST_F(DeleteTicket, WithoutSelectionNothingIsAskedOrDeleted)
{
    addTickets(2);
    openWindow();
    // Both delete buttons are tried, each from its own page, with no row selected.
    for (QPushButton* button : {ctl<QPushButton>(w, "DeleteCustomer"), ctl<QPushButton>(w, "DeleteCustomer12")}) {
        Dialogs::resetRecord();
        // DeleteCustomer is on the general page, 1, and DeleteCustomer12 on the shipping page, 5.
        showPage(button == ctl<QPushButton>(w, "DeleteCustomer") ? 1 : 5);
        QTest::mouseClick(button, Qt::LeftButton);
        // Each button refuses with the no-selection text and asks no question.
        EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kNoSelectionDelete)});
    }
    Dialogs::resetRecord();
    // The menu command refuses in the same way.
    menu("FileDeleteTicket");
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kNoSelectionDelete)});
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(DeleteTicket, UnsavedNewTicketIsNotDeletedNorTheSelectedOne)
{
    addTickets(2);
    openWindow();
    select(0);
    // New Ticket while row 0 is still selected in the list.
    menu("FileNewTicket");
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), QStringLiteral("typed"));
    // The general page's Delete refuses for the unsaved new ticket, even though a list row is
    // selected.
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kNoSelectionDelete)});
    EXPECT_EQ(ticketCount(), 2);
    // The refusal leaves the page and the typed company in place.
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "typed");

    // From the list page the selected row is deleted, and the new ticket stays.
    showPage(0);
    Dialogs::resetRecord();
    // From the list page, deletemethod deletes the selected row, ticket 1.
    w->deletemethod();
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kConfirmDelete)});
    EXPECT_EQ(ticketCount(), 1);
    EXPECT_EQ(columnOf(1, QStringLiteral("Company")), "<none>");
    // The unsaved new ticket keeps its state and its typed text.
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::New);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "typed");
}

TEST_F(DeleteTicket, AFailureInTheMiddleRollsEverythingBack)
{
    addTickets(1);
    const qint64 victim = insertTicket(sampleTicket());
    addOrders(victim, 1);
    // The line items and orders go first; the ticket's own row then refuses.
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER nodelete BEFORE DELETE ON Customers "
                                           "BEGIN SELECT RAISE(ABORT, 'deleting is switched off'); END")));
    openWindow();
    selectTicket(victim);
    showPage(1);
    // The caption before the delete, to check that the failure leaves it as it was.
    const QString caption = ctl<QLabel>(w, "ticketviewnum")->text();
    QTest::mouseClick(ctl<QPushButton>(w, "DeleteCustomer"), Qt::LeftButton);

    // Two messages: the question, then the database error.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().at(0), kConfirmDelete);
    EXPECT_TRUE(messages().at(1).startsWith(QLatin1String("Database Error: ")));
    EXPECT_TRUE(messages().at(1).contains(QLatin1String("deleting is switched off")));
    // The failed delete leaves no transaction open.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(ticketCount(), 2);
    // All three orders and nine line items are back, so their deletes were rolled back with the
    // failed ticket delete.
    EXPECT_EQ(count("Orders"), 3);
    EXPECT_EQ(count("LineItems"), 9);
    EXPECT_EQ(page(), 1);
    // The page, the caption, the record state and the fields stay as they were before the delete.
    EXPECT_EQ(ctl<QLabel>(w, "ticketviewnum")->text(), caption);
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), sampleTicket().Company);
    // The database works on: the next save goes through.
    EXPECT_TRUE(w->saveticketmethod());
}

TEST_F(DeleteTicket, RefreshedListKeepsTheSearch)
{
    addTicket({QStringLiteral("Keep Alpha"), QString(), QString(), QString()});
    addTicket({QStringLiteral("Drop Alpha"), QString(), QString(), QString()});
    addTicket({QStringLiteral("Other"), QString(), QString(), QString()});
    openWindow();
    // Typing "alpha" leaves the two Alpha tickets in the list.
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("alpha"));
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 2);
    // The row showing "Drop Alpha" is picked by its text, since the test does not rely on list
    // order.
    select(ctl<ListBox>(w, "CustomersList")->cell(0, 3) == QLatin1String("Drop Alpha") ? 0 : 1);
    w->deletemethod();
    // The refreshed list still filters by "alpha", so "Other" stays hidden.
    EXPECT_EQ(listColumn(3), QStringList{"Keep Alpha"});
    EXPECT_EQ(ticketCount(), 2);
}

TEST_F(DeleteTicket, ConfirmDeleteWindowAsksAgainAndAlwaysHides)
{
    addTickets(2);
    openWindow();
    select(0);
    // Shows the confirm delete window for the selected row 0.
    w->showDeleteWindow();
    deletewindow* d = deletewindow::existing();
    ASSERT_NE(d, nullptr);
    // The fixture's confirmDeleteWindow() finds the same window.
    EXPECT_EQ(confirmDeleteWindow(), d);
    EXPECT_EQ(d->size(), QSize(522, 119));
    EXPECT_EQ(ctl<QLabel>(d, "StaticText1")->text(),
              "Do you wish to permanently delete these record(s)? This action is undoable. ");
    EXPECT_EQ(ctl<QLabel>(d, "StaticText2")->text(), "This may take a few moments depending on the number of records.");
    // OK sits to the right of Cancel.
    EXPECT_GT(ctl<QPushButton>(d, "PushButton1")->x(), ctl<QPushButton>(d, "PushButton2")->x());
    EXPECT_EQ(ctl<QPushButton>(d, "PushButton1")->text(), "OK");
    // Cancel is the default button, so Return cancels.
    EXPECT_TRUE(ctl<QPushButton>(d, "PushButton2")->isDefault());

    // Cancel: hidden, nothing asked.
    QTest::mouseClick(ctl<QPushButton>(d, "PushButton2"), Qt::LeftButton);
    // Cancel hides the window without asking anything.
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(messages().isEmpty());
    // Return presses Cancel.
    w->showDeleteWindow();
    // Return goes to the window, which presses its default Cancel button.
    QTest::keyClick(d, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    // No ticket was deleted by either Cancel.
    EXPECT_EQ(ticketCount(), 2);
    // OK, then "Cancel" in the question: hidden, nothing deleted.
    w->showDeleteWindow();
    // Showing the window again reuses the same instance.
    EXPECT_EQ(deletewindow::existing(), d);
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    QTest::mouseClick(ctl<QPushButton>(d, "PushButton1"), Qt::LeftButton);
    // OK hides the window before the question's answer is known.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kConfirmDelete)});
    EXPECT_EQ(ticketCount(), 2);
    // OK, then "Delete": the selected ticket goes.
    w->showDeleteWindow();
    // With no answer set, OK leads to the delete of row 0.
    QTest::mouseClick(ctl<QPushButton>(d, "PushButton1"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ticketCount(), 1);
    // Ticket 1, the row that was selected, is gone.
    EXPECT_EQ(columnOf(1, QStringLiteral("Company")), "<none>");
    // OK with no row selected: refused, and still hidden.
    Dialogs::resetRecord();
    // After the delete no row is selected, so OK has nothing to delete.
    w->showDeleteWindow();
    QTest::mouseClick(ctl<QPushButton>(d, "PushButton1"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(kNoSelectionDelete)});
    // The window hides even when the delete is refused.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ticketCount(), 1);
}

} // namespace
} // namespace wc::test
