// The check for damage inside the database file, and the program's status when its
// start fails.
#include "AppFixture.h"
#include "Workcard.h"
#include "TestEnv.h"

#include "app/App.h"
#include "app/DatabaseCheck.h"
#include "app/Schema.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/FileTypes.h"
#include "tickets/TicketListFeed.h"
#include "tickets/TicketStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace wc;
using wc::test::AppFixture;

namespace {

// A real database with many tickets, closed.
void makeDatabase(const QString& path, int tickets)
{
    Database db;
    db.setDatabaseFile(path);
    ASSERT_TRUE(db.createDatabaseFile()) << db.errorMessage().toStdString();
    ASSERT_TRUE(Schema::createMissingTables(db));
    ASSERT_TRUE(db.beginImmediate());
    for (int i = 0; i < tickets; ++i) {
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, FirstName, jobdescription) VALUES (?, ?, ?)"),
                               {QStringLiteral("Company %1").arg(i), QStringLiteral("First %1").arg(i),
                                QStringLiteral("A job of some length, number %1, with its details").arg(i)}));
    }
    ASSERT_TRUE(db.commit());
}

// Overwrites the first bytes (the page header and cell pointers) of a page in the
// middle of the file, one of the ticket table's data pages; the file's first page and
// its list of tables stay intact, so the file still opens.
void damageADataPage(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pageSize = 4096;
    ASSERT_EQ(f.size() % pageSize, 0);
    const qint64 pages = f.size() / pageSize;
    ASSERT_GT(pages, 20);
    ASSERT_TRUE(f.seek((pages / 2) * pageSize));
    ASSERT_EQ(f.write(QByteArray(24, '\x5A')), 24);
}

// True once some connection holds a read lock on the file: a bare connection (no busy
// handler, so it neither waits nor stops the check) can't take the write lock.
bool readLockHeld(const QString& path)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return false;
    }
    const int rc = sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return rc == SQLITE_BUSY;
}

// Starts a check that holds its read lock (the test seam) and waits until it does.
DatabaseCheck* startHoldingCheck(const QString& path, QObject* owner)
{
    DatabaseCheck::holdReadLockForTest(true);
    DatabaseCheck* check = DatabaseCheck::start(path, owner);
    QElapsedTimer waited;
    waited.start();
    while (!readLockHeld(path) && !waited.hasExpired(5000))
        QThread::msleep(5);
    return check;
}

class DatabaseCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dialogs::resetRecord();
        dir = test::freshDir();
        path = dir->filePath(QStringLiteral("WorkcardDB.rsd"));
    }
    void TearDown() override
    {
        DatabaseCheck::holdReadLockForTest(false);
        Dialogs::resetRecord();
    }

    // Every file in the folder: the check leaves no journal or other file behind.
    QStringList files() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

} // namespace

TEST_F(DatabaseCheckTest, ASoundFileIsSoundAndUntouched)
{
    makeDatabase(path, 3000);
    const QByteArray before = test::readFile(path);
    const DatabaseCheck::Result r = DatabaseCheck::run(path);
    EXPECT_EQ(r.outcome, DatabaseCheck::Outcome::Sound) << r.details.join(u'\n').toStdString();
    EXPECT_TRUE(r.details.isEmpty());
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(files(), QStringList{QStringLiteral("WorkcardDB.rsd")});
}

TEST_F(DatabaseCheckTest, DamageInsideADataPageIsFoundAndTheFileLeftAlone)
{
    makeDatabase(path, 3000);
    damageADataPage(path);
    const QByteArray before = test::readFile(path);
    {
        // Opening the file does not see it.
        Database db;
        db.setDatabaseFile(path);
        ASSERT_TRUE(db.connect()) << db.errorMessage().toStdString();
    }
    const DatabaseCheck::Result r = DatabaseCheck::run(path);
    EXPECT_EQ(r.outcome, DatabaseCheck::Outcome::Damaged);
    ASSERT_FALSE(r.details.isEmpty());
    EXPECT_FALSE(r.details.first().isEmpty());
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(files(), QStringList{QStringLiteral("WorkcardDB.rsd")});

    const QString text = DatabaseCheck::damageMessage(path, r);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Database Error\n\nThe database file is damaged: ") + path)) << text.toStdString();
    EXPECT_TRUE(text.contains(r.details.first()));
}

TEST_F(DatabaseCheckTest, AFileThatCannotBeCheckedIsNotCalledDamaged)
{
    const DatabaseCheck::Result missing = DatabaseCheck::run(dir->filePath(QStringLiteral("missing.rsd")));
    EXPECT_EQ(missing.outcome, DatabaseCheck::Outcome::NotChecked);
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("missing.rsd"))));

    // Locked by a writer for longer than the wait: not known, so nothing is said.
    makeDatabase(path, 10);
    Database writer;
    writer.setDatabaseFile(path);
    ASSERT_TRUE(writer.connect());
    ASSERT_TRUE(writer.execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
    ASSERT_TRUE(writer.beginImmediate());
    ASSERT_TRUE(writer.execute(QStringLiteral("DELETE FROM Customers")));
    ASSERT_TRUE(writer.commit()); // the exclusive lock stays after the commit
    const DatabaseCheck::Result busy = DatabaseCheck::run(path);
    EXPECT_EQ(busy.outcome, DatabaseCheck::Outcome::NotChecked);
}

TEST_F(DatabaseCheckTest, TheResultReachesTheGuiThreadAndOnlyDamageIsShown)
{
    QObject owner;
    makeDatabase(path, 3000);
    {
        DatabaseCheck* check = DatabaseCheck::start(path, &owner);
        QSignalSpy spy(check, &DatabaseCheck::done);
        ASSERT_TRUE(spy.wait(20000));
        EXPECT_EQ(check->result().outcome, DatabaseCheck::Outcome::Sound);
        EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    }
    damageADataPage(path);
    const QByteArray before = test::readFile(path);
    {
        DatabaseCheck* check = DatabaseCheck::start(path, &owner);
        QSignalSpy spy(check, &DatabaseCheck::done);
        ASSERT_TRUE(spy.wait(20000));
        EXPECT_TRUE(check->isDone());
        EXPECT_EQ(check->result().outcome, DatabaseCheck::Outcome::Damaged);
        ASSERT_EQ(Dialogs::shownMessages().size(), 1);
        EXPECT_EQ(Dialogs::shownMessages().first(), DatabaseCheck::damageMessage(path, check->result()));
    }
    EXPECT_EQ(test::readFile(path), before);
}

TEST_F(DatabaseCheckTest, EndingTheProgramDuringACheckStopsIt)
{
    makeDatabase(path, 20000);
    damageADataPage(path);
    for (int i = 0; i < 3; ++i) {
        auto owner = std::make_unique<QObject>();
        DatabaseCheck::start(path, owner.get());
        owner.reset(); // waits for the worker, which stops at once
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

TEST_F(DatabaseCheckTest, ASaveDuringTheCheckStopsItAndIsNotHeldUp)
{
    makeDatabase(path, 3000);
    QObject owner;
    DatabaseCheck* check = startHoldingCheck(path, &owner);
    ASSERT_TRUE(readLockHeld(path));

    // The program's own connection saves a ticket meanwhile: its commit finds the
    // check's read lock, stops the check and goes on, well inside the busy timeout
    // (which it would use up and then fail, "database is locked", were it to wait).
    Database db;
    db.setDatabaseFile(path);
    ASSERT_TRUE(db.connect());
    TicketStore store(db);
    Ticket ticket;
    ticket.Company = QStringLiteral("Saved During The Check");
    QElapsedTimer took;
    took.start();
    const StoreResult<qint64> saved = store.save(ticket);
    const qint64 ms = took.elapsed();
    ASSERT_TRUE(saved.ok()) << db.errorMessage().toStdString();
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(store.load(saved.value).value.Company, ticket.Company);

    // A second save while the check winds down is not held up either.
    ticket.ID = saved.value;
    ticket.Company = QStringLiteral("Saved Again");
    EXPECT_TRUE(store.save(ticket).ok()) << db.errorMessage().toStdString();

    QSignalSpy spy(check, &DatabaseCheck::done);
    ASSERT_TRUE(check->isDone() || spy.wait(10000));
    EXPECT_EQ(check->result().outcome, DatabaseCheck::Outcome::NotChecked);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    EXPECT_FALSE(readLockHeld(path));
}

TEST_F(DatabaseCheckTest, AnInterruptedCheckOfADamagedFileSaysNothing)
{
    makeDatabase(path, 3000);
    damageADataPage(path);
    QObject owner;
    DatabaseCheck* check = startHoldingCheck(path, &owner);
    ASSERT_TRUE(readLockHeld(path));
    DatabaseCheck::interruptRunning();
    QSignalSpy spy(check, &DatabaseCheck::done);
    ASSERT_TRUE(check->isDone() || spy.wait(10000));
    EXPECT_EQ(check->result().outcome, DatabaseCheck::Outcome::NotChecked);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());

    // Not held, the same check finds the damage.
    DatabaseCheck::holdReadLockForTest(false);
    EXPECT_EQ(DatabaseCheck::run(path).outcome, DatabaseCheck::Outcome::Damaged);
}

TEST_F(DatabaseCheckTest, AWriterOfAnotherProgramStillWaitsForTheBusyTimeout)
{
    // The program's busy handler keeps the 2-second wait for a lock it can't take away.
    makeDatabase(path, 10);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    Database db;
    db.setDatabaseFile(path);
    ASSERT_TRUE(db.connect());
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(db.beginImmediate());
    EXPECT_GE(took.elapsed(), 1900);
    EXPECT_EQ(db.errorMessage(), QStringLiteral("database is locked"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(db.beginImmediate()) << db.errorMessage().toStdString();
    EXPECT_TRUE(db.rollback());
}

// ---------------------------------------------------------------- start-up

TEST_F(AppFixture, StartUpChecksTheFileOnceTheListHasReadItsCopy)
{
    makeDatabase(App::databasePath(), 3000);
    damageADataPage(App::databasePath());
    const QByteArray before = test::readFile(App::databasePath());
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(MainWindow::existing() != nullptr);
    // The list shows and reads its copy of the tickets; the check does not read the
    // file at the same time, it starts once that reading has ended.
    TicketListFeed* feed = MainWindow::existing()->ticketFeed();
    ASSERT_TRUE(feed->copyInProgress());
    EXPECT_EQ(App::instance()->findChild<DatabaseCheck*>(), nullptr);
    QSignalSpy ended(feed, &TicketListFeed::copyAttemptEnded);
    ASSERT_TRUE(ended.wait(20000));
    auto* check = App::instance()->findChild<DatabaseCheck*>();
    ASSERT_NE(check, nullptr);
    if (!check->isDone()) {
        QSignalSpy spy(check, &DatabaseCheck::done);
        ASSERT_TRUE(spy.wait(20000));
    }
    EXPECT_TRUE(Dialogs::shownMessages().last().startsWith(QStringLiteral("Database Error\n\nThe database file is damaged: ")));
    delete MainWindow::existing();
    shutdownApplication();
    FileTypes::initialize();
    EXPECT_EQ(test::readFile(App::databasePath()), before);
}

TEST_F(AppFixture, AFailedStartEndsWithANonZeroStatus)
{
    const QByteArray bytes = QByteArray("Not a database at all.\n").repeated(100);
    ASSERT_TRUE(test::writeFile(App::databasePath(), bytes));
    const int status = runApplication();
    FileTypes::initialize();
    EXPECT_NE(status, 0);
    EXPECT_EQ(status, kStartFailedStatus);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Database Error: 26\n\nfile is not a database")});
    EXPECT_EQ(App::instance(), nullptr);
    EXPECT_EQ(test::readFile(App::databasePath()), bytes);
}
