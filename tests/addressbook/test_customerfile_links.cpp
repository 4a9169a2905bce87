// The address book file as a link to the open database: OK and Cancel say why the file
// could not be written, and the database stays byte for byte as it was, and usable.
#include "MainWindowFixture.h"
#include "TestEnv.h"

#include "addressbook/CustomerFile.h"
#include "addressbook/CustomerSelectWindow.h"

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
        ASSERT_TRUE(QFile::link(App::databasePath(), bookPath()));
        openWindow();
        Dialogs::resetRecord();
    }
    void TearDown() override
    {
        delete CustomerSelectWindow::existing();
        MainWindowDbTest::TearDown();
        QFile::remove(bookPath());
        CustomerSelectWindow::forgetUnreadableFile();
    }
    static QString bookPath() { return CustomerFile::path(App::preferencesFolder()); }
};

TEST_F(AddressBookLinkedToTheDatabase, OkAndCancelAreRefusedWithTheReason)
{
    const QByteArray before = readFile(App::databasePath());
    const QString expected = CustomerSelectWindow::writeFailedMessage(
        bookPath(), App::databaseRefusal(App::databasePath()));
    for (const char* button : {"PushButton1", "cancelbutton"}) {
        SCOPED_TRACE(button);
        Dialogs::resetRecord();
        w->PushButton4_Action(); // "Customer Auto-Complete"
        QApplication::processEvents();
        CustomerSelectWindow* book = CustomerSelectWindow::existing();
        ASSERT_NE(book, nullptr);
        book->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        QApplication::processEvents();
        EXPECT_EQ(messages(), QStringList{expected});
        EXPECT_EQ(readFile(App::databasePath()), before);
        EXPECT_TRUE(QFileInfo(bookPath()).isSymLink());
    }
    // Nothing beside either name: no temporary file was made.
    EXPECT_EQ(QDir(QFileInfo(App::databasePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"WorkcardDB.rsd"});
    // Still the database, with its ticket, and it takes another.
    EXPECT_EQ(ticketCount(), 1);
    addTicket({QStringLiteral("After"), {}, {}, {}});
    EXPECT_EQ(ticketCount(), 2);
}

} // namespace
} // namespace wc::test
