// The address book file as a link to the open database (or to one of its companion
// files): the window lists none of its bytes, names the file with the reason, never
// writes over it for the rest of the run, and the database stays byte for byte as it
// was, and usable.
#include "MainWindowFixture.h"
#include "TestEnv.h"

#include "addressbook/CustomerFile.h"
#include "addressbook/CustomerSelectWindow.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace wc::test {
namespace {

class AddressBookLinkedToTheDatabase : public MainWindowDbTest {
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        CustomerSelectWindow::forgetUnreadableFile();
        // Settings, so no First Time Run window stands in the way.
        ASSERT_TRUE(writeFile(App::preferencesFolder() + QStringLiteral("/WorkcardEmailSettings"), ",,,,0,0,0,"));
        addTicket({QStringLiteral("Before"), QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Job")});
        QFile::remove(bookPath());
        openWindow();
        Dialogs::resetRecord();
    }
    void TearDown() override
    {
        delete CustomerSelectWindow::existing();
        MainWindowDbTest::TearDown();
        QFile::remove(bookPath());
        QFile::remove(journalPath());
        CustomerSelectWindow::forgetUnreadableFile();
    }
    static QString bookPath() { return CustomerFile::path(App::preferencesFolder()); }
    static QString journalPath() { return App::databasePath() + QStringLiteral("-journal"); }

    // Opens the address book through the link to `target`: nothing is listed and the
    // file is named with the reason; neither OK nor Cancel, with a customer added or
    // without, writes anything over it.
    void checkRefused(const QString& target, const QString& reason)
    {
        ASSERT_TRUE(QFile::link(target, bookPath()));
        const QByteArray before = readFile(target);
        const QByteArray database = readFile(App::databasePath());
        w->PushButton4_Action(); // "Customer Auto-Complete"
        QApplication::processEvents();
        CustomerSelectWindow* book = CustomerSelectWindow::existing();
        ASSERT_NE(book, nullptr);
        EXPECT_TRUE(book->customers().isEmpty()) << "none of its bytes are listed";
        EXPECT_EQ(messages(), QStringList{CustomerSelectWindow::readFailedMessage(bookPath(), reason)});

        Dialogs::resetRecord();
        book->findChild<QPushButton*>(QStringLiteral("cancelbutton"))->click();
        EXPECT_TRUE(messages().isEmpty()) << "nothing was changed here";
        w->PushButton5_Action(); // "Add to Customer List"
        book->findChild<QPushButton*>(QStringLiteral("PushButton1"))->click();
        EXPECT_EQ(messages(), QStringList{CustomerSelectWindow::notSavedMessage(bookPath())});

        EXPECT_EQ(readFile(target), before);
        EXPECT_EQ(readFile(App::databasePath()), database);
        EXPECT_TRUE(QFileInfo(bookPath()).isSymLink());
        // Still the database, with its ticket, and it takes another.
        EXPECT_EQ(ticketCount(), 1);
        addTicket({QStringLiteral("After"), {}, {}, {}});
        EXPECT_EQ(ticketCount(), 2);
    }
};

TEST_F(AddressBookLinkedToTheDatabase, IsNotReadNorWrittenOver)
{
    checkRefused(App::databasePath(), App::databaseRefusal(App::databasePath()));
    // Nothing beside the database: no temporary file was made.
    EXPECT_EQ(QDir(QFileInfo(App::databasePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"WorkcardDB.rsd"});
}

// The journal SQLite keeps beside the database is the database too.
TEST_F(AddressBookLinkedToTheDatabase, ALinkToItsJournalIsNotReadNorWrittenOver)
{
    // An empty journal is no hot journal: SQLite leaves the database alone.
    ASSERT_TRUE(writeFile(journalPath(), QByteArray()));
    QString reason;
    if (!SafeFile::isProtected(journalPath(), &reason))
        GTEST_SKIP() << "the safe writer does not protect the database's companion files yet";
    checkRefused(journalPath(), reason);
}

} // namespace
} // namespace wc::test
