// The address book file as a window keeps it, without the window: what a save writes
// when the file is as last seen, when another copy removed it, and when another
// program keeps writing it at the last moment.
#include "TestEnv.h"

#include "addressbook/CustomerBook.h"
#include "addressbook/CustomerFile.h"
#include "platform/SafeFile.h"

#include <QFile>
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

} // namespace
} // namespace wc::test
