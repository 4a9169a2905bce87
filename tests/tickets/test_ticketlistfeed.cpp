// The ticket list's rows fed to a list box: the first screen from a small query, the
// rest as the copy arrives or as the user scrolls, and the same rows and order as the
// list's SELECT in every state.
#include "app/Schema.h"
#include "platform/Database.h"
#include "platform/ListBox.h"
#include "TestEnv.h"
#include "tickets/TicketListFeed.h"
#include "tickets/TicketStore.h"

#include <gtest/gtest.h>

using namespace wc;

namespace {

class TicketListFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test::freshDir();
        db.setDatabaseFile(dir->filePath(QStringLiteral("WorkcardDB.rsd")));
        ASSERT_TRUE(db.createDatabaseFile()) << db.errorMessage().toStdString();
        ASSERT_TRUE(Schema::createMissingTables(db)) << db.errorMessage().toStdString();
        list.setColumnCount(TicketList::kColumns);
    }

    void addTickets(int n)
    {
        ASSERT_TRUE(db.begin());
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, LastName, FirstName, jobdescription) "
                                                  "VALUES (?, ?, 'F', ?)"),
                                   {QStringLiteral("Company %1").arg(i), i % 3 ? QStringLiteral("Smith")
                                                                               : QStringLiteral("Jones"),
                                    QStringLiteral("Job %1").arg(i)}));
        }
        ASSERT_TRUE(db.commit());
    }

    // The IDs the list shows, in its order, as the view sees them (no completing).
    std::vector<qint64> shownIds()
    {
        std::vector<qint64> ids;
        ListBoxModel* m = list.listModel();
        for (int r = 0; r < m->rowCount(); ++r)
            ids.push_back(m->cell(r, 0).toLongLong());
        return ids;
    }

    std::vector<qint64> sqlIds(int item, const QString& text)
    {
        const StoreResult<TicketList> r = TicketStore(db).listTickets(item, text);
        EXPECT_TRUE(r.ok());
        std::vector<qint64> ids;
        for (int i = 0; i < r.value.rowCount(); ++i)
            ids.push_back(r.value.id(i));
        return ids;
    }

    std::unique_ptr<QTemporaryDir> dir;
    Database db;
    ListBox list;
};

TEST_F(TicketListFeedTest, FirstScreenAtOnceThenTheRestBelowItKeepingTheSelection)
{
    addTickets(500);
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
    const int first = list.listModel()->rowCount();
    EXPECT_LT(first, 500); // a screen, not the table
    EXPECT_GT(first, 30);
    list.setListIndex(10);
    int changes = 0;
    QObject::connect(&list, &ListBox::change, [&] { ++changes; });
    ASSERT_TRUE(feed.waitForIndex(10000));
    EXPECT_EQ(list.listModel()->rowCount(), 500);
    EXPECT_EQ(shownIds(), sqlIds(-1, QString()));
    EXPECT_EQ(list.listIndex(), 10);
    EXPECT_EQ(list.cell(10, 0), QStringLiteral("00011"));
    EXPECT_EQ(changes, 0);
}

TEST_F(TicketListFeedTest, ScrollingReadsOnAndCodeThatCountsSeesEveryRow)
{
    addTickets(1500);
    {
        TicketListFeed feed;
        feed.attach(&list);
        ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
        ListBoxModel* m = list.listModel();
        ASSERT_TRUE(m->canFetchMore({}));
        while (m->canFetchMore({}))
            m->fetchMore({});
        EXPECT_EQ(shownIds(), sqlIds(-1, QString()));
    }
    {
        TicketListFeed feed;
        feed.attach(&list);
        ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
        EXPECT_EQ(list.listCount(), 1500);
        EXPECT_EQ(shownIds(), sqlIds(-1, QString()));
    }
}

TEST_F(TicketListFeedTest, SearchesGiveTheQuerysRowsBeforeAndAfterTheCopy)
{
    addTickets(200);
    TicketListFeed feed;
    feed.attach(&list);
    const std::pair<int, const char*> searches[] = {{1, "smi"}, {0, "company 1"}, {0, "%5"}, {1, "zzz"}, {0, ""}};
    for (const auto& [item, text] : searches) {
        ASSERT_TRUE(feed.refresh(db, item, QString::fromLatin1(text), SearchOption::Contains));
        list.listCount();
        EXPECT_EQ(shownIds(), sqlIds(item, QString::fromLatin1(text))) << text;
    }
    ASSERT_TRUE(feed.waitForIndex(10000));
    for (const auto& [item, text] : searches) {
        ASSERT_TRUE(feed.refresh(db, item, QString::fromLatin1(text), SearchOption::Contains));
        EXPECT_EQ(shownIds(), sqlIds(item, QString::fromLatin1(text))) << text;
    }
}

TEST_F(TicketListFeedTest, ASaveChangesOnlyItsRowAndFollowsTheSearch)
{
    addTickets(90);
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("smith"), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("smith"), SearchOption::Contains));
    int resets = 0;
    QObject::connect(list.listModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    struct Step {
        const char* sql;
        qint64 id;
    };
    const Step steps[] = {
        {"UPDATE Customers SET jobdescription = 'edited' WHERE ID = 1", 1}, // stays, text changes
        {"UPDATE Customers SET LastName = 'Brown' WHERE ID = 2", 2},        // leaves the search
        {"UPDATE Customers SET LastName = 'Smithson' WHERE ID = 3", 3},     // joins it, in ID order
        {"INSERT INTO Customers (LastName, Company) VALUES ('NEWSMITH', 'New')", 91},
        {"INSERT INTO Customers (LastName, Company) VALUES ('Other', 'Other')", 92},
    };
    for (const Step& s : steps) {
        list.setListIndex(0);
        ASSERT_TRUE(db.execute(QString::fromLatin1(s.sql)));
        ASSERT_TRUE(feed.ticketSaved(db, s.id, true));
        EXPECT_EQ(shownIds(), sqlIds(1, QStringLiteral("smith"))) << s.sql;
        EXPECT_EQ(list.listIndex(), -1); // as after a refresh
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(list.cell(0, 7), QStringLiteral("edited"));
    EXPECT_TRUE(feed.indexReady());

    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = 4")));
    ASSERT_TRUE(feed.ticketDeleted(db, 4));
    EXPECT_EQ(shownIds(), sqlIds(1, QStringLiteral("smith")));
    EXPECT_EQ(resets, 0);
}

TEST_F(TicketListFeedTest, SavesDuringRecordNavigationShowWithTheNextShownSave)
{
    addTickets(30);
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("smith"), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("smith"), SearchOption::Contains));
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET jobdescription = 'stepped' WHERE ID = 1")));
    ASSERT_TRUE(feed.ticketSaved(db, 1, false));
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET LastName = 'Gone' WHERE ID = 2")));
    ASSERT_TRUE(feed.ticketSaved(db, 2, false));
    EXPECT_EQ(list.cell(0, 7), QStringLiteral("Job 1")); // the list is not refreshed meanwhile
    EXPECT_EQ(list.cell(1, 0), QStringLiteral("00002"));

    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET jobdescription = 'saved' WHERE ID = 4")));
    ASSERT_TRUE(feed.ticketSaved(db, 4, true));
    EXPECT_EQ(shownIds(), sqlIds(1, QStringLiteral("smith")));
    EXPECT_EQ(list.cell(0, 7), QStringLiteral("stepped"));
    EXPECT_EQ(list.cell(1, 7), QStringLiteral("saved"));
}

TEST_F(TicketListFeedTest, ChangesNobodyReportedAreNeverHidden)
{
    addTickets(50);
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));

    // Another program writes the file.
    Database other;
    other.setDatabaseFile(db.databaseFile());
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE Customers SET Company = 'Renamed' WHERE ID = 7")));
    ASSERT_TRUE(feed.refresh(db, 0, QStringLiteral("renamed"), SearchOption::Contains));
    EXPECT_EQ(shownIds(), std::vector<qint64>{7});

    // This program writes without telling the feed.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET Company = 'Quiet' WHERE ID = 8")));
    ASSERT_TRUE(feed.refresh(db, 0, QStringLiteral("quiet"), SearchOption::Contains));
    EXPECT_EQ(shownIds(), std::vector<qint64>{8});

    // Both are in the copy once it has been read again.
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 0, QStringLiteral("e"), SearchOption::Contains));
    EXPECT_EQ(shownIds(), sqlIds(0, QStringLiteral("e")));
}

TEST_F(TicketListFeedTest, SortedByAHeadingTheOrderIsTheListBoxs)
{
    addTickets(120);
    TicketListFeed feed;
    feed.attach(&list);
    list.setSortColumn(2, Qt::DescendingOrder);
    ASSERT_TRUE(feed.refresh(db, 0, QStringLiteral("company 1"), SearchOption::Contains));
    const std::vector<qint64> bySql = shownIds();
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 0, QStringLiteral("company 1"), SearchOption::Contains));
    EXPECT_EQ(shownIds(), bySql);
    // The same rows sorted by the list box itself.
    ListBox own;
    own.setColumnCount(TicketList::kColumns);
    own.setSortColumn(2, Qt::DescendingOrder);
    own.setRowsFrom(TicketStore(db).listTickets(0, QStringLiteral("company 1")).value);
    std::vector<qint64> byListBox;
    for (int r = 0; r < own.listCount(); ++r)
        byListBox.push_back(own.cell(r, 0).toLongLong());
    EXPECT_EQ(bySql, byListBox);
}

TEST_F(TicketListFeedTest, AFailedRefreshKeepsTheRows)
{
    addTickets(5);
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Customers RENAME TO Gone")));
    EXPECT_FALSE(feed.refresh(db, 0, QStringLiteral("c"), SearchOption::Contains));
    EXPECT_TRUE(db.errorMessage().contains(QLatin1String("Customers"))) << db.errorMessage().toStdString();
    EXPECT_EQ(list.listCount(), 5);
}

} // namespace
