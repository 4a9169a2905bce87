/*
 * Tests the Database wrapper over an SQLite file. Each fixture test starts in a fresh temporary
 * folder with a newly created file holding the schema's tables. It runs statements with bound
 * parameters and reads results through RecordSet fields, by name or by position starting at 1. The
 * error state (error, errorCode, errorMessage) is set by a failing statement and cleared by the
 * next one that succeeds; the codes checked are SQLite's result codes. A Writer helper holds the
 * write lock from a second connection on its own thread, to test how the two kinds of transaction
 * wait.
 */
#include "TestEnv.h"

#include "app/Schema.h"
#include "platform/Database.h"

#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace wc;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // The order matters: the file name must be set before the file is created, and the tables can
    // only be added once the file exists.
    void SetUp() override
    {
        dir = test::freshDir();
        db.setDatabaseFile(dir->filePath(QStringLiteral("t.rsd")));
        ASSERT_TRUE(db.createDatabaseFile());
        ASSERT_TRUE(Schema::createMissingTables(db));
    }
    // dir is declared before db, so db is destroyed first and its connection ends before the
    // folder object goes.
    std::unique_ptr<QTemporaryDir> dir;
    Database db;
};

// Field lookup ignores case: "ItemID" finds itemID, and ID is a separate column that the first row
// gets as 1.
TEST_F(DatabaseTest, FieldsAreFoundRegardlessOfCase)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (itemID, Company) VALUES (?, ?)"),
                           {QStringLiteral("A-1"), QStringLiteral("Acme")}));
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM Customers"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.field(QStringLiteral("ItemID")).stringValue(), QStringLiteral("A-1"));
    EXPECT_EQ(rs.field(QStringLiteral("company")).stringValue(), QStringLiteral("Acme"));
    EXPECT_EQ(rs.field(QStringLiteral("ID")).stringValue(), QStringLiteral("1"));
}

// Only Company is given, so the other columns read as empty text, 0 and false; a name no column
// has also reads as empty rather than failing.
TEST_F(DatabaseTest, MissingValuesReadAsEmptyZeroFalse)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('x')")));
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM Customers"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.field(QStringLiteral("invoice")).stringValue(), QString());
    EXPECT_EQ(rs.field(QStringLiteral("salestatus")).integerValue(), 0);
    EXPECT_FALSE(rs.field(QStringLiteral("taxshipping")).booleanValue());
    EXPECT_EQ(rs.field(QStringLiteral("nosuchcolumn")).stringValue(), QString());
}

// Twelve inserts give IDs 1 to 12, so the zero-padded text "00012" bound against ID finds the last
// row, and the stored text "3" reads back as the integer 3.
TEST_F(DatabaseTest, PaddedIdTextFindsTheRowAndDigitTextReadsAsInteger)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (prioritymenu) VALUES (?)"), {QStringLiteral("3")}));
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM Customers WHERE ID = ?"), {QStringLiteral("00012")});
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.field(QStringLiteral("ID")).integerValue(), 12);
    EXPECT_EQ(rs.field(QStringLiteral("prioritymenu")).integerValue(), 3);
}

// The text is bound as one value, so its quote, semicolon and DROP are stored and matched as data;
// the table is still there afterwards.
TEST_F(DatabaseTest, QuotesAndWildcardsInParametersAreData)
{
    const QString evil = QStringLiteral("O'Brien'); DROP TABLE Customers; --");
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES (?)"), {evil}));
    RecordSet rs = db.select(QStringLiteral("SELECT Company FROM Customers WHERE Company = ?"), {evil});
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.idxField(1).stringValue(), evil);
    EXPECT_TRUE(db.hasTable(QStringLiteral("Customers")));
}

// Code 1 is SQLITE_ERROR, and the message names the missing table; the later successful statement
// clears error().
TEST_F(DatabaseTest, ErrorCodeAndMessageFollowAFailedStatement)
{
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT * FROM NoSuchTable")));
    EXPECT_TRUE(db.error());
    EXPECT_EQ(db.errorCode(), 1);
    EXPECT_TRUE(db.errorMessage().contains(QStringLiteral("NoSuchTable")));
    EXPECT_TRUE(db.execute(QStringLiteral("SELECT 1")));
    EXPECT_FALSE(db.error());
}

TEST_F(DatabaseTest, CommitAndRollbackWithoutTransactionAreHarmless)
{
    EXPECT_TRUE(db.commit());
    EXPECT_TRUE(db.rollback());
    EXPECT_FALSE(db.inTransaction());
}

// The rollback must not overwrite the code left by the failed insert, and the count of 0 shows the
// first insert was undone too.
TEST_F(DatabaseTest, RollbackUndoesAndKeepsTheFailedStatementsError)
{
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('a')")));
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO Nowhere VALUES (1)")));
    const int code = db.errorCode();
    EXPECT_TRUE(db.rollback());
    EXPECT_EQ(db.errorCode(), code);
    EXPECT_FALSE(db.inTransaction());
    RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM Customers"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
}

// The recursive query counts 1..? rows, so its work grows with the bound. With 100 rows it stays
// under 100000 steps; with 200000 rows it passes the limit and is interrupted. Once the limit
// object leaves scope, the same query finishes.
TEST_F(DatabaseTest, AStepLimitStopsOnlyWhatRunsPastItWhileItLives)
{
    const QString count = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                         "SELECT count(*) FROM n");
    {
        Database::StepLimit limit(db, 100000);
        RecordSet small = db.select(count, {100});
        ASSERT_FALSE(db.error()) << db.errorMessage().toStdString();
        EXPECT_EQ(small.idxField(1).integerValue(), 100);
        EXPECT_FALSE(limit.reached());
    }
    {
        Database::StepLimit limit(db, 100000);
        RecordSet big = db.select(count, {200000});
        EXPECT_TRUE(db.error());
        EXPECT_TRUE(limit.reached());
        EXPECT_TRUE(db.errorMessage().contains(QLatin1String("interrupt"))) << db.errorMessage().toStdString();
    }
    // Gone with its object: the same statement runs to its end.
    RecordSet big = db.select(count, {200000});
    ASSERT_FALSE(db.error()) << db.errorMessage().toStdString();
    EXPECT_EQ(big.idxField(1).integerValue(), 200000);
}

// In a fresh table the two inserts get IDs 1 and 2, so the last insert id is 2.
TEST_F(DatabaseTest, LastInsertIdIsTheNewRowsId)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('a')")));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('b')")));
    EXPECT_EQ(db.lastInsertId(), 2);
}

// One placeholder with no value bound is an error, not a NULL.
TEST_F(DatabaseTest, WrongParameterCountIsAnError)
{
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES (?)")));
    EXPECT_TRUE(db.error());
}

// Trailing semicolons, whitespace and comments after the one statement are accepted. Anything more
// is refused, even text that is not SQL, and so are empty and comment-only text. Every refused
// text starts with an insert of 'x', so a refused case that partly ran would leave an 'x' row.
TEST_F(DatabaseTest, TextWithASecondStatementIsRefusedAndNothingRuns)
{
    struct Case {
        const char* sql;
        bool accepted;
    };
    const Case cases[] = {
        {"INSERT INTO Customers (Company) VALUES ('one')", true},
        {"INSERT INTO Customers (Company) VALUES ('two');", true},
        {"INSERT INTO Customers (Company) VALUES ('three');  \n\t ", true},
        {"INSERT INTO Customers (Company) VALUES ('four'); -- a note\n/* and another */ ;;", true},
        {"INSERT INTO Customers (Company) VALUES ('x'); DELETE FROM Customers", false},
        {"INSERT INTO Customers (Company) VALUES ('x'); INSERT INTO Customers (Company) VALUES ('y');", false},
        {"INSERT INTO Customers (Company) VALUES ('x'); not sql at all", false},
        {"INSERT INTO Customers (Company) VALUES ('x'); SELECT * FROM NoSuchTable", false},
        {"", false},
        {"  -- only a comment", false},
    };
    // Each accepted text runs twice, once through execute and once through select;
    // prepareStatement only prepares it. The four accepted cases therefore leave 8 rows.
    int expected = 0;
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(db.execute(sql), c.accepted) << c.sql;
        EXPECT_EQ(db.error(), !c.accepted) << c.sql;
        if (c.accepted)
            ++expected;
        else
            EXPECT_FALSE(db.errorMessage().isEmpty()) << c.sql;
        // The same rule for a query and for a statement prepared for many runs.
        RecordSet rs = db.select(sql);
        EXPECT_EQ(db.error(), !c.accepted) << c.sql;
        rs.close();
        if (c.accepted)
            ++expected;
        // A refused text gives an invalid statement and sets the error as execute and select do.
        Statement st = db.prepareStatement(sql);
        EXPECT_EQ(st.isValid(), c.accepted) << c.sql;
        EXPECT_EQ(db.error(), !c.accepted) << c.sql;
    }
    RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company NOT IN ('x', 'y')"));
    EXPECT_EQ(rs.idxField(1).integerValue(), expected);
    rs.close();
    // No 'x' or 'y' row exists, so no part of any refused text ran.
    rs = db.select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company IN ('x', 'y')"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
}

// Another connection on the same file writes for a while on its own thread, then
// commits. Returns once it holds the write lock.
class Writer {
public:
    // The constructor waits on the future until the thread has tried to take the lock, so the
    // thread reaches the promise while the constructor's frame still holds it.
    Writer(const QString& path, std::chrono::milliseconds hold)
    {
        std::promise<void> locked;
        auto ready = locked.get_future();
        m_thread = std::thread([path, hold, &locked, this] {
            Database other;
            other.setDatabaseFile(path);
            // ok records whether connecting, taking the write lock and inserting all worked.
            // set_value is reached either way, so the constructor returns even if a step fails.
            bool ok = other.connect() && other.beginImmediate()
                && other.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('other')"));
            locked.set_value();
            // The lock is held for `hold` before the commit, so the other connection meets a held
            // lock during that time.
            std::this_thread::sleep_for(hold);
            m_committed = ok && other.commit();
        });
        ready.wait();
    }
    ~Writer() { join(); }
    // join can be called more than once because joinable guards it. m_committed is read only after
    // the join, once the thread has set it.
    bool join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_committed;
    }

private:
    std::thread m_thread;
    bool m_committed = false;
};

// Deferred transaction: the read takes a shared lock, and the later write cannot wait for the
// writer, so it fails at once with busy. Immediate transaction: beginImmediate waits for the
// writer's commit, so the count is 3, 'mine' plus two 'other' rows.
TEST_F(DatabaseTest, ImmediateTransactionWaitsForAnotherWriter)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('mine')")));
    {
        // Deferred, reading first: the write then fails at once, though the other
        // connection is done within the busy timeout.
        Writer writer(db.databaseFile(), std::chrono::milliseconds(300));
        ASSERT_TRUE(db.begin());
        RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM Customers"));
        rs.close();
        EXPECT_FALSE(db.execute(QStringLiteral("DELETE FROM Customers WHERE Company = 'mine'")));
        EXPECT_EQ(db.errorCode(), 5); // SQLITE_BUSY
        // The rollback drops this connection's read lock so the writer can commit.
        db.rollback();
        EXPECT_TRUE(writer.join());
    }
    {
        Writer writer(db.databaseFile(), std::chrono::milliseconds(300));
        ASSERT_TRUE(db.beginImmediate()) << db.errorMessage().toStdString();
        RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM Customers"));
        EXPECT_EQ(rs.idxField(1).integerValue(), 3); // both of the other's rows are committed by now
        rs.close();
        EXPECT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE Company = 'mine'")));
        EXPECT_TRUE(db.commit());
        EXPECT_TRUE(writer.join());
    }
}

// Code 26 is SQLITE_NOTADB. The file is checked byte for byte to show that the failed connect left
// it unchanged.
TEST(DatabaseOpen, ConnectRefusesAFileThatIsNotADatabase)
{
    auto dir = test::freshDir();
    const QString path = dir->filePath(QStringLiteral("notes.rsd"));
    const QByteArray bytes("This is a shopping list, not a database.\n");
    ASSERT_TRUE(test::writeFile(path, bytes));
    Database db;
    db.setDatabaseFile(path);
    EXPECT_FALSE(db.connect());
    EXPECT_EQ(db.errorCode(), 26);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(test::readFile(path), bytes);
}

// connect does not create a missing file; only createDatabaseFile makes one.
TEST(DatabaseOpen, ConnectRefusesAMissingFileWithoutMakingIt)
{
    auto dir = test::freshDir();
    const QString path = dir->filePath(QStringLiteral("missing.rsd"));
    Database db;
    db.setDatabaseFile(path);
    EXPECT_FALSE(db.connect());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
