// The ticket list's rows fed to a list box: the first screen from a small query, the
// rest as the copy arrives or as the user scrolls, and the same rows and order as the
// list's SELECT in every state: unsorted, or sorted as the list box sorts those rows
// itself; before the copy (the database's quick answer, or an answer that waits for
// the copy) and after it; and after writes of this program and of another one.
#include "app/Schema.h"
#include "platform/Database.h"
#include "platform/ListBox.h"
#include "TestEnv.h"
#include "tickets/TicketListFeed.h"
#include "tickets/TicketStore.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace wc;

namespace {

// Holds the copy's sort at its first look at its stop flag until a stop is asked for
// (10 s at most), and counts its looks.
struct SortHeldAtFirstLook {
    std::atomic<int> looks{0};
    std::atomic_bool reached{false};
    std::atomic_bool sawStop{false};

    SortHeldAtFirstLook()
    {
        TicketIndex::setSortCheckHookForTest([this](const std::atomic_bool& stop) {
            if (looks++ > 0)
                return;
            reached = true;
            const QDeadlineTimer deadline(10000);
            while (!stop && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = stop.load();
        });
    }
    ~SortHeldAtFirstLook() { TicketIndex::setSortCheckHookForTest(nullptr); }

    bool waitUntilReached()
    {
        const QDeadlineTimer deadline(10000);
        while (!reached && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return reached;
    }
};

// Every query on the GUI thread is "too long" while this lives: answers wait for the
// copy, as with a large table.
struct NoQuickAnswers {
    NoQuickAnswers() { TicketListFeed::setQuickStepsForTest(1); }
    ~NoQuickAnswers() { TicketListFeed::setQuickStepsForTest(0); }
};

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

    // SQLite's rows for the search, sorted by the list box itself (no sort: as they come).
    std::vector<qint64> sortedSqlIds(int item, const QString& text, int cell, bool descending)
    {
        const StoreResult<TicketList> r = TicketStore(db).listTickets(item, text);
        EXPECT_TRUE(r.ok());
        ListBox own;
        own.setColumnCount(TicketList::kColumns);
        if (cell >= 0)
            own.setSortColumn(cell, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        own.setRowsFrom(r.value);
        std::vector<qint64> ids;
        for (int i = 0; i < own.listCount(); ++i)
            ids.push_back(own.cell(i, 0).toLongLong());
        return ids;
    }

    // Tickets whose names sort in interesting ways: equal but for case, TABs, letters
    // beyond ASCII, a long shared start.
    void addMixedTickets()
    {
        const char* const names[] = {"smith", "SMITH", "Smith\tJr", "Smith Jr", "\xC3\x96sterberg", "osterberg",
                                     "Zoe", "zo\xC3\xAB", "Smithsonian Institution West", "Smithsonian Institution East",
                                     "", "\xE2\x84\xAA" "elvin", "kelvin"};
        ASSERT_TRUE(db.begin());
        for (const char* n : names) {
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, LastName, FirstName, jobdescription) "
                                                  "VALUES (?, ?, ?, ?)"),
                                   {QString::fromUtf8(n).toUpper(), QString::fromUtf8(n), QStringLiteral("F"),
                                    QStringLiteral("Job for ") + QString::fromUtf8(n)}));
        }
        ASSERT_TRUE(db.commit());
    }

    // The feed attached to the list, which shows this search from the copy.
    void showFromCopy(TicketListFeed& feed, int item, const QString& text)
    {
        feed.attach(&list);
        ASSERT_TRUE(feed.refresh(db, item, text, SearchOption::Contains));
        ASSERT_TRUE(feed.waitForIndex(10000));
        ASSERT_TRUE(feed.refresh(db, item, text, SearchOption::Contains));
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

TEST_F(TicketListFeedTest, SavesShownLaterAndARefreshKeepTheSelectedTicketSelected)
{
    addTickets(30);
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("smith"), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("smith"), SearchOption::Contains));
    const auto selectedTicket = [&]() -> qint64 {
        const int row = list.listIndex();
        return row < 0 ? -1 : list.cell(row, 0).toLongLong();
    };
    // The Smiths: 1, 2, 4, 5, 7, 8, ...; ticket 8 is on row 5.
    list.setListIndex(feed.rowOf(8));
    ASSERT_EQ(list.listIndex(), 5);

    // Saved while the record view stepped on: 2 and 4 leave the search, 3 joins it.
    const char* const saves[][2] = {{"2", "Gone"}, {"3", "Smithers"}, {"4", "Gone"}};
    for (const auto& s : saves) {
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET LastName = ? WHERE ID = ?"),
                               {QString::fromLatin1(s[1]), QString::fromLatin1(s[0]).toLongLong()}));
        ASSERT_TRUE(feed.ticketSaved(db, QString::fromLatin1(s[0]).toLongLong(), false));
    }
    EXPECT_TRUE(feed.hasUnshownSaves());
    EXPECT_EQ(list.listIndex(), 5) << "the list followed before it was told to";
    ASSERT_TRUE(feed.showUnshownSaves(db));
    EXPECT_FALSE(feed.hasUnshownSaves());
    EXPECT_EQ(shownIds(), sqlIds(1, QStringLiteral("smith")));
    EXPECT_EQ(selectedTicket(), 8);
    EXPECT_EQ(list.listIndex(), 4); // 1, 3, 5, 7, 8

    // Another program takes ticket 1 out of the search: shown again, 8 stays selected.
    Database other;
    other.setDatabaseFile(db.databaseFile());
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE Customers SET LastName = 'Gone' WHERE ID = 1")));
    ASSERT_TRUE(feed.refreshKeepingSelection(db));
    EXPECT_EQ(shownIds(), sqlIds(1, QStringLiteral("smith")));
    EXPECT_EQ(selectedTicket(), 8);
    EXPECT_EQ(list.listIndex(), 3);

    // The selected ticket itself leaves the search: nothing is selected.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET LastName = 'Gone' WHERE ID = 8")));
    ASSERT_TRUE(feed.ticketSaved(db, 8, false));
    ASSERT_TRUE(feed.showUnshownSaves(db));
    EXPECT_EQ(shownIds(), sqlIds(1, QStringLiteral("smith")));
    EXPECT_EQ(list.listIndex(), -1);
}

// A save shown after a step, on a list shown from its first screen while the copy is
// on its way (no events are handled here, so it does not arrive): the selected ticket
// beyond the first screen stays selected, whether the rest of the list is read a
// screen at a time (a large table) or at once when the list is asked for its count.
TEST_F(TicketListFeedTest, ASaveShownAfterAStepKeepsTheSelectedTicketBeyondTheFirstScreen)
{
    addTickets(300);
    for (const bool quickRest : {false, true}) {
        SCOPED_TRACE(quickRest ? "the rest quick to read" : "read a screen at a time");
        TicketListFeed feed;
        feed.attach(&list);
        std::optional<NoQuickAnswers> slow;
        if (!quickRest)
            slow.emplace();
        ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
        if (quickRest) {
            ASSERT_EQ(list.listCount(), 300);
        } else {
            ASSERT_TRUE(list.listModel()->canFetchMore({}));
            list.listModel()->fetchMore({});
            ASSERT_GT(list.listCount(), 200);
        }
        list.setListIndex(200);
        const QString selected = list.cell(200, 0);
        const QString job = quickRest ? QStringLiteral("stepped on") : QStringLiteral("stepped");

        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET jobdescription = ? WHERE ID = ?"),
                               {job, selected.toLongLong()}));
        ASSERT_TRUE(feed.ticketSaved(db, selected.toLongLong(), false));
        ASSERT_TRUE(feed.showUnshownSaves(db));
        ASSERT_FALSE(feed.indexReady());
        ASSERT_EQ(list.listIndex(), 200);
        EXPECT_EQ(list.cell(200, 0), selected);
        EXPECT_EQ(list.cell(200, 7), job);
    }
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

TEST_F(TicketListFeedTest, SortedListsAreSqlitesRowsInTheListBoxsOrderBeforeAndAfterTheCopy)
{
    addTickets(150);
    addMixedTickets();
    const std::pair<int, const char*> searches[] = {{0, ""}, {1, "smi"}, {0, "company 1"}, {0, "%5"}, {1, "zzz"},
                                                    {1, "o"}};
    const int cells[] = {0, 1, 2, 3, 7};
    int compared = 0;
    int waited = 0;
    for (const auto& [item, text] : searches) {
        const QString t = QString::fromLatin1(text);
        for (const int cell : cells) {
            for (const bool descending : {false, true}) {
                const std::vector<qint64> expected = sortedSqlIds(item, t, cell, descending);
                const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
                const std::string what = std::string(text) + " by " + std::to_string(cell) + (descending ? " desc" : "");
                {
                    // Before the copy, answered at once by the database; then sorted
                    // by a heading click on the rows shown.
                    list.setSortColumn(-1);
                    TicketListFeed feed;
                    feed.attach(&list);
                    ASSERT_TRUE(feed.refresh(db, item, t, SearchOption::Contains));
                    list.setSortColumn(cell, order);
                    EXPECT_EQ(shownIds(), expected) << "clicked before the copy: " << what;
                    ASSERT_TRUE(feed.refresh(db, item, t, SearchOption::Contains));
                    EXPECT_TRUE(feed.answered());
                    EXPECT_EQ(shownIds(), expected) << "before the copy: " << what;
                    // The copy's order of that column, for a refresh and for a click.
                    ASSERT_TRUE(feed.waitForIndex(10000));
                    ASSERT_TRUE(feed.refresh(db, item, t, SearchOption::Contains));
                    EXPECT_EQ(shownIds(), expected) << "from the copy: " << what;
                    list.setSortColumn(-1);
                    ASSERT_TRUE(feed.refresh(db, item, t, SearchOption::Contains));
                    list.setSortColumn(cell, order);
                    EXPECT_EQ(shownIds(), expected) << "clicked with the copy: " << what;
                }
                {
                    // Before the copy, an answer too long for the GUI thread: the copy
                    // gives it.
                    NoQuickAnswers slow;
                    list.setSortColumn(cell, order);
                    TicketListFeed feed;
                    feed.attach(&list);
                    ASSERT_TRUE(feed.refresh(db, item, t, SearchOption::Contains));
                    waited += feed.answered() ? 0 : 1; // (a search that finds nothing is quick)
                    ASSERT_TRUE(feed.waitForAnswer(10000));
                    EXPECT_EQ(shownIds(), expected) << "waited for the copy: " << what;
                }
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 60);
    EXPECT_GE(waited, 50);
}

TEST_F(TicketListFeedTest, ALongSearchBeforeTheCopyWaitsForItAndTheNextKeyReplacesIt)
{
    addTickets(300);
    NoQuickAnswers slow;
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
    const std::vector<qint64> firstScreen = shownIds();
    ASSERT_LT(firstScreen.size(), 300u);
    EXPECT_TRUE(feed.answered());
    EXPECT_EQ(feed.knownCount(), -1); // the rest is still to be read

    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("smi"), SearchOption::Contains));
    EXPECT_FALSE(feed.answered());
    EXPECT_EQ(shownIds(), firstScreen); // kept until the answer comes
    EXPECT_EQ(list.listCount(), int(firstScreen.size())); // counting waits for nothing
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("jon"), SearchOption::Contains));
    EXPECT_FALSE(feed.answered());

    QSignalSpy known(&feed, &TicketListFeed::countKnown);
    ASSERT_TRUE(feed.waitForAnswer(10000));
    EXPECT_TRUE(feed.indexReady());
    EXPECT_EQ(shownIds(), sqlIds(1, QStringLiteral("jon")));
    EXPECT_EQ(feed.knownCount(), 100);
    EXPECT_EQ(known.count(), 1);
}

TEST_F(TicketListFeedTest, AHeadingClickBeforeTheCopyIsAnsweredByTheCopy)
{
    addTickets(300);
    addMixedTickets();
    NoQuickAnswers slow;
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
    const std::vector<qint64> firstScreen = shownIds();
    list.setSortColumn(2, Qt::DescendingOrder);
    EXPECT_FALSE(feed.answered());
    EXPECT_EQ(shownIds(), firstScreen);
    ASSERT_TRUE(feed.waitForAnswer(10000));
    EXPECT_EQ(shownIds(), sortedSqlIds(-1, QString(), 2, true));
}

TEST_F(TicketListFeedTest, ASortedListMovesOnlyTheSavedRow)
{
    addTickets(90);
    addMixedTickets();
    TicketListFeed feed;
    feed.attach(&list);
    list.setSortColumn(2, Qt::DescendingOrder);
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    ASSERT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 2, true));
    int resets = 0;
    QObject::connect(list.listModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    struct Step {
        const char* sql;
        qint64 id;
    };
    const Step steps[] = {
        {"UPDATE Customers SET LastName = 'Aardvarks' WHERE ID = 1", 1},   // moves to the end
        {"UPDATE Customers SET LastName = 'smith' WHERE ID = 2", 2},       // joins equal names
        {"UPDATE Customers SET LastName = 'Brown' WHERE ID = 3", 3},       // leaves the search
        {"UPDATE Customers SET jobdescription = 'edited' WHERE ID = 4", 4}, // stays where it is
        {"UPDATE Customers SET LastName = 'Szymanski' WHERE ID = 6", 6},   // moves up
        {"INSERT INTO Customers (LastName, Company) VALUES ('Smith', 'New')", 104},
        {"INSERT INTO Customers (LastName, Company) VALUES ('zzz', 'Other')", 105},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(db.execute(QString::fromLatin1(step.sql)));
        ASSERT_TRUE(feed.ticketSaved(db, step.id, true));
        EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 2, true)) << step.sql;
    }
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = 5")));
    ASSERT_TRUE(feed.ticketDeleted(db, 5));
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 2, true));
    // A refresh that changes nothing rebuilds nothing.
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 2, true));
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(feed.indexReady());
}

TEST_F(TicketListFeedTest, TheOrderOfALargeCopyIsMadeOffTheGuiThread)
{
    addTickets(200);
    addMixedTickets();
    TicketListFeed::setRowsSortedAsideForTest(20); // every copy here is a large one
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    const std::vector<qint64> unsorted = shownIds();

    // A heading click: the rows stay as they are, the copy is away being sorted.
    list.setSortColumn(3, Qt::DescendingOrder);
    EXPECT_FALSE(feed.answered());
    EXPECT_FALSE(feed.indexReady());
    EXPECT_EQ(shownIds(), unsorted);
    // Meanwhile a save and a delete: they reach the copy when it is back.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET Company = 'AAA first', LastName = 'Smythe' WHERE ID = 3")));
    ASSERT_TRUE(feed.ticketSaved(db, 3, false));
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = 1")));
    ASSERT_TRUE(feed.ticketDeleted(db, 1));
    ASSERT_TRUE(feed.waitForAnswer(10000));
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 3, true));
    ASSERT_TRUE(feed.waitForIndex(10000));
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 3, true));

    // The other way round: that order is kept, nothing goes away.
    list.setSortColumn(3, Qt::AscendingOrder);
    EXPECT_TRUE(feed.indexReady());
    EXPECT_TRUE(feed.answered());
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 3, false));

    // The row selected stays selected, quietly, when the sorted rows come.
    list.setListIndex(5);
    const QString selectedTicket = list.cell(5, 0);
    int changes = 0;
    QObject::connect(&list, &ListBox::change, [&] { ++changes; });
    list.setSortColumn(1, Qt::DescendingOrder);
    EXPECT_FALSE(feed.answered());
    ASSERT_TRUE(feed.waitForAnswer(10000));
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 1, true));
    ASSERT_GE(list.listIndex(), 0);
    EXPECT_EQ(list.cell(list.listIndex(), 0), selectedTicket);
    EXPECT_EQ(changes, 0);

    // A copy read again while the list is sorted by another column comes sorted.
    list.setSortColumn(7, Qt::AscendingOrder);
    ASSERT_TRUE(feed.waitForAnswer(10000));
    Database other;
    other.setDatabaseFile(db.databaseFile());
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(QStringLiteral("INSERT INTO Customers (LastName, jobdescription) VALUES ('Sims', 'a')")));
    NoQuickAnswers slow;
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    EXPECT_FALSE(feed.answered());
    list.setSortColumn(2, Qt::AscendingOrder); // while it is read
    EXPECT_FALSE(feed.answered());
    ASSERT_TRUE(feed.waitForAnswer(10000));
    ASSERT_TRUE(feed.waitForIndex(10000));
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 2, false));
    TicketListFeed::setRowsSortedAsideForTest(0);
}

TEST_F(TicketListFeedTest, ClosingTheListDuringAHeadingClicksSortEndsTheSortAtOnce)
{
    addTickets(300);
    addMixedTickets();
    TicketListFeed::setRowsSortedAsideForTest(20); // every copy here is a large one
    SortHeldAtFirstLook held;
    auto feed = std::make_unique<TicketListFeed>();
    ASSERT_NO_FATAL_FAILURE(showFromCopy(*feed, 0, QString()));
    list.setSortColumn(3, Qt::DescendingOrder);
    EXPECT_FALSE(feed->answered());
    ASSERT_TRUE(held.waitUntilReached());
    feed.reset();
    EXPECT_TRUE(held.sawStop);
    EXPECT_EQ(held.looks.load(), 1); // no pass of the sort after the stop
    EXPECT_EQ(list.listCount(), 0);   // the list box no longer reads from the feed
    TicketListFeed::setRowsSortedAsideForTest(0);
}

TEST_F(TicketListFeedTest, AQuitDuringASortStopsItAndLeavesTheListUsable)
{
    addTickets(300);
    addMixedTickets();
    TicketListFeed::setRowsSortedAsideForTest(20);
    SortHeldAtFirstLook held;
    TicketListFeed feed;
    ASSERT_NO_FATAL_FAILURE(showFromCopy(feed, 1, QStringLiteral("s")));
    const std::vector<qint64> unsorted = shownIds();
    list.setSortColumn(2, Qt::AscendingOrder);
    ASSERT_TRUE(held.waitUntilReached());
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(held.sawStop);
    EXPECT_EQ(held.looks.load(), 1);
    EXPECT_FALSE(feed.copyInProgress());
    EXPECT_FALSE(feed.answered());
    EXPECT_EQ(shownIds(), unsorted);
    // Whatever comes next finds the list as it was, and gets its answer.
    ASSERT_TRUE(feed.refresh(db, 1, QStringLiteral("s"), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForAnswer(10000));
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 2, false));
    ASSERT_TRUE(feed.waitForIndex(10000));
    list.setSortColumn(2, Qt::DescendingOrder);
    EXPECT_TRUE(feed.answered());
    EXPECT_EQ(shownIds(), sortedSqlIds(1, QStringLiteral("s"), 2, true));
    TicketListFeed::setRowsSortedAsideForTest(0);
}

// The feed's size may be asked while the copy is away being sorted on its thread.
TEST_F(TicketListFeedTest, ItsMemoryCanBeAskedWhileTheCopyIsSortedAway)
{
    addTickets(3000);
    addMixedTickets();
    TicketListFeed::setRowsSortedAsideForTest(20);
    // Each look of the sort takes a little while, so the sort lasts some milliseconds.
    TicketIndex::setSortCheckHookForTest([](const std::atomic_bool&) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    {
        TicketListFeed feed;
        ASSERT_NO_FATAL_FAILURE(showFromCopy(feed, 0, QString()));
        const std::size_t before = feed.memoryBytes();
        list.setSortColumn(3, Qt::DescendingOrder);
        ASSERT_FALSE(feed.answered());
        int asked = 0;
        const QDeadlineTimer deadline(10000);
        while (!feed.answered() && !deadline.hasExpired()) {
            EXPECT_GE(feed.memoryBytes(), before);
            ++asked;
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(feed.answered());
        EXPECT_GT(asked, 0);
        EXPECT_EQ(shownIds(), sortedSqlIds(-1, QString(), 3, true));
        // The order made is counted: a row number for each ticket.
        EXPECT_GE(feed.memoryBytes(), before + std::size_t(list.listCount()) * sizeof(quint32));
    }
    TicketIndex::setSortCheckHookForTest(nullptr);
    TicketListFeed::setRowsSortedAsideForTest(0);
}

TEST_F(TicketListFeedTest, AnotherProgramsWriteIsNeverHiddenByThisOnesWrite)
{
    addTickets(50);
    TicketListFeed feed;
    feed.attach(&list);
    ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
    ASSERT_TRUE(feed.waitForIndex(10000));
    Database other;
    other.setDatabaseFile(db.databaseFile());
    ASSERT_TRUE(other.connect());
    // Round after round: between this program's reads and its write, a second
    // connection adds a ticket; this program saves, deletes or imports.
    for (int round = 1; round <= 12; ++round) {
        ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
        ASSERT_TRUE(other.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES (?)"),
                                  {QStringLiteral("Zebra Print %1").arg(round)}));
        switch (round % 3) {
        case 0:
            ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET jobdescription = 'saved' WHERE ID = 1")));
            ASSERT_TRUE(feed.ticketSaved(db, 1, true));
            break;
        case 1:
            ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {round + 1}));
            ASSERT_TRUE(feed.ticketDeleted(db, round + 1));
            break;
        default:
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('Imported')")));
            feed.ticketsImported(db);
            break;
        }
        ASSERT_TRUE(feed.refresh(db, 0, QStringLiteral("zebra"), SearchOption::Contains));
        ASSERT_TRUE(feed.waitForAnswer(10000));
        EXPECT_EQ(shownIds(), sqlIds(0, QStringLiteral("zebra"))) << "round " << round;
        EXPECT_EQ(shownIds().size(), std::size_t(round));
        // The copy is read again every time, and then equals the file.
        ASSERT_TRUE(feed.waitForIndex(10000)) << "round " << round;
        ASSERT_TRUE(feed.refresh(db, 0, QStringLiteral("e"), SearchOption::Contains));
        EXPECT_EQ(shownIds(), sqlIds(0, QStringLiteral("e"))) << "round " << round;
    }
}

// A file whose table the copy cannot follow (its ID is not the row ID) gets no copy:
// a heading click on the first rows of a long list is then answered by the database,
// not left waiting for a copy that never comes; so is the count of a list whose rows
// end right at a page's end.
TEST_F(TicketListFeedTest, AHeadingClickIsAnsweredWhenNoCopyCanBeMade)
{
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Customers")));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE Customers (ID int PRIMARY KEY, FirstName, LastName, Company, "
                                          "receiveddate, duedate, shippeddate, jobdescription, City, State, "
                                          "PostalCode, shipcomments, Email)")));
    for (const int tickets : {64, 300}) {
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers")));
        ASSERT_TRUE(db.begin());
        for (int i = 1; i <= tickets; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, LastName, Company) VALUES (?, ?, ?)"),
                                   {(i * 37) % 1009, QStringLiteral("Name %1").arg((i * 7) % 31),
                                    QStringLiteral("Company %1").arg(i)}));
        ASSERT_TRUE(db.commit());
        NoQuickAnswers slow;
        list.setSortColumn(-1);
        TicketListFeed feed;
        feed.attach(&list);
        QSignalSpy ended(&feed, &TicketListFeed::copyAttemptEnded);
        ASSERT_TRUE(feed.refresh(db, 0, QString(), SearchOption::Contains));
        ASSERT_EQ(feed.knownCount(), -1) << tickets; // the first rows of a longer list
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_FALSE(feed.indexReady());
        list.setSortColumn(2, Qt::DescendingOrder);
        EXPECT_TRUE(feed.answered()) << tickets;
        EXPECT_EQ(shownIds(), sortedSqlIds(-1, QString(), 2, true)) << tickets;
        EXPECT_EQ(feed.knownCount(), tickets);
    }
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
