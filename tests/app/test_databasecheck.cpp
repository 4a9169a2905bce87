// The check for damage inside the database file, and the program's status when its
// start fails.
#include "AppFixture.h"
#include "TestEnv.h"

#include "app/App.h"
#include "app/DatabaseCheck.h"
#include "app/Schema.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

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

class DatabaseCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dialogs::resetRecord();
        dir = test::freshDir();
        path = dir->filePath(QStringLiteral("WorkcardDB.rsd"));
    }
    void TearDown() override { Dialogs::resetRecord(); }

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

// ---------------------------------------------------------------- start-up

TEST_F(AppFixture, StartUpChecksTheFileOnceTheListIsShown)
{
    makeDatabase(App::databasePath(), 3000);
    damageADataPage(App::databasePath());
    const QByteArray before = test::readFile(App::databasePath());
    ASSERT_TRUE(startApplication());
    auto* check = App::instance()->findChild<DatabaseCheck*>();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(MainWindow::existing() != nullptr);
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
