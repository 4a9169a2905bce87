// The ticket list of the main window at work: keys typed ahead cost one refresh, the
// Save button changes the saved ticket's row only, nothing the user does waits for the
// list's copy of the tickets, and a ticket another program wrote is never hidden.
#include "test_tickets_support.h"

#include "TestEnv.h"
#include "tickets/TicketListFeed.h"

#include <QHeaderView>
#include <QPushButton>

namespace wc::test {
namespace {

TEST_F(TicketWindowTest, KeysTypedAheadCostOneRefresh)
{
    addTickets(12);
    openWindow();
    TicketListFeed* feed = w->ticketFeed();
    ctl<QComboBox>(w, "CustomerSearchBy")->setCurrentIndex(1);
    const int before = feed->refreshCount();
    ctl<QComboBox>(w, "CustomerSearchBy")->setCurrentIndex(0); // a change of choice refreshes at once
    const int afterChoice = feed->refreshCount();
    EXPECT_EQ(afterChoice, before + 1);
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("pany 1"));
    EXPECT_EQ(feed->refreshCount(), afterChoice); // put off until the keys are handled
    EXPECT_EQ(listColumn(3), (QStringList{"Company 1", "Company 10", "Company 11", "Company 12"}));
    EXPECT_EQ(feed->refreshCount(), afterChoice + 1);
    // Left alone, the refresh runs with the events.
    QTest::keyClick(ctl<MaskedEdit>(w, "CustomerSearchFor"), Qt::Key_1);
    QApplication::processEvents();
    EXPECT_EQ(feed->refreshCount(), afterChoice + 2);
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listModel()->rowCount(), 1);
}

TEST_F(TicketWindowTest, SaveButtonChangesTheSavedRowOnly)
{
    addTickets(6);
    openWindow();
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("company"));
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 6);
    int resets = 0;
    QObject::connect(ctl<ListBox>(w, "CustomersList")->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    selectTicket(3);
    showPage(1);
    ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("Renamed"));
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_EQ(columnOf(3, QStringLiteral("Company")), "Renamed");
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(listColumn(3), (QStringList{"Company 1", "Company 2", "Company 4", "Company 5", "Company 6"}));
    EXPECT_EQ(selected(), -1);
    // A new ticket that matches the search joins the list below the others.
    menu("FileNewTicket");
    ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("Company new"));
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 6);
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(5, 3), "Company new");
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(w->ticketFeed()->indexReady());
}

TEST_F(TicketWindowTest, ImportedTicketsJoinTheSearchedList)
{
    addTickets(3);
    openWindow();
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("imported"));
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 0);
    const auto dir = freshDir();
    const QString in = dir->filePath(QStringLiteral("in.txt"));
    ASSERT_TRUE(writeFile(in, "Imported One|,|Ann\r\nNot this one\r\nImported Two\r\n"));
    Dialogs::setNextFileName(in);
    w->_FileImportCustomers_Action();
    EXPECT_EQ(listColumn(3), (QStringList{"Imported One", "Imported Two"}));
    EXPECT_TRUE(w->ticketFeed()->indexReady()); // kept current, not read again
    // The copy found them too: a new search in memory lists them.
    ctl<MaskedEdit>(w, "CustomerSearchFor")->setText(QStringLiteral("one"));
    EXPECT_EQ(listColumn(3), (QStringList{"Imported One", "Not this one"}));
}

// The window opened as start-up opens it, before any event is handled: the list's copy
// of the tickets cannot have arrived yet.
class TicketListStartTest : public TicketWindowTest {
protected:
    void openWithoutEvents()
    {
        w = MainWindow::instance();
        w->eventOpen();
        list = w->findChild<ListBox*>(QStringLiteral("CustomersList"));
        caption = w->findChild<QLabel*>(QStringLiteral("ticketviewnum"));
        ASSERT_TRUE(list && caption);
        ASSERT_FALSE(w->ticketFeed()->indexReady());
    }
    void TearDown() override
    {
        TicketListFeed::setQuickStepsForTest(0);
        TicketWindowTest::TearDown();
    }
    ListBox* list = nullptr;
    QLabel* caption = nullptr;
};

TEST_F(TicketListStartTest, TheCaptionsCountNeverWaitsForTheList)
{
    addTickets(100);
    TicketListFeed::setQuickStepsForTest(1); // as with a large file: nothing is read in full at once
    openWithoutEvents();
    list->setListIndex(3);
    EXPECT_EQ(caption->text(), QStringLiteral("Ticket 4 of loading\u2026"));
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    EXPECT_EQ(caption->text(), QStringLiteral("Ticket 4 of 100"));
    list->setListIndex(5);
    EXPECT_EQ(caption->text(), QStringLiteral("Ticket 6 of 100"));
}

TEST_F(TicketListStartTest, TheNextTicketAfterTheRowsShownIsTheNextInTheFile)
{
    addTickets(100);
    TicketListFeed::setQuickStepsForTest(1);
    openWithoutEvents();
    const int shown = list->listModel()->rowCount();
    ASSERT_LT(shown, 100); // the first screen; the rest is still to be read
    list->setListIndex(shown - 1);
    ASSERT_TRUE(menu("GotoNextRecord"));
    EXPECT_EQ(selected(), shown); // read on, not back to the first row
    EXPECT_EQ(list->cell(selected(), 0), TicketIdText::fromId(shown + 1));
    // (the next page held the rest: the count is known now)
    EXPECT_EQ(caption->text(), QStringLiteral("Ticket %1 of 100").arg(shown + 1));
}

TEST_F(TicketListStartTest, AHeadingClickBeforeTheCopySortsWhenItArrives)
{
    for (int i = 1; i <= 100; ++i)
        addTicket({QStringLiteral("Company %1").arg(i), QStringLiteral("First"), QStringLiteral("Last %1").arg(i % 7),
                   QStringLiteral("Job")});
    TicketListFeed::setQuickStepsForTest(1); // as with a large file: nothing is read in full at once
    openWithoutEvents();
    const QString firstRow = list->cell(0, 0);
    QHeaderView* header = list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(list->sortColumn(), 2);
    EXPECT_FALSE(w->ticketFeed()->answered()); // the click did not wait
    EXPECT_EQ(list->cell(0, 0), firstRow);
    ASSERT_TRUE(w->ticketFeed()->waitForAnswer(10000));
    QStringList lasts;
    for (int r = 0; r < list->listCount(); ++r)
        lasts << list->cell(r, 2);
    ASSERT_EQ(lasts.size(), 100);
    QStringList sorted = lasts;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(lasts, sorted);
    EXPECT_EQ(list->cell(0, 0), QStringLiteral("00007")); // "Last 0" first, equal names by ID
}

TEST_F(TicketWindowTest, ATicketAnotherProgramAddedIsFoundAfterASave)
{
    addTickets(5);
    openWindow();
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    // A second program adds a ticket after this one read the list, before it saves.
    Database other;
    other.setDatabaseFile(App::databasePath());
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('Zebra Print')")));
    selectTicket(2);
    showPage(1);
    w->findChild<TextArea*>(QStringLiteral("jobdescription"))->setText(QStringLiteral("edited"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("SaveCustomer")), Qt::LeftButton);
    EXPECT_EQ(columnOf(2, QStringLiteral("jobdescription")), "edited");
    QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("CustomerSearchFor")), QStringLiteral("zebra"));
    EXPECT_EQ(listColumn(3), QStringList{QStringLiteral("Zebra Print")});
    // The list's copy is read again and finds it too.
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    w->findChild<QLineEdit*>(QStringLiteral("CustomerSearchFor"))->setText(QStringLiteral("print"));
    EXPECT_EQ(listColumn(3), QStringList{QStringLiteral("Zebra Print")});
    EXPECT_TRUE(w->ticketFeed()->indexReady());
}

} // namespace
} // namespace wc::test
