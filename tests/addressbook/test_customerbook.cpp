// The address book file as a window keeps it, without the window: what a save writes
// when the file is as last seen, when another copy removed it, when another program
// keeps writing it at the last moment, and the lock that copies take to save.
#include "TestEnv.h"

#include "addressbook/CustomerBook.h"
#include "addressbook/CustomerFile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace wc {
void PrintTo(const CustomerContact& c, std::ostream* os); // test_customerchanges.cpp
} // namespace wc

namespace wc::test {
namespace {

CustomerContact customer(const QString& company) { return CustomerContact::fromList({company, QStringLiteral("Ann")}); }

QList<CustomerContact> customers(const QStringList& companies)
{
    QList<CustomerContact> out;
    for (const QString& c : companies)
        out.append(customer(c));
    return out;
}

class CustomerBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = freshDir();
        CustomerBook::forgetUnreadableFile();
    }
    void TearDown() override
    {
        SafeFile::beforeNextStampCheck(nullptr);
        CustomerBook::forgetUnreadableFile();
        CustomerBook::setLockWait(CustomerBook::kLockWait);
    }
    QString path() const { return CustomerFile::path(dir->path()); }
    // Another copy of the program writes the file.
    void theyWrite(const QList<CustomerContact>& theirs) const { ASSERT_TRUE(CustomerFile::write(path(), theirs)); }

    std::unique_ptr<QTemporaryDir> dir;
};

using Result = CustomerBook::Saved::Result;

// A save with nothing changed anywhere still writes the file again (OK and Cancel
// always save): the same bytes, in a new file.
TEST_F(CustomerBookTest, AnUnchangedFileIsWrittenAgain)
{
    theyWrite(customers({"A", "B"}));
    const QByteArray bytes = readFile(path());
    const SafeFile::Stamp before = SafeFile::stampOf(path());
    CustomerBook book(path());
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Replaced);

    const CustomerBook::Saved saved = book.save();
    EXPECT_EQ(saved.result, Result::Written);
    EXPECT_FALSE(saved.rowsChanged);
    EXPECT_EQ(readFile(path()), bytes);
    EXPECT_NE(SafeFile::stampOf(path()), before);
    EXPECT_FALSE(book.fileChanged());
    EXPECT_FALSE(book.changes().hasChanges());
}

// Another copy removed the file: every row held here is written, those unchanged
// here too (carried over to no file, they would be taken for rows it deleted).
TEST_F(CustomerBookTest, AFileRemovedMeanwhileGetsEveryRow)
{
    theyWrite(customers({"A", "B"}));
    CustomerBook book(path());
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Replaced);
    book.changes().remove(0);
    book.changes().append(customer("M"));
    ASSERT_TRUE(QFile::remove(path()));

    const CustomerBook::Saved saved = book.save();
    EXPECT_EQ(saved.result, Result::Written);
    EXPECT_FALSE(saved.rowsChanged) << "the rows stay as they were";
    EXPECT_EQ(CustomerFile::read(path()), customers({"B", "M"}));
    EXPECT_EQ(book.changes().rows(), customers({"B", "M"}));
}

// Another program writes the file each time just before this book's file would take
// its place: each write is read and carried over, and after kSaveAttempts the save
// gives up with its reason, leaving their file. The rows hold every customer of both
// sides, and `follow` tells where each row before the save went over all the readings.
TEST_F(CustomerBookTest, AProgramThatKeepsWritingIsCarriedOverThenNamed)
{
    QList<CustomerContact> theirs = customers({"A", "B"});
    theyWrite(theirs);
    CustomerBook book(path());
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Replaced);
    book.changes().append(customer("M"));

    int writes = 0;
    std::function<void()> writeLate = [&] {
        theirs.append(customer(QStringLiteral("T%1").arg(++writes)));
        theyWrite(theirs);
        SafeFile::beforeNextStampCheck(writeLate);
    };
    SafeFile::beforeNextStampCheck(writeLate);
    const CustomerBook::Saved saved = book.save();
    SafeFile::beforeNextStampCheck(nullptr);

    EXPECT_EQ(writes, CustomerBook::kSaveAttempts);
    EXPECT_EQ(saved.result, Result::WriteFailed);
    EXPECT_EQ(saved.errorString, QStringLiteral("another program kept changing it"));
    EXPECT_EQ(CustomerFile::read(path()), theirs) << "their last write stays";
    EXPECT_EQ(book.changes().rows(), customers({"A", "B", "T1", "T2", "T3", "T4", "M"}));
    EXPECT_TRUE(saved.rowsChanged);
    EXPECT_EQ(saved.follow, (QList<int>{0, 1, 6}));

    // Once they stop, the next save carries the last of their writes over too.
    EXPECT_EQ(book.save().result, Result::Written);
    EXPECT_EQ(CustomerFile::read(path()), customers({"A", "B", "T1", "T2", "T3", "T4", "T5", "M"}));
}

// ---------------------------------------------------------------- the lock

// While another copy holds the lock, a save waits, then writes nothing and says why;
// what was done here stays for the next save, which writes it once the lock is free.
TEST_F(CustomerBookTest, WhileAnotherCopyHoldsTheLockNothingIsWrittenAndNothingLost)
{
    theyWrite(customers({"A"}));
    const QByteArray before = readFile(path());
    CustomerBook book(path());
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Replaced);
    book.changes().append(customer("M"));

    QLockFile theirs(CustomerFile::lockPath(path()));
    ASSERT_TRUE(theirs.tryLock(0));
    CustomerBook::setLockWait(std::chrono::milliseconds(300));
    const CustomerBook::Saved saved = book.save();
    EXPECT_EQ(saved.result, Result::WriteFailed);
    EXPECT_EQ(saved.errorString, CustomerBook::lockBusyReason());
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(book.changes().rows(), customers({"A", "M"}));
    EXPECT_TRUE(book.changes().hasChanges());

    theirs.unlock();
    EXPECT_EQ(book.save().result, Result::Written);
    EXPECT_EQ(CustomerFile::read(path()), customers({"A", "M"}));
    EXPECT_FALSE(QFile::exists(CustomerFile::lockPath(path()))) << "let go after the save";
}

// The first save makes the folder, for the lock file and the address book alike.
TEST_F(CustomerBookTest, TheFirstSaveMakesTheFolder)
{
    const QString nested = dir->filePath(QStringLiteral("new/Workcard/WorkcardCustomers"));
    CustomerBook book(nested);
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Kept);
    book.changes().append(customer("M"));
    EXPECT_EQ(book.save().result, Result::Written);
    EXPECT_EQ(CustomerFile::read(nested), customers({"M"}));
    EXPECT_EQ(QDir(QFileInfo(nested).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"WorkcardCustomers"});
}

// A lock file whose holder can't be told gone otherwise (here it names no process) is
// taken over once it is older than kStaleLock: a copy killed long ago holds up nobody.
TEST_F(CustomerBookTest, AnOldLockFileIsTakenOver)
{
    ASSERT_TRUE(writeFile(CustomerFile::lockPath(path()), "left over"));
    ASSERT_TRUE(setChangedAgo(CustomerFile::lockPath(path()), 60));
    CustomerBook book(path());
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Kept);
    book.changes().append(customer("M"));
    CustomerBook::setLockWait(std::chrono::milliseconds(2000));
    const CustomerBook::Saved saved = book.save();
    EXPECT_EQ(saved.result, Result::Written) << saved.errorString.toStdString();
    EXPECT_EQ(CustomerFile::read(path()), customers({"M"}));
    EXPECT_FALSE(QFile::exists(CustomerFile::lockPath(path())));
}

// A lock that can't be taken (a folder has its name) fails the save with a reason;
// nothing is written and the changes stay.
TEST_F(CustomerBookTest, ALockThatCannotBeTakenFailsTheSave)
{
    theyWrite(customers({"A"}));
    ASSERT_TRUE(QDir().mkpath(CustomerFile::lockPath(path()) + QStringLiteral("/x")));
    CustomerBook book(path());
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Replaced);
    book.changes().append(customer("M"));
    CustomerBook::setLockWait(std::chrono::milliseconds(300));
    const CustomerBook::Saved saved = book.save();
    EXPECT_EQ(saved.result, Result::WriteFailed);
    EXPECT_FALSE(saved.errorString.isEmpty());
    EXPECT_EQ(CustomerFile::read(path()), customers({"A"}));
    EXPECT_TRUE(book.changes().hasChanges());
}

// The start's clean-up of the safe writer's leftovers never takes the lock file (nor
// the one QLockFile makes beside it to take over a stale lock) for one of them.
TEST_F(CustomerBookTest, TheLockFilesAreNoLeftoversOfTheWriter)
{
    theyWrite(customers({"A"}));
    const QString lock = CustomerFile::lockPath(path());
    const QString rmlock = lock + QStringLiteral(".rmlock");
    for (const QString& f : {lock, rmlock}) {
        ASSERT_TRUE(writeFile(f, "x"));
        ASSERT_TRUE(setChangedAgo(f, 3600));
        EXPECT_FALSE(SafeFile::isLeftoverName(QFileInfo(f).fileName(), QFileInfo(path()).fileName()));
    }
    EXPECT_EQ(SafeFile::removeLeftovers(path(), 0), 0);
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_TRUE(QFile::exists(rmlock));
    EXPECT_EQ(CustomerFile::read(path()), customers({"A"}));
}

} // namespace
} // namespace wc::test
