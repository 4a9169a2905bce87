// The ticket list of the main window at work: keys typed ahead cost one refresh, and
// the Save button changes the saved ticket's row only.
#include "test_tickets_support.h"

#include "TestEnv.h"
#include "tickets/TicketListFeed.h"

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

} // namespace
} // namespace wc::test
