/*
 * Tests how the application finds, creates and opens its SQLite database at startup, and how it
 * reports database errors. Each AppFixture test starts the app with openApp, reaches the
 * connection through db(), and reads the messages Dialogs recorded. App::destroy ends the
 * application so the file can be inspected or opened again. SQLite authorizer hooks, installed on
 * every new connection through sqlite3_auto_extension, make table creation fail or race a second
 * connection. The tests then check that the file keeps its contents or gets exactly the tables
 * Customers, LineItems, Orders and Products.
 */
#include "AppFixture.h"
#include "TestEnv.h"

#include "app/App.h"
#include "app/Schema.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace wc;
using wc::test::AppFixture;

namespace {

// The exact message expected whenever the data folder or its tables cannot be made.
const QString kCreateError = QStringLiteral("Database Error\n\nThere was an error when creating the database.");

QStringList tablesIn(Database& db)
{
    QStringList names;
    // sqlite_master lists each table once; ordering by name gives a stable list to compare, and
    // idxField counts columns from 1.
    RecordSet rs = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    for (; !rs.isEOF(); rs.moveNext())
        names << rs.idxField(1).stringValue();
    return names;
}

TEST_F(AppFixture, DatabaseLivesInTheDataFolder)
{
    // Both paths sit under the home folder TestEnv provides: data under .local/share, preferences
    // under .config.
    EXPECT_EQ(App::databasePath(), test::homeDir() + QStringLiteral("/.local/share/Workcard/WorkcardDB.rsd"));
    EXPECT_EQ(App::preferencesFolder(), test::homeDir() + QStringLiteral("/.config/Workcard"));
}

TEST_F(AppFixture, FirstStartCreatesTheFileWithExactlyTheFourTables)
{
    ASSERT_TRUE(openApp());
    EXPECT_TRUE(QFileInfo::exists(App::databasePath()));
    EXPECT_EQ(tablesIn(db()), (QStringList{"Customers", "LineItems", "Orders", "Products"}));
    RecordSet rs = db().select(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='Customers'"));
    // SQLite keeps the statement as sent, with its first two words in capitals.
    EXPECT_EQ(rs.idxField(1).stringValue().mid(12), Schema::createStatement(QStringLiteral("Customers")).mid(12));
    rs = db().select(QStringLiteral("SELECT count(*) FROM Customers"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
    // The failing starts below expect autoQuit to be false; a clean start leaves it true.
    EXPECT_TRUE(App::instance()->autoQuit());
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

TEST_F(AppFixture, SecondStartOpensTheFileUnchanged)
{
    ASSERT_TRUE(openApp());
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('Acme')")));
    App::destroy();
    // The snapshot is taken after the first run ends, so a second open and close must leave every
    // byte as it was.
    const QByteArray before = test::readFile(App::databasePath());
    ASSERT_TRUE(openApp());
    RecordSet rs = db().select(QStringLiteral("SELECT Company FROM Customers"));
    EXPECT_EQ(rs.idxField(1).stringValue(), QStringLiteral("Acme"));
    // The record set is closed before destroy so it holds nothing on the connection when the file
    // is compared.
    rs.close();
    App::destroy();
    EXPECT_EQ(test::readFile(App::databasePath()), before);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

TEST_F(AppFixture, AFileThatIsNotADatabaseEndsTheProgramAndStaysUntouched)
{
    // 23 bytes repeated 100 times gives 2300 bytes of text, which SQLite rejects with code 26 on
    // its first read.
    const QByteArray bytes = QByteArray("Not a database at all.\n").repeated(100);
    ASSERT_TRUE(test::writeFile(App::databasePath(), bytes));
    EXPECT_FALSE(openApp());
    ASSERT_EQ(Dialogs::shownMessages().size(), 1);
    EXPECT_EQ(Dialogs::shownMessages().first(), QStringLiteral("Database Error: 26\n\nfile is not a database"));
    EXPECT_FALSE(App::instance()->autoQuit());
    App::destroy();
    // The failed open leaves the file unreplaced and unrepaired.
    EXPECT_EQ(test::readFile(App::databasePath()), bytes);
}

TEST_F(AppFixture, AFolderThatCannotBeMadeGivesTheCreationError)
{
    auto dir = test::freshDir();
    const QString blocker = dir->filePath(QStringLiteral("plainfile"));
    ASSERT_TRUE(test::writeFile(blocker, "x"));
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Pointing XDG_DATA_HOME beneath a plain file makes the data folder impossible to create.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/share")));
    const bool opened = openApp();
    // Restored before any check, so a failure cannot leave the variable changed for later tests.
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{kCreateError});
    EXPECT_EQ(test::readFile(blocker), QByteArray("x"));
}

// Every connection opened while this exists refuses to create the table "LineItems",
// so the first start fails half way through making its tables.
int refuseLineItems(void*, int action, const char* table, const char*, const char*, const char*)
{
    // Only CREATE TABLE for LineItems is denied; every other action passes, so the other tables of
    // the same start are attempted.
    return action == SQLITE_CREATE_TABLE && table && QByteArray(table) == "LineItems" ? SQLITE_DENY : SQLITE_OK;
}
int installRefusal(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    // Runs for each new connection through sqlite3_auto_extension, which is how the app's own
    // connection gets the authorizer.
    sqlite3_set_authorizer(db, &refuseLineItems, nullptr);
    return SQLITE_OK;
}
struct RefuseLineItems {
    // The cast gives the function type sqlite3_auto_extension takes; the destructor removes all
    // auto extensions, so later connections run unhooked.
    RefuseLineItems() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&installRefusal)); }
    ~RefuseLineItems() { sqlite3_reset_auto_extension(); }
};

TEST_F(AppFixture, ATableThatCannotBeCreatedLeavesTheFileForTheNextStart)
{
    bool opened = true;
    {
        // Scoped so only the connections opened during this openApp are hooked.
        RefuseLineItems refuse;
        opened = openApp();
    }
    EXPECT_FALSE(opened);
    EXPECT_FALSE(App::instance()->autoQuit());
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{kCreateError});
    App::destroy();
    // Another copy of the program may already be using the file: it stays, with the
    // failed creation rolled back.
    EXPECT_TRUE(QFileInfo::exists(App::databasePath()));
    {
        Database check;
        check.setDatabaseFile(App::databasePath());
        ASSERT_TRUE(check.connect());
        // No tables remain: any tables made before LineItems was refused were rolled back with it.
        EXPECT_EQ(tablesIn(check), QStringList());
    }
    // The next start adds the tables.
    Dialogs::resetRecord();
    ASSERT_TRUE(openApp());
    EXPECT_EQ(tablesIn(db()), (QStringList{"Customers", "LineItems", "Orders", "Products"}));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

// A second copy of the program, started at the same moment: as soon as the first
// copy is about to create its first table, the second one (on its own thread and
// connection) makes the tables it finds missing and saves a ticket.
struct SecondStart {
    // Holds the running instance, since the authorizer is installed with no user pointer and must
    // find it here.
    static SecondStart*& current()
    {
        static SecondStart* s = nullptr;
        return s;
    }
    static int authorize(void*, int action, const char*, const char*, const char*, const char*)
    {
        SecondStart* s = current();
        // The first CREATE TABLE on the app's connection starts the second copy, and started makes
        // sure that happens once.
        if (action == SQLITE_CREATE_TABLE && s && !s->started) {
            s->started = true;
            s->thread = std::thread([s] { s->run(); });
            // Give it the chance to get ahead of the first copy, as the scheduler may.
            s->done.get_future().wait_for(std::chrono::milliseconds(500));
        }
        return SQLITE_OK;
    }
    static int install(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        // The second copy's connection runs this hook too; the thread-local flag leaves it without
        // the authorizer so it cannot start itself.
        if (!onSecondThread())
            sqlite3_set_authorizer(db, &authorize, nullptr);
        return SQLITE_OK;
    }
    static bool& onSecondThread()
    {
        static thread_local bool second = false;
        return second;
    }
    void run()
    {
        // Set before connecting, so install sees it on this thread.
        onSecondThread() = true;
        Database other;
        other.setDatabaseFile(App::databasePath());
        // saved is true only if connecting, adding the missing tables and inserting all succeed;
        // done is set either way, so the first copy's wait ends.
        saved = other.connect() && Schema::createMissingTables(other)
            && other.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('Saved by the other copy')"));
        done.set_value();
    }

    SecondStart()
    {
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
    }
    ~SecondStart()
    {
        // Joining before the hooks are reset and current is cleared keeps the thread from
        // outliving what it uses.
        if (thread.joinable())
            thread.join();
        sqlite3_reset_auto_extension();
        current() = nullptr;
    }

    // started limits the hook to one thread; saved holds the second copy's result; done ends the
    // first copy's wait.
    bool started = false;
    bool saved = false;
    std::promise<void> done;
    std::thread thread;
};

TEST_F(AppFixture, TwoFirstStartsAtOnceLoseNothing)
{
    bool opened = false;
    bool otherSaved = false;
    {
        SecondStart other;
        opened = openApp();
        // Joined here so saved is read only after run has finished.
        if (other.thread.joinable())
            other.thread.join();
        EXPECT_TRUE(other.started);
        otherSaved = other.saved;
    }
    App::destroy();
    EXPECT_TRUE(otherSaved);
    ASSERT_TRUE(QFileInfo::exists(App::databasePath()));
    Database check;
    check.setDatabaseFile(App::databasePath());
    ASSERT_TRUE(check.connect());
    EXPECT_EQ(tablesIn(check), (QStringList{"Customers", "LineItems", "Orders", "Products"}));
    RecordSet rs = check.select(QStringLiteral("SELECT Company FROM Customers"));
    // The other copy's row survives whichever connection made the tables.
    EXPECT_EQ(rs.idxField(1).stringValue(), QStringLiteral("Saved by the other copy"));
    rs.close();
    // Whichever made the tables, this copy started (or said why not, keeping the file).
    if (!opened)
        EXPECT_EQ(Dialogs::shownMessages(), QStringList{kCreateError});
    else
        EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

TEST(SchemaCreation, AFailureIsRolledBackBeforeTheReport)
{
    auto dir = test::freshDir();
    Database db;
    db.setDatabaseFile(dir->filePath(QStringLiteral("s.rsd")));
    ASSERT_TRUE(db.createDatabaseFile());
    ASSERT_TRUE(db.execute(Schema::createStatement(QStringLiteral("Orders"))));
    // An index named Products blocks CREATE TABLE Products, so createMissingTables fails partway.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE INDEX Products ON Orders(Total)")));
    EXPECT_FALSE(Schema::createMissingTables(db));
    // Nothing is left open for the message box to hold, and the error is the report's.
    EXPECT_FALSE(db.inTransaction());
    // Code 1 and a message naming Products show the reported error is the name clash; only Orders
    // remains, so any table made in the failed attempt was rolled back.
    EXPECT_EQ(db.errorCode(), 1);
    EXPECT_TRUE(db.errorMessage().contains(QStringLiteral("Products"))) << db.errorMessage().toStdString();
    EXPECT_EQ(tablesIn(db), QStringList{"Orders"});
    // Inside a transaction of the caller's it is refused and changes nothing.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP INDEX Products")));
    // Inside a transaction the caller opened, createMissingTables refuses instead of nesting, and
    // leaves that transaction open.
    ASSERT_TRUE(db.begin());
    EXPECT_FALSE(Schema::createMissingTables(db));
    EXPECT_TRUE(db.inTransaction());
    EXPECT_TRUE(db.rollback());
    // With the index dropped and the transaction rolled back, the same call now succeeds.
    EXPECT_TRUE(Schema::createMissingTables(db));
    EXPECT_EQ(tablesIn(db), (QStringList{"Customers", "LineItems", "Orders", "Products"}));
}

TEST_F(AppFixture, AFileMissingSomeTablesGetsOnlyThose)
{
    {
        Database raw;
        raw.setDatabaseFile(App::databasePath());
        ASSERT_TRUE(raw.createDatabaseFile());
        ASSERT_TRUE(raw.execute(Schema::createStatement(QStringLiteral("Customers"))));
        ASSERT_TRUE(raw.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('Kept')")));
    }
    ASSERT_TRUE(openApp());
    EXPECT_EQ(tablesIn(db()), (QStringList{"Customers", "LineItems", "Orders", "Products"}));
    RecordSet rs = db().select(QStringLiteral("SELECT Company FROM Customers"));
    // Adding the missing tables leaves existing rows in Customers untouched.
    EXPECT_EQ(rs.idxField(1).stringValue(), QStringLiteral("Kept"));
}

TEST_F(AppFixture, AnEmptyFileGetsTheFourTables)
{
    // SQLite treats a zero-byte file as an empty database, so startup adds the tables instead of
    // reporting an error.
    ASSERT_TRUE(test::writeFile(App::databasePath(), QByteArray()));
    ASSERT_TRUE(openApp());
    EXPECT_EQ(tablesIn(db()), (QStringList{"Customers", "LineItems", "Orders", "Products"}));
}

TEST_F(AppFixture, FailingToAddMissingTablesRollsBackAndEnds)
{
    {
        Database raw;
        raw.setDatabaseFile(App::databasePath());
        ASSERT_TRUE(raw.createDatabaseFile());
        ASSERT_TRUE(raw.execute(Schema::createStatement(QStringLiteral("Customers"))));
        // An index that takes the name of a missing table makes creating it fail.
        ASSERT_TRUE(raw.execute(QStringLiteral("CREATE INDEX Products ON Customers(Company)")));
    }
    // Snapshot before the failed start; the file must come out byte for byte the same.
    const QByteArray before = test::readFile(App::databasePath());
    EXPECT_FALSE(openApp());
    ASSERT_EQ(Dialogs::shownMessages().size(), 1);
    EXPECT_TRUE(Dialogs::shownMessages().first().startsWith(QStringLiteral("Database Error: 1\n\n")));
    App::destroy();
    Database check;
    check.setDatabaseFile(App::databasePath());
    ASSERT_TRUE(check.connect());
    // Only the table that was already there remains, so the partial creation was rolled back.
    EXPECT_EQ(tablesIn(check), QStringList{"Customers"});
    check.close();
    EXPECT_EQ(test::readFile(App::databasePath()), before);
}

TEST_F(AppFixture, DeletingTheFileBetweenStartsGivesAnEmptyDatabase)
{
    ASSERT_TRUE(openApp());
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('Gone')")));
    App::destroy();
    QFile::remove(App::databasePath());
    ASSERT_TRUE(openApp());
    RecordSet rs = db().select(QStringLiteral("SELECT count(*) FROM Customers"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

TEST_F(AppFixture, DatabaseErrorReportShowsCodeAndMessage)
{
    ASSERT_TRUE(openApp());
    EXPECT_FALSE(db().execute(QStringLiteral("SELECT * FROM Missing")));
    // With false the report shows the connection's last error without rolling back.
    App::instance()->DisplayDatabaseError(false);
    EXPECT_EQ(Dialogs::shownMessages().last(), QStringLiteral("Database Error: 1\n\nno such table: Missing"));
}

TEST_F(AppFixture, DatabaseErrorReportRollsBackOnlyWhenAsked)
{
    ASSERT_TRUE(openApp());
    ASSERT_TRUE(db().begin());
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('a')")));
    App::instance()->DisplayDatabaseError(false);
    EXPECT_TRUE(db().inTransaction());
    // The successful INSERT cleared the previous error, so the report shows code 0 and an empty
    // message while the transaction stays open.
    EXPECT_EQ(Dialogs::shownMessages().last(), QStringLiteral("Database Error: 0\n\n"));
    App::instance()->DisplayDatabaseError(true);
    // With true the open transaction is rolled back, so the inserted row is gone.
    EXPECT_FALSE(db().inTransaction());
    RecordSet rs = db().select(QStringLiteral("SELECT count(*) FROM Customers"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 0);
    // With no transaction open the rollback is harmless.
    App::instance()->DisplayDatabaseError(true);
}

TEST_F(AppFixture, TheDatabaseAsGivenIsTheOpenConnectionWhileTheApplicationLasts)
{
    App* app = App::create();
    // Given before the database is open (the registrations run first): no connection yet.
    const DatabaseAccess given = app->databaseAccess();
    EXPECT_EQ(given.connection(), nullptr);
    ASSERT_TRUE(app->eventOpen());
    EXPECT_EQ(given.connection(), app->OrdersDB());
    ASSERT_TRUE(db().begin());
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('a')")));
    EXPECT_FALSE(db().execute(QStringLiteral("SELECT * FROM Missing")));
    // Reporting through the handle gives the same message as DisplayDatabaseError and rolls back
    // the open transaction.
    given.reportError(true);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Database Error: 1\n\nno such table: Missing")});
    EXPECT_FALSE(db().inTransaction());
    // Kept past the application object's end: neither a connection nor a report.
    App::destroy();
    // After destroy the handle gives no connection, and its report shows no message.
    EXPECT_EQ(given.connection(), nullptr);
    given.reportError(false);
    EXPECT_EQ(Dialogs::shownMessages().size(), 1);
    // A default-made handle also has no connection.
    EXPECT_EQ(DatabaseAccess().connection(), nullptr);
}

} // namespace
