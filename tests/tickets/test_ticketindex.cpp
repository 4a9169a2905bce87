// The in-memory copy of the ticket list against SQLite's own query: the same IDs in
// the same order for every search item, option and text, over values chosen to trip
// a hand-made LIKE (letters beyond ASCII, wildcards in values and texts, quotes, empty
// values, NULLs, numbers, broken UTF-8, NULs); and its sorted orders against the list
// box sorting SQLite's rows itself.
#include "app/Schema.h"
#include "platform/ListBox.h"
#include "platform/Database.h"
#include "TestEnv.h"
#include "tickets/TicketIndex.h"
#include "tickets/TicketStore.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

using namespace wc;

namespace {

// The IDs in row order, so a comparison covers the order as well as which rows are present.
std::vector<qint64> idsOf(const TicketList& list)
{
    std::vector<qint64> ids;
    for (int r = 0; r < list.rowCount(); ++r)
        ids.push_back(list.id(r));
    return ids;
}

// Each test gets a new database file in a fresh temporary directory, with every table the schema
// creates.
class TicketIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test::freshDir();
        db.setDatabaseFile(dir->filePath(QStringLiteral("WorkcardDB.rsd")));
        ASSERT_TRUE(db.createDatabaseFile()) << db.errorMessage().toStdString();
        ASSERT_TRUE(Schema::createMissingTables(db)) << db.errorMessage().toStdString();
    }

    // One value (an SQL expression) into every searched column of a new ticket.
    void addValue(const QString& expression)
    {
        // The expression is spliced in unquoted so it can be NULL, a number, a blob literal or a
        // CAST. Any value SQLite can store reaches the searched columns, including ones a bound
        // QString could not produce.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, LastName, City, State, PostalCode, "
                                              "jobdescription, shipcomments, FirstName) VALUES (%1, %1, %1, %1, %1, "
                                              "%1, %1, 'F')")
                                   .arg(expression)))
            << expression.toStdString() << ": " << db.errorMessage().toStdString();
    }
    void addText(const QString& text)
    {
        // Binding the text as a parameter stores it unchanged as a text value in all seven
        // searched columns.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, LastName, City, State, PostalCode, "
                                              "jobdescription, shipcomments) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                               {text, text, text, text, text, text, text}));
    }

    void fillTrickyTable()
    {
        // 34 texts. With the 19 expression values, the two deletes and the one text added after
        // them, the table ends with 52 rows, which is the size the first test expects.
        const char* const texts[] = {
            "Smith", "smith", "SMITH", "Goldsmith & Co", "O'Brien", "o''brien", "100% Cotton", "1000 Lakes",
            "A_B", "AxB", "a%b", "Z\xC3\xBC" "rich", "Z\xC3\x9C" "RICH", "Stra\xC3\x9F" "e", "STRASSE",
            "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "caf\xC3\xA9", "CAFE", "\xE6\x97\xA5\xE6\x9C\xAC",
            "\xF0\x9F\x98\x80 smile", "  ", " ", "", "line one\nline two", "tab\there", "back\\slash",
            "%", "_", "%%__", "\xEF\xBF\xBD", "i\xCC\x87", "\xC4\xB0stanbul", "\xC3\xA5\xC3\x85",
        };
        for (const char* t : texts)
            addText(QString::fromUtf8(t));
        // Values the program never writes but a file from elsewhere may hold.
        for (const char* e : {"NULL", "12345", "-7", "1.5", "X'C3'", "X'C3A9A9'", "X'E9746521'", "X'C0AF'",
                              "X'EDA080'", "X'EFBFBF'", "X'E0A080'", "X'80'", "X'616200636465'", "X''",
                              "CAST(X'616200636465' AS TEXT)", "CAST(X'C3A961' AS TEXT)", "CAST(X'F8808080' AS TEXT)",
                              "CAST(X'C3' AS TEXT) || 'a'", "CAST(X'E282' AS TEXT)"})
            addValue(QString::fromLatin1(e));
        // Deleting two IDs in the middle makes position and ID differ, so the copy cannot treat
        // one as the other.
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID IN (3, 17)"))); // gaps in the IDs
        addText(QStringLiteral("after the gap"));
    }

    // Texts that trip a sort: equal once folded, equal for their first eight characters
    // or more, letters that fold to ASCII, letters beyond the first plane, TABs.
    void fillSortingTable()
    {
        // The sorting texts add to the tricky table in the sorting tests, so both sets are sorted
        // together.
        const char* const texts[] = {
            "smith", "Smith", "SMITH", "smith", "Smithers", "smith ", "smith\t", "smith\tx", "smith x", "Smit",
            "abcdefgh", "ABCDEFGH", "abcdefghi", "abcdefgh i", "abcdefghabcdefghZ", "ABCDEFGHABCDEFGHz",
            "abcdefghabcdefgh", "abcdefghabcdefgh\xC3\xA9", "abcdefghabcdefghE", "\xE2\x84\xAA" "elvin", "kelvin",
            "KELVIN", "\xC5\xBF" "un", "sun", "SUN", "\xC3\x9F", "ss", "\xE1\xBA\x9E", "\xF0\x90\x90\x80" "x",
            "\xF0\x90\x90\xA8" "x", "\xF0\x90\x90\x80" "y", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xEE\x80\x80",
            "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "zzz", "Z", "[", "_", "`", "@", "0", "00007", "12", "9",
            "", " ", "  ", "\t",
        };
        for (const char* t : texts)
            addText(QString::fromUtf8(t));
        for (const char* e : {"NULL", "12345", "-7", "X'C3'", "X'616200636465'", "CAST(X'616200' AS TEXT)",
                              "CAST(X'736D69746800' AS TEXT)", "CAST(X'C3A961' AS TEXT)", "X'EDA080'"})
            addValue(QString::fromLatin1(e));
        // IDs past five digits, whose text sorts apart from their number.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, Company, LastName) VALUES (123456, 'smith', "
                                              "'Smith'), (99999, 'SMITH', 'x')")));
    }

    // 400 more names, many of them equal, half of them with a letter beyond ASCII.
    void addNumberedSmiths()
    {
        // One transaction around the 400 inserts keeps them from each being committed on its own.
        ASSERT_TRUE(db.begin());
        for (int i = 0; i < 400; ++i)
            addText(QStringLiteral("%1 Smith").arg(i % 37) + (i % 3 ? QStringLiteral("\u00e9") : QStringLiteral("e")));
        ASSERT_TRUE(db.commit());
    }

    // The list box's own sort of SQLite's rows: the IDs in that order.
    std::vector<qint64> sortedBySqliteAndListBox(int cell, bool descending)
    {
        // An empty text with item -1 lists every ticket, in SQLite's order.
        const StoreResult<TicketList> sql = TicketStore(db).listTickets(-1, QString());
        EXPECT_TRUE(sql.ok());
        ListBox list;
        list.setColumnCount(TicketList::kColumns);
        // The list box sorts the rows itself by the chosen column once they are set, so its order
        // is the reference the copy must match.
        list.setSortColumn(cell, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        list.setRowsFrom(sql.value);
        std::vector<qint64> ids;
        for (int r = 0; r < list.listCount(); ++r)
            ids.push_back(*TicketIdText::toId(QString(list.cell(r, 0)).remove(QLatin1Char('-')))
                          * (list.cell(r, 0).startsWith(QLatin1Char('-')) ? -1 : 1));
        return ids;
    }

    void expectSortedAsTheListBox(TicketIndex& index, const char* when)
    {
        // Every list column in both directions, ascending and descending.
        for (int cell = 0; cell < TicketList::kColumns; ++cell) {
            for (const bool descending : {false, true}) {
                // nullptr asks for the whole table's order rather than for chosen rows.
                EXPECT_EQ(index.sortedIds(cell, descending, nullptr), sortedBySqliteAndListBox(cell, descending))
                    << when << ": cell " << cell << (descending ? " descending" : " ascending");
            }
        }
    }

    // The searches compared: every item, every option, every text.
    void expectSameAsSqlite(const TicketIndex& index)
    {
        // Texts chosen to trip a LIKE written by hand: the wildcards % and _, quotes, blanks, a
        // backslash, a newline, non-ASCII letters in both cases, characters beyond the first
        // plane, a replacement character and pieces of stored numbers.
        const char* const searches[] = {
            "", "s", "smith", "SMITH", "Smi", "'", "o'b", "O''B", "%", "_", "%%", "a%b", "a_b", "_b", "%b",
            "100%", "1_0", " ", "  ", "\xC3\xBC", "\xC3\x9C", "z\xC3\xBCrich", "\xC3\x9F", "SS", "\xC3\xA9",
            "\xC3\x89", "E", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\n", "line two", "\\", "\\s", "\xEF\xBF\xBD",
            "\xEF\xBF\xBD" "a", "ab", "cde", "12345", "2", "1.5", "-", "i", "I", "\xC4\xB0", "\xC3\xA5", "%_%",
            "___", "_%_", "tab", "e\xEF\xBF\xBD",
        };
        TicketStore store(db);
        int compared = 0;
        // The items run from -1 to one past the last search item, so both out-of-range ends are
        // compared along with each real item.
        for (int item = -1; item <= int(SearchItems::all().size()); ++item) {
            // The four search options, passed by their index.
            for (int option = 0; option < 4; ++option) {
                for (const char* s : searches) {
                    const QString text = QString::fromUtf8(s);
                    const StoreResult<TicketList> sql = store.listTickets(item, text, SearchOption(option));
                    ASSERT_TRUE(sql.ok()) << db.errorMessage().toStdString();
                    std::vector<qint64> mine;
                    // search returns false only when it leaves a pattern to SQLite. Every text
                    // here must be handled by the copy itself.
                    ASSERT_TRUE(index.search(item, text, SearchOption(option), mine));
                    EXPECT_EQ(mine, idsOf(sql.value)) << "item " << item << " option " << option << " text '" << s
                                                      << "'";
                    ++compared;
                }
            }
        }
        // Guards that the loops ran at all: even a single item gives 4 options × 50 texts.
        EXPECT_GT(compared, 1000);
    }

    std::unique_ptr<QTemporaryDir> dir;
    Database db;
};

TEST_F(TicketIndexTest, SearchGivesTheRowsAndOrderOfSqlite)
{
    fillTrickyTable();
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index)) << db.errorMessage().toStdString();
    // 34 texts + 19 values − 2 deleted + 1 added after the gap = 52 rows.
    EXPECT_EQ(index.size(), 52);
    expectSameAsSqlite(index);
}

TEST_F(TicketIndexTest, KeptCurrentOneTicketAtATimeItStillAgrees)
{
    fillTrickyTable();
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    // An update, a delete, an insert and a change to NULL, each followed by the copy.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET Company = 'ZZ top', LastName = NULL WHERE ID = 5")));
    // Each change is followed at once by the matching call on the copy, as the program keeps it
    // current.
    ASSERT_TRUE(index.reload(db, 5));
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = 8")));
    // reload of an ID the database no longer has must drop that row from the copy.
    ASSERT_TRUE(index.reload(db, 8));
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET City = 'Smithville' WHERE ID = 40")));
    ASSERT_TRUE(index.reload(db, 40));
    addText(QStringLiteral("brand new smith"));
    addText(QStringLiteral("and another"));
    // The two inserts are taken in by one appendNewer call rather than by a reload for each ID.
    ASSERT_TRUE(index.appendNewer(db));
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = 1")));
    // remove updates the copy without reading the database.
    index.remove(1);
    expectSameAsSqlite(index);
}

TEST_F(TicketIndexTest, ManyUpdatesCompactTheBufferAndKeepEveryValue)
{
    ASSERT_TRUE(db.begin());
    // 120 tickets named "ticket 0" to "ticket 119". On the fresh table ticket i gets ID i + 1.
    for (int i = 0; i < 120; ++i)
        addText(QStringLiteral("ticket %1").arg(i));
    ASSERT_TRUE(db.commit());
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    const QString big(10000, QLatin1Char('x'));
    ASSERT_TRUE(db.begin());
    for (int round = 0; round < 4; ++round) {
        // IDs 1, 4, 7 … 118, which is 40 rows, are each rewritten with a 10,000-character text in
        // four rounds. That makes 160 reloads and about 1.6 million characters replaced, enough to
        // make the copy compact its text storage.
        for (int id = 1; id <= 120; id += 3) {
            ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET jobdescription = ? WHERE ID = ?"),
                                   {big + QString::number(round), id}));
            ASSERT_TRUE(index.reload(db, id));
        }
    }
    ASSERT_TRUE(db.commit());
    // ID 4 is among the rewritten rows, so it holds the last round's text ending in "3". ID 5 is
    // not, so it still holds "ticket 4".
    const int row = index.rowOf(4);
    ASSERT_GE(row, 0);
    EXPECT_EQ(index.text(row, TicketIndex::JobDescription), big + QStringLiteral("3"));
    EXPECT_EQ(index.text(index.rowOf(5), TicketIndex::JobDescription), QStringLiteral("ticket 4"));
    expectSameAsSqlite(index);
}

TEST_F(TicketIndexTest, ListCellsAreTheListsCells)
{
    // The job description holds a newline, so the test also covers how a multi-line value is shown
    // in a list cell.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, FirstName, LastName, Company, receiveddate, "
                                          "duedate, shippeddate, jobdescription) VALUES (42, 'F', 'L', 'C', 'r', "
                                          "'d', 's', 'job\nline')")));
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    const StoreResult<TicketList> sql = TicketStore(db).listTickets(-1, QString());
    ASSERT_TRUE(sql.ok());
    // Every list column of the single row must be the very cell SQLite's list gives.
    for (int c = 0; c < TicketList::kColumns; ++c)
        EXPECT_EQ(index.listCell(0, c), sql.value.cell(0, c)) << c;
}

TEST_F(TicketIndexTest, APatternSqliteRefusesIsLeftToSqlite)
{
    addText(QStringLiteral("x"));
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    std::vector<qint64> ids;
    // SQLite refuses a LIKE pattern this long. The copy gives up instead of answering, so the
    // caller asks SQLite and gets the same failure.
    EXPECT_FALSE(index.search(0, QString(60000, QLatin1Char('x')), SearchOption::Contains, ids));
    EXPECT_TRUE(TicketStore(db).listTickets(0, QString(60000, QLatin1Char('x'))).failed());
}

TEST_F(TicketIndexTest, ATableWhoseIdIsNotTheRowIdIsNotCopied)
{
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Customers")));
    // "int PRIMARY KEY" does not make ID the rowid alias in SQLite (only INTEGER does). ID and
    // rowid can then differ, so build must refuse the table.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE Customers (ID int PRIMARY KEY, FirstName, LastName, Company, "
                                          "receiveddate, duedate, shippeddate, jobdescription, City, State, "
                                          "PostalCode, shipcomments)")));
    // The IDs are inserted out of order, so rowid and ID differ here.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, Company) VALUES (9, 'a'), (3, 'b')")));
    TicketIndex index;
    EXPECT_FALSE(TicketIndex::build(db, index));
}

TEST_F(TicketIndexTest, SortedRowsAreTheListBoxsSortOfSqlitesRows)
{
    fillTrickyTable();
    fillSortingTable();
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index)) << db.errorMessage().toStdString();
    expectSortedAsTheListBox(index, "built");
    // A search's rows picked out of an order keep that order.
    std::vector<int> rows;
    // searchRows gives the found rows as positions in the copy, which sortedIds accepts as its
    // selection.
    ASSERT_TRUE(index.searchRows(1, QStringLiteral("smi"), SearchOption::Contains, rows));
    std::vector<qint64> picked = index.sortedIds(2, false, &rows);
    std::vector<qint64> all = index.sortedIds(2, false, nullptr);
    std::vector<qint64> found;
    ASSERT_TRUE(index.search(1, QStringLiteral("smi"), SearchOption::Contains, found));
    // Cutting the whole order down to the found IDs must give the same sequence as sorting only
    // the picked rows.
    std::erase_if(all, [&](qint64 id) { return std::find(found.begin(), found.end(), id) == found.end(); });
    EXPECT_EQ(picked, all);
    // The search has to find several rows, or an empty pick would pass trivially.
    EXPECT_GT(picked.size(), 5u);
}

TEST_F(TicketIndexTest, OrdersMadeOnSeveralThreadsAreTheSame)
{
    fillTrickyTable();
    fillSortingTable();
    ASSERT_NO_FATAL_FAILURE(addNumberedSmiths());
    // With 40 rows per thread even these tables are split across threads.
    TicketIndex::setRowsPerSortThreadForTest(40); // every table is a large one
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    expectSortedAsTheListBox(index, "on several threads");
    // The setting is static, so it is put back to 0 for the tests that follow.
    TicketIndex::setRowsPerSortThreadForTest(0);
}

// A sort told to stop ends at the pass that sees it and keeps no order; the copy sorts
// as ever afterwards. The stop comes at every pass in turn, on one thread and on several.
TEST_F(TicketIndexTest, AStoppedSortKeepsNoOrderAndTheCopyStaysUsable)
{
    fillTrickyTable();
    fillSortingTable();
    ASSERT_NO_FATAL_FAILURE(addNumberedSmiths());
    for (const int rowsPerThread : {0, 40}) {
        TicketIndex::setRowsPerSortThreadForTest(rowsPerThread); // 40: every table is a large one
        // With the setting at 0, or a machine offering fewer than two threads, the sort runs on
        // one thread.
        const bool oneThread = rowsPerThread == 0 || QThread::idealThreadCount() < 2;
        TicketIndex index;
        ASSERT_TRUE(TicketIndex::build(db, index));
        // The copy's size before any order is made. A stopped sort must leave it exactly so.
        const std::size_t unsortedBytes = index.memoryBytes();
        std::atomic<int> looks{0};
        TicketIndex::setSortCheckHookForTest([&](const std::atomic_bool&) { ++looks; });
        {
            TicketIndex whole;
            ASSERT_TRUE(TicketIndex::build(db, whole));
            const std::atomic_bool never{false};
            // A sort that is never told to stop counts through the hook how many times a sort
            // looks at its stop flag.
            ASSERT_TRUE(whole.makeSortedRows(2, never));
        }
        const int passes = looks;
        ASSERT_GE(passes, oneThread ? 3 : 8);
        // The stop falls at every look from 1 to 12, then at every half again: 18, 27, 40 and so
        // on up to the count.
        for (int k = 1; k <= passes; k = k < 12 ? k + 1 : k * 3 / 2) {
            std::atomic_bool stop{false};
            std::atomic<int> seen{0};
            TicketIndex::setSortCheckHookForTest([&](const std::atomic_bool&) {
                if (++seen == k)
                    stop = true;
            });
            // A stopped sort reports failure, keeps no order for the column and adds nothing to
            // the copy's size.
            EXPECT_FALSE(index.makeSortedRows(2, stop)) << "stopped at look " << k;
            EXPECT_FALSE(index.hasSortedRows(2));
            EXPECT_EQ(index.memoryBytes(), unsortedBytes);
            // No pass starts once the stop is seen (other threads may each look once more).
            if (oneThread)
                EXPECT_EQ(seen.load(), k);
            else
                EXPECT_LE(seen.load(), k + 8);
        }
        TicketIndex::setSortCheckHookForTest(nullptr);
        // After all the stops the copy must still make every order exactly as the list box does.
        expectSortedAsTheListBox(index, oneThread ? "after stops, one thread" : "after stops, several threads");
    }
    TicketIndex::setRowsPerSortThreadForTest(0);
}

// The copy's size may be asked on another thread while an order is made: the order is
// counted once it is there.
TEST_F(TicketIndexTest, ItsSizeCanBeAskedWhileAnOrderIsMade)
{
    fillSortingTable();
    ASSERT_TRUE(db.begin());
    // 3001 is prime and does not divide 7919, so i × 7919 mod 3001 gives 3,000 different numbers
    // in scrambled order (i = 1 gives 1917).
    for (int i = 0; i < 3000; ++i)
        addText(QStringLiteral("Name %1").arg((i * 7919) % 3001));
    ASSERT_TRUE(db.commit());
    // With 500 rows per thread the 3,000 rows are sorted on several threads.
    TicketIndex::setRowsPerSortThreadForTest(500);
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    const std::size_t before = index.memoryBytes();
    std::atomic_bool done{false};
    // Every order except column 0's is made on a second thread while this thread keeps reading the
    // size.
    std::thread sorting([&] {
        for (int cell = 1; cell < TicketList::kColumns; ++cell)
            index.sortedRows(cell);
        done = true;
    });
    std::size_t largest = 0;
    // Only whole orders may be counted while one is being made, so no reading may exceed the final
    // size.
    while (!done)
        largest = std::max(largest, index.memoryBytes());
    sorting.join();
    TicketIndex::setRowsPerSortThreadForTest(0);
    // Each order holds one quint32 per row, for each of the kColumns − 1 columns sorted.
    const std::size_t orders = std::size_t(TicketList::kColumns - 1) * std::size_t(index.size()) * sizeof(quint32);
    EXPECT_EQ(index.memoryBytes(), before + orders);
    EXPECT_LE(largest, before + orders);
}

TEST_F(TicketIndexTest, SortedRowsFollowEveryChangeOneRowAtATime)
{
    fillSortingTable();
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    // Every order is made first, so each later change has to update them in place.
    for (int cell = 0; cell < TicketList::kColumns; ++cell)
        index.sortedRows(cell);
    struct Step {
        const char* sql;
        qint64 reload; // 0: an import (appendNewer); -1: a delete followed by remove()
    };
    const Step steps[] = {
        {"UPDATE Customers SET LastName = 'smith', Company = 'Smith' WHERE ID = 30", 30},
        {"UPDATE Customers SET LastName = 'aaa' WHERE ID = 1", 1},
        {"UPDATE Customers SET LastName = NULL, FirstName = 'SMITH' WHERE ID = 2", 2},
        {"DELETE FROM Customers WHERE ID = 4", -4},
        {"DELETE FROM Customers WHERE ID = 5", 5},
        {"INSERT INTO Customers (ID, LastName, Company) VALUES (4, 'Smith', 'between')", 4},
        {"INSERT INTO Customers (LastName, Company, jobdescription) VALUES ('smith', 'new', 'x'), ('ZZZ', 'smith', ''), "
         "('Smith', 'Smith', NULL), ('\xC3\x89T\xC3\x89', 'abcdefgh', 'abcdefgh')",
         0},
        {"INSERT INTO Customers (LastName) VALUES ('one more')", 0},
        {"UPDATE Customers SET jobdescription = CAST(X'736D69746800' AS TEXT) WHERE ID = 6", 6},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(db.execute(QString::fromUtf8(s.sql))) << s.sql;
        // A positive ID means reload, a negative one means remove that ID, and 0 means
        // appendNewer.
        if (s.reload > 0)
            ASSERT_TRUE(index.reload(db, s.reload));
        else if (s.reload < 0)
            index.remove(-s.reload);
        else
            ASSERT_TRUE(index.appendNewer(db));
        for (int cell = 0; cell < TicketList::kColumns; ++cell)
            ASSERT_TRUE(index.hasSortedRows(cell)); // kept, not made again
        expectSortedAsTheListBox(index, s.sql);
    }
}

TEST(TicketIndexCompare, ComparesStoredTextsAsTheListBoxComparesTheirStrings)
{
    // Pairs that differ in one place: case, letters folding to ASCII or beyond it,
    // the planes beyond the first (a surrogate pair against a character above it),
    // TABs, lengths, and values that are no plain UTF-8 (NUL, broken bytes).
    const QByteArray texts[] = {
        "", " ", "\t", "a", "A", "a\tb", "a b", "A\tB", "ab", "abc", "ABD", "abcdefghij", "ABCDEFGHIK",
        "k", "K", "\xE2\x84\xAA", "s", "S", "\xC5\xBF", "\xC3\x9F", "ss", "\xE1\xBA\x9E", "\xC3\xA9", "\xC3\x89",
        "e", "f", "\xC4\xB0", "i", "\xC4\xB1", "\xCE\xA3", "\xCF\x83", "\xCF\x82", "\xF0\x90\x90\x80",
        "\xF0\x90\x90\xA8", "\xF0\x90\x90\x81", "\xF0\x9F\x98\x80", "\xEE\x80\x80", "\xEF\xBF\xBD",
        "\xED\x9F\xBF", "x\xF0\x90\x90\x80", "x\xEE\x80\x80", QByteArray("a\0b", 3), QByteArray("a\0", 2),
        "\xC3", "\xC3(", "\x80", "\xFF", "\xED\xA0\x80", "\xEF\xBF\xBF", "[", "_", "`", "@", "{", "~", "\x7F",
    };
    auto listBox = [](const QByteArray& a, const QByteArray& b) {
        QString sa = QString::fromUtf8(a);
        QString sb = QString::fromUtf8(b);
        // The list box is compared with TABs turned into blanks. The copy's comparison must agree
        // with that, not with the raw bytes.
        sa.replace(QLatin1Char('\t'), QLatin1Char(' '));
        sb.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // listBoxBefore in both directions gives -1, 1 or 0 for equal.
        return listBoxBefore(sa, sb, false) ? -1 : listBoxBefore(sb, sa, false) ? 1 : 0;
    };
    int compared = 0;
    for (const QByteArray& a : texts) {
        for (const QByteArray& b : texts) {
            // Every pair is tried bare and with two shared endings, so a difference before an
            // equal tail still decides the order.
            for (const QByteArray& tail : {QByteArray(), QByteArray("z"), QByteArray("\xC3\xA9")}) {
                const QByteArray x = a + tail;
                const QByteArray y = b + tail;
                // Each text goes in with its isPlainUtf8 flag, which compareListText receives
                // alongside the bytes.
                const int mine = TicketIndex::compareListText(x, TicketIndex::isPlainUtf8(x), y, TicketIndex::isPlainUtf8(y));
                EXPECT_EQ(mine, listBox(x, y)) << x.toHex().toStdString() << " / " << y.toHex().toStdString();
                ++compared;
            }
        }
    }
    // 56 texts give 56 × 56 pairs, each with three endings: 9,408 comparisons.
    EXPECT_GT(compared, 9000);
    EXPECT_TRUE(TicketIndex::isPlainUtf8("Z\xC3\xBCrich \xF0\x9F\x98\x80"));
    // An embedded NUL or a broken byte sequence means the text is not plain UTF-8.
    EXPECT_FALSE(TicketIndex::isPlainUtf8(QByteArray("a\0b", 3)));
    EXPECT_FALSE(TicketIndex::isPlainUtf8("\xC3("));
}

struct LikeCase {
    const char* pattern;
    const char* value;
    bool match;
};

TEST(TicketIndexLike, MatchesAsSqlitesLike)
{
    // As in SQLite's LIKE, only ASCII letters ignore case: "a" matches "A", but a two-byte letter
    // does not match a different two-byte one. "_" takes one whole character, so it matches a
    // two-byte letter where "__" does not.
    const LikeCase cases[] = {
        {"%ABC%", "xxABCxx", true}, {"%ABC%", "xxAB", false},  {"A_C", "ABC", true},     {"A_C", "AC", false},
        {"A%", "A", true},          {"%", "", true},            {"_", "", false},         {"%A%B%", "AxxB", true},
        {"%A%B%", "BxxA", false},   {"\xC3\xA9", "\xC3\xA9", true}, {"_", "\xC3\xA9", true}, {"__", "\xC3\xA9", false},
        {"%B", "ABAB", true},       {"%AB", "ABA", false},      {"a", "A", true},         {"\xC3\xA9", "\xC3\x89", false},
    };
    for (const LikeCase& c : cases) {
        EXPECT_EQ(TicketIndex::likeMatch(QByteArrayView(c.pattern), QByteArrayView(c.value)), c.match)
            << c.pattern << " / " << c.value;
    }
    // Both sides end at a NUL, as LIKE reads C strings.
    EXPECT_FALSE(TicketIndex::likeMatch("%X%", QByteArrayView("ab\0X", 4)));
    // Each side is cut at its first NUL, so "ab\0X" never reaches the X and the pattern "AB\0Z" is
    // only "AB".
    EXPECT_TRUE(TicketIndex::likeMatch(QByteArrayView("AB\0Z", 4), "AB"));
}

} // namespace
