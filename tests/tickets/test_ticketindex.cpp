// The in-memory copy of the ticket list against SQLite's own query: the same IDs in
// the same order for every search item, option and text, over values chosen to trip
// a hand-made LIKE (letters beyond ASCII, wildcards in values and texts, quotes, empty
// values, NULLs, numbers, broken UTF-8, NULs).
#include "app/Schema.h"
#include "platform/Database.h"
#include "TestEnv.h"
#include "tickets/TicketIndex.h"
#include "tickets/TicketStore.h"

#include <gtest/gtest.h>

using namespace wc;

namespace {

std::vector<qint64> idsOf(const TicketList& list)
{
    std::vector<qint64> ids;
    for (int r = 0; r < list.rowCount(); ++r)
        ids.push_back(list.id(r));
    return ids;
}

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
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, LastName, City, State, PostalCode, "
                                              "jobdescription, shipcomments, FirstName) VALUES (%1, %1, %1, %1, %1, "
                                              "%1, %1, 'F')")
                                   .arg(expression)))
            << expression.toStdString() << ": " << db.errorMessage().toStdString();
    }
    void addText(const QString& text)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, LastName, City, State, PostalCode, "
                                              "jobdescription, shipcomments) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                               {text, text, text, text, text, text, text}));
    }

    void fillTrickyTable()
    {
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
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID IN (3, 17)"))); // gaps in the IDs
        addText(QStringLiteral("after the gap"));
    }

    // The searches compared: every item, every option, every text.
    void expectSameAsSqlite(const TicketIndex& index)
    {
        const char* const searches[] = {
            "", "s", "smith", "SMITH", "Smi", "'", "o'b", "O''B", "%", "_", "%%", "a%b", "a_b", "_b", "%b",
            "100%", "1_0", " ", "  ", "\xC3\xBC", "\xC3\x9C", "z\xC3\xBCrich", "\xC3\x9F", "SS", "\xC3\xA9",
            "\xC3\x89", "E", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\n", "line two", "\\", "\\s", "\xEF\xBF\xBD",
            "\xEF\xBF\xBD" "a", "ab", "cde", "12345", "2", "1.5", "-", "i", "I", "\xC4\xB0", "\xC3\xA5", "%_%",
            "___", "_%_", "tab", "e\xEF\xBF\xBD",
        };
        TicketStore store(db);
        int compared = 0;
        for (int item = -1; item <= int(SearchItems::all().size()); ++item) {
            for (int option = 0; option < 4; ++option) {
                for (const char* s : searches) {
                    const QString text = QString::fromUtf8(s);
                    const StoreResult<TicketList> sql = store.listTickets(item, text, SearchOption(option));
                    ASSERT_TRUE(sql.ok()) << db.errorMessage().toStdString();
                    std::vector<qint64> mine;
                    ASSERT_TRUE(index.search(item, text, SearchOption(option), mine));
                    EXPECT_EQ(mine, idsOf(sql.value)) << "item " << item << " option " << option << " text '" << s
                                                      << "'";
                    ++compared;
                }
            }
        }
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
    ASSERT_TRUE(index.reload(db, 5));
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = 8")));
    ASSERT_TRUE(index.reload(db, 8));
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET City = 'Smithville' WHERE ID = 40")));
    ASSERT_TRUE(index.reload(db, 40));
    addText(QStringLiteral("brand new smith"));
    addText(QStringLiteral("and another"));
    ASSERT_TRUE(index.appendNewer(db));
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = 1")));
    index.remove(1);
    expectSameAsSqlite(index);
}

TEST_F(TicketIndexTest, ManyUpdatesCompactTheBufferAndKeepEveryValue)
{
    ASSERT_TRUE(db.begin());
    for (int i = 0; i < 120; ++i)
        addText(QStringLiteral("ticket %1").arg(i));
    ASSERT_TRUE(db.commit());
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    const QString big(10000, QLatin1Char('x'));
    ASSERT_TRUE(db.begin());
    for (int round = 0; round < 4; ++round) {
        for (int id = 1; id <= 120; id += 3) {
            ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET jobdescription = ? WHERE ID = ?"),
                                   {big + QString::number(round), id}));
            ASSERT_TRUE(index.reload(db, id));
        }
    }
    ASSERT_TRUE(db.commit());
    const int row = index.rowOf(4);
    ASSERT_GE(row, 0);
    EXPECT_EQ(index.text(row, TicketIndex::JobDescription), big + QStringLiteral("3"));
    EXPECT_EQ(index.text(index.rowOf(5), TicketIndex::JobDescription), QStringLiteral("ticket 4"));
    expectSameAsSqlite(index);
}

TEST_F(TicketIndexTest, ListCellsAreTheListsCells)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, FirstName, LastName, Company, receiveddate, "
                                          "duedate, shippeddate, jobdescription) VALUES (42, 'F', 'L', 'C', 'r', "
                                          "'d', 's', 'job\nline')")));
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    const StoreResult<TicketList> sql = TicketStore(db).listTickets(-1, QString());
    ASSERT_TRUE(sql.ok());
    for (int c = 0; c < TicketList::kColumns; ++c)
        EXPECT_EQ(index.listCell(0, c), sql.value.cell(0, c)) << c;
}

TEST_F(TicketIndexTest, APatternSqliteRefusesIsLeftToSqlite)
{
    addText(QStringLiteral("x"));
    TicketIndex index;
    ASSERT_TRUE(TicketIndex::build(db, index));
    std::vector<qint64> ids;
    EXPECT_FALSE(index.search(0, QString(60000, QLatin1Char('x')), SearchOption::Contains, ids));
    EXPECT_TRUE(TicketStore(db).listTickets(0, QString(60000, QLatin1Char('x'))).failed());
}

TEST_F(TicketIndexTest, ATableWhoseIdIsNotTheRowIdIsNotCopied)
{
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Customers")));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE Customers (ID int PRIMARY KEY, FirstName, LastName, Company, "
                                          "receiveddate, duedate, shippeddate, jobdescription, City, State, "
                                          "PostalCode, shipcomments)")));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, Company) VALUES (9, 'a'), (3, 'b')")));
    TicketIndex index;
    EXPECT_FALSE(TicketIndex::build(db, index));
}

struct LikeCase {
    const char* pattern;
    const char* value;
    bool match;
};

TEST(TicketIndexLike, MatchesAsSqlitesLike)
{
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
    EXPECT_TRUE(TicketIndex::likeMatch(QByteArrayView("AB\0Z", 4), "AB"));
}

} // namespace
