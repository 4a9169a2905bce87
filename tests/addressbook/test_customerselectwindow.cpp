// The "Customer Selection" window on a running main window: its design, the file it
// reads and writes, adding, deleting and copying customers, the tab timer, Return,
// hide versus close, the record view's two buttons and the menu and toolbar commands.
#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "MainWindowFixture.h"

#include "addressbook/AddressBookCommands.h"
#include "addressbook/CustomerFile.h"
#include "addressbook/CustomerSelectWindow.h"
#include "tickets/TicketOnScreen.h"
#include "mainwindow/Toolbar1.h"
#include "platform/MaskedEdit.h"
#include "platform/SafeFile.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <utility>

namespace wc::test {
namespace {

CustomerContact person(const QString& company, const QString& first = QStringLiteral("Ann"))
{
    return CustomerContact::fromList({company, first, QStringLiteral("Lee"), QStringLiteral("(555) 010-0001"),
                                      QStringLiteral("(555) 010-0002"), company.toLower() + QStringLiteral("@ex.org"),
                                      QStringLiteral("1 Main St"), QStringLiteral("Springfield"), QStringLiteral("IL"),
                                      QStringLiteral("62701")});
}

const char* const kContactColumns = "Company, FirstName, LastName, Phone, Fax, Email, Address, City, State, PostalCode";

class AddressBookTest : public MainWindowDbTest {
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        QFile::remove(CustomerFile::path(App::preferencesFolder()));
        CustomerSelectWindow::forgetUnreadableFile();
    }
    void TearDown() override
    {
        delete CustomerSelectWindow::existing();
        MainWindowDbTest::TearDown();
        QFile::remove(CustomerFile::path(App::preferencesFolder()));
    }

    // The address book file.
    static QString bookPath() { return CustomerFile::path(App::preferencesFolder()); }

    void saveFile(const QList<CustomerContact>& customers)
    {
        ASSERT_TRUE(CustomerFile::write(CustomerFile::path(App::preferencesFolder()), customers));
    }
    QList<CustomerContact> fileCustomers() const { return CustomerFile::read(CustomerFile::path(App::preferencesFolder())); }

    // A ticket with a full customer, loaded and shown on its general page.
    qint64 openTicket(const CustomerContact& c)
    {
        const qint64 id = addTicket({c.Company, c.FirstName, c.LastName, QStringLiteral("Job")});
        const QStringList v = c.toList();
        EXPECT_TRUE(db->execute(QStringLiteral("UPDATE Customers SET Phone = ?, Fax = ?, Email = ?, Address = ?, "
                                               "City = ?, State = ?, PostalCode = ? WHERE ID = ?"),
                                {v[3], v[4], v[5], v[6], v[7], v[8], v[9], id}));
        openWindow();
        select(0);
        showPage(1);
        EXPECT_EQ(w->loadedId(), id);
        return id;
    }

    CustomerContact dbContact(qint64 id)
    {
        RecordSet rs = db->select(QStringLiteral("SELECT %1 FROM Customers WHERE ID = ?")
                                      .arg(QString::fromLatin1(kContactColumns)),
                                  {id});
        QStringList v;
        for (int i = 1; i <= 10 && !rs.isEOF(); ++i)
            v << rs.idxField(i).stringValue();
        return CustomerContact::fromList(v);
    }

    CustomerContact ticketContact() const { return TicketOnScreen::current()->contact(); }

    // "Customer Auto-Complete" of the record view.
    CustomerSelectWindow* autoComplete()
    {
        w->PushButton4_Action();
        QApplication::processEvents();
        return CustomerSelectWindow::existing();
    }

    QRect rowRect(CustomerSelectWindow* book, int row)
    {
        ListBox* list = ctl<ListBox>(book, "CompanyList");
        return list->visualRect(list->model()->index(row, 1));
    }
    void clickRow(CustomerSelectWindow* book, int row)
    {
        QTest::mouseClick(ctl<ListBox>(book, "CompanyList")->viewport(), Qt::LeftButton, {},
                          rowRect(book, row).center());
    }
    void doubleClickRow(CustomerSelectWindow* book, int row)
    {
        QTest::mouseDClick(ctl<ListBox>(book, "CompanyList")->viewport(), Qt::LeftButton, {},
                           rowRect(book, row).center());
    }

    // Lets the event loop run until `done` holds, at most `ms` milliseconds.
    template <class F>
    static bool waitFor(F done, int ms = 2000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(5);
        return done();
    }
};

// ---------------------------------------------------------------- design

struct Place {
    const char* name;
    const char* cls;
    int left, top, width, height;
    const char* text;
};

TEST_F(AddressBookTest, WindowDesign)
{
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(book->windowTitle(), "Customer Selection");
    EXPECT_EQ(book->size(), QSize(793, 470));
    EXPECT_EQ(book->minimumSize(), book->maximumSize()); // not resizable
    EXPECT_TRUE(book->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(book->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(book->windowFlags() & Qt::WindowMaximizeButtonHint);

    const Place places[] = {
        {"PushButton1", "QPushButton", 675, 430, 80, 20, "OK"},
        {"cancelbutton", "QPushButton", 583, 430, 80, 20, "Cancel"},
        {"TabPanel1", "QTabWidget", 20, 14, 750, 390, ""},
        {"StaticText2", "QLabel", 49, 82, 82, 20, "Company:"},
        {"StaticText3", "QLabel", 49, 115, 82, 20, "First Name:"},
        {"StaticText4", "QLabel", 49, 149, 82, 20, "Last Name:"},
        {"StaticText5", "QLabel", 49, 182, 82, 20, "Phone:"},
        {"StaticText6", "QLabel", 49, 216, 82, 20, "Fax:"},
        {"StaticText7", "QLabel", 395, 82, 82, 20, "Email:"},
        {"StaticText8", "QLabel", 395, 115, 82, 20, "Address:"},
        {"StaticText9", "QLabel", 395, 149, 82, 20, "City:"},
        {"StaticText10", "QLabel", 395, 182, 82, 20, "State/Region:"},
        {"StaticText11", "QLabel", 395, 216, 82, 20, "Postal Code:"},
        {"CustomerCompany", "QLineEdit", 143, 81, 220, 22, ""},
        {"CustomerFirst", "QLineEdit", 143, 114, 220, 22, ""},
        {"CustomerLast", "QLineEdit", 143, 147, 220, 22, ""},
        {"CustomerPhone", "wc::MaskedEdit", 143, 180, 220, 22, ""},
        {"CustomerFax", "wc::MaskedEdit", 143, 214, 220, 22, ""},
        {"CustomerEmail", "QLineEdit", 489, 81, 260, 22, ""},
        {"CustomerAddress", "QLineEdit", 489, 114, 260, 22, ""},
        {"CustomerCity", "QLineEdit", 489, 148, 260, 22, ""},
        {"CustomerState", "QLineEdit", 489, 181, 260, 22, ""},
        {"CustomerPostalCode", "QLineEdit", 489, 215, 260, 22, ""},
        {"PushButton3", "QPushButton", 489, 255, 256, 20, "Add Contact to List"},
        {"CompanyList", "wc::ListBox", 35, 57, 720, 293, ""},
        {"PushButton4", "QPushButton", 583, 362, 172, 20, "Delete Customer"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* c = book->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->metaObject()->className(), p.cls);
        EXPECT_EQ(QRect(c->mapTo(book, QPoint(0, 0)), c->size()), QRect(p.left, p.top, p.width, p.height));
        if (auto* b = qobject_cast<QPushButton*>(c)) {
            EXPECT_EQ(b->text(), p.text);
            EXPECT_FALSE(b->isDefault());
            EXPECT_FALSE(b->autoDefault());
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            EXPECT_EQ(l->text(), p.text);
            EXPECT_EQ(l->font().pixelSize(), 12);
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            EXPECT_EQ(e->text(), "");
            EXPECT_EQ(e->font().pixelSize(), 12);
            EXPECT_GT(e->maxLength(), 32767); // no length limit
        }
    }
    EXPECT_EQ(ctl<MaskedEdit>(book, "CustomerPhone")->mask(), "");
    EXPECT_EQ(ctl<MaskedEdit>(book, "CustomerFax")->mask(), "");

    ASSERT_EQ(ctl<QTabWidget>(book, "TabPanel1")->count(), 2);
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->tabText(0), "Customer List");
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->tabText(1), "Add New Customer");
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->currentIndex(), 0);
    EXPECT_TRUE(ctl<QTabWidget>(book, "TabPanel1")->widget(0)->isAncestorOf(ctl<ListBox>(book, "CompanyList")));
    EXPECT_TRUE(ctl<QTabWidget>(book, "TabPanel1")->widget(0)->isAncestorOf(ctl<QPushButton>(book, "PushButton4")));
    EXPECT_TRUE(ctl<QTabWidget>(book, "TabPanel1")->widget(1)->isAncestorOf(ctl<MaskedEdit>(book, "CustomerPhone")));
    EXPECT_TRUE(ctl<QTabWidget>(book, "TabPanel1")->widget(1)->isAncestorOf(ctl<QPushButton>(book, "PushButton3")));

    // The list: ten headed columns in the contact's order, no rows, none selected.
    ListBox* list = ctl<ListBox>(book, "CompanyList");
    EXPECT_TRUE(list->hasHeading());
    const QStringList headings{"Company", "First Name", "Last Name", "Phone", "Fax",
                               "Email", "Address", "City", "State/Region", "Postal Code"};
    ASSERT_EQ(list->columnCount(), 10);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(list->heading(c), headings.at(c));
    EXPECT_EQ(list->listCount(), 0);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_TRUE(list->striped());
    // The ten columns share the width: all of them show, with no horizontal scroll bar.
    QApplication::processEvents();
    EXPECT_EQ(list->horizontalHeader()->length(), list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The timer: off, single shot, 15 ms.
    auto* timer = book->findChild<QTimer*>(QStringLiteral("waittimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 15);

    // Focus order on the add tab: the ten fields, then "Add Contact to List".
    QList<QWidget*> chain;
    for (const char* name : {"CustomerCompany", "CustomerFirst", "CustomerLast", "CustomerPhone", "CustomerFax",
                             "CustomerEmail", "CustomerAddress", "CustomerCity", "CustomerState", "CustomerPostalCode",
                             "PushButton3"})
        chain.append(ctl<QWidget>(book, name));
    for (int i = 0; i + 1 < chain.size(); ++i)
        EXPECT_EQ(chain.at(i)->nextInFocusChain(), chain.at(i + 1)) << i;
}

TEST_F(AddressBookTest, RowsAreStripedWithAGreyEdgeOnEveryCell)
{
    saveFile({person("A"), person("B"), person("C")});
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    ListBox* list = ctl<ListBox>(book, "CompanyList");
    list->setListIndex(-1);
    QApplication::processEvents();
    const QImage img = list->viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row) {
        const QColor tint = row % 2 == 0 ? QColor(238, 243, 254) : QColor(255, 255, 255);
        for (int col : {0, 5, 9}) {
            const QRect r = list->visualRect(list->model()->index(row, col));
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << col);
            EXPECT_EQ(img.pixelColor(r.right() - 2, r.bottom() - 1), tint);
            EXPECT_EQ(img.pixelColor(r.right(), r.center().y()), QColor(230, 230, 230));
        }
    }
}

// ---------------------------------------------------------------- the file

TEST_F(AddressBookTest, ANewWindowListsTheFileOnTheListTab)
{
    const QList<CustomerContact> saved{person("Acme"), CustomerContact{}, person("Zenith, Ltd.")};
    saveFile(saved);
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->currentIndex(), 0);
    EXPECT_EQ(book->customers(), saved);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->cell(2, 0), "Zenith, Ltd.");
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), -1);
}

TEST_F(AddressBookTest, NoFileGivesAnEmptyListAndTheFirstSaveMakesIt)
{
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 0);
    EXPECT_FALSE(QFile::exists(CustomerFile::path(App::preferencesFolder())));
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_TRUE(QFile::exists(CustomerFile::path(App::preferencesFolder())));
    EXPECT_EQ(readFile(CustomerFile::path(App::preferencesFolder())), QByteArray());
}

// ---------------------------------------------------------------- a file that can't be written

// How a save can fail: the preferences folder's name is taken by a plain file, the
// file-size limit stops the write part way (a full disk), the write fails by the test
// seam, or another copy of the program holds the save lock all the while. Each is
// reported by name; the old file stays whole and the rows stay in the window, and the
// next save once the cause is gone writes them.
enum class WriteFault { FolderIsAFile, FileSizeLimit, Injected, LockHeld };

class BookWriteFailure : public AddressBookTest, public ::testing::WithParamInterface<WriteFault> {
protected:
    void TearDown() override
    {
        SafeFile::failNextWriteAfter(-1);
        CustomerBook::setLockWait(CustomerBook::kLockWait);
        QFile::remove(folder());
        AddressBookTest::TearDown();
    }
    static QString folder() { return QFileInfo(bookPath()).absolutePath(); }
};

TEST_P(BookWriteFailure, IsReportedAndLosesNothing)
{
    openTicket(person("Ticket"));
    QList<CustomerContact> old;
    if (GetParam() == WriteFault::FolderIsAFile) {
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        ASSERT_TRUE(writeFile(folder(), "a plain file"));
    } else {
        for (int i = 0; i < 20; ++i)
            old.append(person(QStringLiteral("Old %1").arg(i)));
        saveFile(old);
    }
    const QByteArray before = readFile(GetParam() == WriteFault::FolderIsAFile ? folder() : bookPath());

    CustomerSelectWindow* book = autoComplete();
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(book->customers(), old);
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->setFieldsContact(person("New"));
    QLockFile otherCopy(CustomerFile::lockPath(bookPath()));
    if (GetParam() == WriteFault::LockHeld) {
        ASSERT_TRUE(otherCopy.tryLock(0));
        CustomerBook::setLockWait(std::chrono::milliseconds(300));
    }
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (GetParam() == WriteFault::FileSizeLimit) {
            limit = std::make_unique<FileSizeLimit>(before.size() / 2);
            ASSERT_TRUE(limit->ok());
        }
        if (GetParam() == WriteFault::Injected)
            SafeFile::failNextWriteAfter(100);
        ctl<QPushButton>(book, "PushButton1")->click();
    }

    // Said by name, and OK went on to copy and hide.
    ASSERT_EQ(messages().size(), 1) << messages().join(QStringLiteral(" | ")).toStdString();
    const QString message = messages().at(0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The address book file could not be written: ")
                                   + bookPath() + QStringLiteral("\n\n")))
        << message.toStdString();
    EXPECT_GT(message.size(), CustomerSelectWindow::writeFailedMessage(bookPath(), QString()).size());
    if (GetParam() == WriteFault::LockHeld) {
        EXPECT_EQ(message, CustomerSelectWindow::writeFailedMessage(bookPath(), CustomerBook::lockBusyReason()));
    }
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(ticketContact(), person("New"));

    // Nothing lost: the old file as it was, the rows in the window.
    const QList<CustomerContact> rows = QList<CustomerContact>(old) << person("New");
    EXPECT_EQ(readFile(GetParam() == WriteFault::FolderIsAFile ? folder() : bookPath()), before);
    EXPECT_EQ(book->customers(), rows);
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("WorkcardCustomers*")}, QDir::Files | QDir::Hidden).size(),
              GetParam() == WriteFault::FolderIsAFile ? 0 : GetParam() == WriteFault::LockHeld ? 2 : 1)
        << "no temporary file is left";
    w->PushButton4_Action();
    EXPECT_EQ(book->customers(), rows);

    // With the cause gone, the next save writes them.
    if (GetParam() == WriteFault::FolderIsAFile) {
        ASSERT_TRUE(QFile::remove(folder()));
    }
    otherCopy.unlock();
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_EQ(fileCustomers(), rows);
    EXPECT_EQ(messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, BookWriteFailure,
                         ::testing::Values(WriteFault::FolderIsAFile, WriteFault::FileSizeLimit, WriteFault::Injected,
                                           WriteFault::LockHeld),
                         [](const ::testing::TestParamInfo<WriteFault>& info) {
                             switch (info.param) {
                             case WriteFault::FolderIsAFile: return std::string("FolderIsAFile");
                             case WriteFault::FileSizeLimit: return std::string("FileSizeLimit");
                             case WriteFault::Injected: return std::string("Injected");
                             case WriteFault::LockHeld: return std::string("LockHeld");
                             }
                             return std::string();
                         });

// ---------------------------------------------------------------- a file that can't be read

// What stands at the file's name: a folder, a link to a file whose reading fails (the
// process's own memory, which fails at its first byte), or a good file whose reading
// fails part way by the test seam.
enum class ReadFault { Folder, ReadError, Injected };

class BookReadFailure : public AddressBookTest, public ::testing::WithParamInterface<ReadFault> {
protected:
    void TearDown() override
    {
        SafeFile::failNextReadAfter(-1);
        QFile::remove(bookPath());
        QDir(bookPath()).removeRecursively();
        AddressBookTest::TearDown();
    }
    // What is at the file's name, to see that it never changes.
    QByteArray onDisk() const
    {
        const QString path = bookPath();
        switch (GetParam()) {
        case ReadFault::Folder: return readFile(path + QStringLiteral("/keep"));
        case ReadFault::ReadError: return QFile::symLinkTarget(path).toUtf8();
        case ReadFault::Injected: return readFile(path);
        }
        return {};
    }
};

TEST_P(BookReadFailure, IsReportedAndTheFileIsNeverWrittenOver)
{
    const QString path = bookPath();
    switch (GetParam()) {
    case ReadFault::Folder: ASSERT_TRUE(writeFile(path + QStringLiteral("/keep"), "kept")); break;
    case ReadFault::ReadError:
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
        break;
    case ReadFault::Injected:
        saveFile({person("A"), person("B"), person("C")});
        SafeFile::failNextReadAfter(20);
        break;
    }
    const QByteArray before = onDisk();
    ASSERT_FALSE(before.isEmpty());

    openTicket(person("Ticket"));
    CustomerSelectWindow* book = autoComplete();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 0);
    ASSERT_EQ(messages().size(), 1);
    const QString message = messages().at(0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The address book file could not be read: ") + path
                                   + QStringLiteral("\n\n")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\n\nWorkcard will not change it until you quit.")));
    EXPECT_GT(message.size(), CustomerSelectWindow::readFailedMessage(path, QString()).size()) << "with the reason";

    // Nothing changed in the window: Cancel and Return leave the file alone without a
    // word.
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_FALSE(book->isVisible());
    w->PushButton4_Action();
    QTest::keyClick(ctl<ListBox>(book, "CompanyList"), Qt::Key_Return);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(onDisk(), before);

    // A customer added: OK says it was not saved, goes on to copy it into the ticket,
    // and the file stays as it was.
    w->PushButton5_Action();
    book->setFieldsContact(person("New"));
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_EQ(messages().mid(1), QStringList{CustomerSelectWindow::notSavedMessage(path)});
    EXPECT_EQ(ticketContact(), person("New"));
    EXPECT_EQ(onDisk(), before);
    w->PushButton4_Action();
    clickRow(book, 0);
    doubleClickRow(book, 0);
    EXPECT_EQ(onDisk(), before);

    // Not for the rest of the run, even once a new window could read it.
    const qsizetype shown = messages().size();
    book->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    book = autoComplete();
    ASSERT_NE(book, nullptr);
    if (GetParam() == ReadFault::Injected) {
        EXPECT_EQ(messages().size(), shown);
        ASSERT_EQ(book->customers(), (QList<CustomerContact>{person("A"), person("B"), person("C")}));
        clickRow(book, 0);
        book->PushButton4_Action();
    } else {
        EXPECT_EQ(messages().size(), shown + 1);
        EXPECT_TRUE(messages().last().startsWith(QStringLiteral("The address book file could not be read: ")));
        book->PushButton3_Action();
    }
    const qsizetype before2 = messages().size();
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_EQ(messages().mid(before2), QStringList{CustomerSelectWindow::notSavedMessage(path)});
    EXPECT_EQ(onDisk(), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, BookReadFailure,
                         ::testing::Values(ReadFault::Folder, ReadFault::ReadError, ReadFault::Injected),
                         [](const ::testing::TestParamInfo<ReadFault>& info) {
                             switch (info.param) {
                             case ReadFault::Folder: return std::string("Folder");
                             case ReadFault::ReadError: return std::string("ReadError");
                             case ReadFault::Injected: return std::string("Injected");
                             }
                             return std::string();
                         });

// ---------------------------------------------------------------- another copy of the program

// The window lists what another copy of the program saved while it was hidden, and
// its next save keeps that customer; the selected customer stays selected.
TEST_F(AddressBookTest, ACustomerSavedByAnotherCopyIsListedWhenShownAgain)
{
    openTicket(person("Ticket"));
    saveFile({person("A"), person("B")});
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 1);
    ctl<QPushButton>(book, "cancelbutton")->click();
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 1);

    // The other copy reads the file, adds a customer before B and writes it whole.
    QList<CustomerContact> theirs = fileCustomers();
    theirs.insert(1, person("Theirs"));
    saveFile(theirs);

    book = autoComplete();
    EXPECT_EQ(book->customers(), theirs);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 2) << "B, still selected";
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->setFieldsContact(person("Mine"));
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>(theirs) << person("Mine"));
    EXPECT_EQ(ticketContact(), person("Mine"));

    // The same through the menu, after an edit in place, a while later, by another
    // program that keeps the file (and its length) and changes a letter.
    QByteArray bytes = readFile(bookPath());
    bytes.replace("Theirs", "Thairs");
    {
        QFile f(bookPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QDateTime written = f.fileTime(QFileDevice::FileModificationTime);
        ASSERT_EQ(f.write(bytes), bytes.size());
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(written.addSecs(2), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(menu("FileCustomerList"));
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->cell(1, 0), "Thairs");
    EXPECT_TRUE(messages().isEmpty());
}

// A window in front, perhaps with changes not yet saved, is not read again.
TEST_F(AddressBookTest, AShownWindowIsNotReadAgain)
{
    saveFile({person("A")});
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 0);
    book->PushButton4_Action();
    saveFile({person("A"), person("Theirs")});
    w->PushButton4_Action();
    EXPECT_TRUE(book->customers().isEmpty());
}

// Another copy of the program writes the file while this window is open; this window
// is then left by each of the ways that save.
enum class Leave { Ok, Cancel, Return, DoubleClick };

class AnotherCopyWritesMeanwhile : public AddressBookTest, public ::testing::WithParamInterface<Leave> {
protected:
    void TearDown() override
    {
        SafeFile::beforeNextStampCheck(nullptr);
        AddressBookTest::TearDown();
    }
    // Leaves the window as the parameter says (the double-click on the selected row).
    void leave(CustomerSelectWindow* book)
    {
        switch (GetParam()) {
        case Leave::Ok: ctl<QPushButton>(book, "PushButton1")->click(); break;
        case Leave::Cancel: ctl<QPushButton>(book, "cancelbutton")->click(); break;
        case Leave::Return: QTest::keyClick(ctl<ListBox>(book, "CompanyList"), Qt::Key_Return); break;
        case Leave::DoubleClick: doubleClickRow(book, ctl<ListBox>(book, "CompanyList")->listIndex()); break;
        }
        EXPECT_FALSE(book->isVisible());
    }
    bool copies() const { return GetParam() == Leave::Ok || GetParam() == Leave::DoubleClick; }
    // A customer typed on the add tab and added to the list.
    static void typeAndAdd(CustomerSelectWindow* book, const QString& company)
    {
        ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
        QTest::keyClicks(ctl<QLineEdit>(book, "CustomerCompany"), company);
        ctl<QPushButton>(book, "PushButton3")->click();
    }
    static CustomerContact typed(const QString& company) { return CustomerContact::fromList({company}); }
};

// Nothing changed here: the file is read again and nothing is written, so the file
// keeps exactly the other copy's bytes, and the window lists them. The customer
// chosen here is copied into the ticket even though the other copy deleted it.
TEST_P(AnotherCopyWritesMeanwhile, WithNoChangesHereNothingIsWritten)
{
    openTicket(person("Ticket"));
    saveFile({person("A"), person("B"), person("C")});
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 1);

    const QList<CustomerContact> theirs{person("A"), person("C", QStringLiteral("Cy")), person("Theirs")};
    saveFile(theirs);
    const QByteArray bytes = readFile(bookPath());
    const SafeFile::Stamp stamp = SafeFile::stampOf(bookPath());

    leave(book);
    EXPECT_EQ(readFile(bookPath()), bytes);
    EXPECT_EQ(SafeFile::stampOf(bookPath()), stamp) << "not written again";
    EXPECT_EQ(book->customers(), theirs);
    EXPECT_EQ(ticketContact(), copies() ? person("B") : person("Ticket"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral(" | ")).toStdString();
}

// Changes here (a customer deleted, one added) are made to the file as the other copy
// left it (a customer added, one changed, one deleted): no customer of either side is
// lost, and what was deleted on either side stays deleted.
TEST_P(AnotherCopyWritesMeanwhile, ChangesHereAreMadeToTheFileAsItIsNow)
{
    openTicket(person("Ticket"));
    saveFile({person("A"), person("B"), person("C"), person("D")});
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 0);
    book->PushButton4_Action();
    typeAndAdd(book, QStringLiteral("Mine"));
    ASSERT_EQ(book->customers(), (QList<CustomerContact>{person("B"), person("C"), person("D"), typed("Mine")}));
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 3);

    saveFile({person("A"), person("B", QStringLiteral("Bea")), person("D"), person("Theirs")});

    leave(book);
    const QList<CustomerContact> merged{person("B", QStringLiteral("Bea")), person("D"), person("Theirs"),
                                        typed("Mine")};
    EXPECT_EQ(fileCustomers(), merged);
    EXPECT_EQ(book->customers(), merged);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 3) << "the customer added here, still selected";
    EXPECT_EQ(ticketContact(), copies() ? typed("Mine") : person("Ticket"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral(" | ")).toStdString();

    // The window now holds the file as written: the other copy's next customer is
    // kept by the next save, with nothing changed here.
    const QList<CustomerContact> later = QList<CustomerContact>(merged) << person("Later");
    saveFile(later);
    const QByteArray bytes = readFile(bookPath());
    w->PushButton4_Action();
    EXPECT_EQ(book->customers(), later);
    clickRow(book, 0);
    leave(book);
    EXPECT_EQ(readFile(bookPath()), bytes);
}

// The other copy writes at the last moment, after this window looked at the file and
// just before its own file would take the old one's place: that write is read and
// carried over too.
TEST_P(AnotherCopyWritesMeanwhile, AWriteAtTheLastMomentIsNotLost)
{
    openTicket(person("Ticket"));
    saveFile({person("A")});
    CustomerSelectWindow* book = autoComplete();
    typeAndAdd(book, QStringLiteral("Mine"));

    SafeFile::beforeNextStampCheck([this] { saveFile({person("A"), person("Late")}); });
    leave(book);
    EXPECT_EQ(fileCustomers(), (QList<CustomerContact>{person("A"), person("Late"), typed("Mine")}));
    EXPECT_EQ(book->customers(), fileCustomers());

    // With nothing changed here the late write is all the file holds.
    w->PushButton4_Action();
    clickRow(book, 0);
    QByteArray bytes;
    SafeFile::beforeNextStampCheck([&] {
        saveFile({person("Late")});
        bytes = readFile(bookPath());
    });
    leave(book);
    EXPECT_EQ(readFile(bookPath()), bytes);
    EXPECT_EQ(book->customers(), (QList<CustomerContact>{person("Late")}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Leaving, AnotherCopyWritesMeanwhile,
                         ::testing::Values(Leave::Ok, Leave::Cancel, Leave::Return, Leave::DoubleClick),
                         [](const ::testing::TestParamInfo<Leave>& info) {
                             switch (info.param) {
                             case Leave::Ok: return std::string("Ok");
                             case Leave::Cancel: return std::string("Cancel");
                             case Leave::Return: return std::string("Return");
                             case Leave::DoubleClick: return std::string("DoubleClick");
                             }
                             return std::string();
                         });

// Rows a failed save could not store are carried over to what another copy wrote
// when the hidden window is shown again, and the next save writes both.
TEST_F(AddressBookTest, RowsAFailedSaveKeptAreCarriedOverWhenShownAgain)
{
    openTicket(person("Ticket"));
    saveFile({person("A"), person("B")});
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 0);
    book->PushButton4_Action();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->setFieldsContact(person("Mine"));
    ctl<QPushButton>(book, "PushButton3")->click();
    SafeFile::failNextWriteAfter(0);
    ctl<QPushButton>(book, "cancelbutton")->click();
    SafeFile::failNextWriteAfter(-1);
    ASSERT_EQ(messages().size(), 1);
    ASSERT_EQ(fileCustomers(), (QList<CustomerContact>{person("A"), person("B")}));

    saveFile({person("A"), person("B"), person("Theirs")});
    w->PushButton4_Action();
    const QList<CustomerContact> merged{person("B"), person("Theirs"), person("Mine")};
    EXPECT_EQ(book->customers(), merged);
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_EQ(fileCustomers(), merged);
    EXPECT_EQ(messages().size(), 1);
}

// The file that another copy left in a state that can't be read is found by the save:
// it is named, and not written over for the rest of the run.
TEST_F(AddressBookTest, AFileThatCanNoLongerBeReadIsNotWrittenOver)
{
    openTicket(person("Ticket"));
    saveFile({person("A")});
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 0);
    book->PushButton4_Action();
    ASSERT_TRUE(QFile::remove(bookPath()));
    ASSERT_TRUE(writeFile(bookPath() + QStringLiteral("/keep"), "kept"));

    ctl<QPushButton>(book, "cancelbutton")->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("The address book file could not be read: ") + bookPath()))
        << messages().at(0).toStdString();
    EXPECT_EQ(readFile(bookPath() + QStringLiteral("/keep")), "kept");
    EXPECT_TRUE(book->customers().isEmpty());

    ASSERT_TRUE(QDir(bookPath()).removeRecursively());
    w->PushButton4_Action();
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_EQ(messages().mid(1), QStringList{CustomerSelectWindow::notSavedMessage(bookPath())});
    EXPECT_FALSE(QFileInfo::exists(bookPath()));
}

// ---------------------------------------------------------------- a large file

// A file over a megabyte is read on a thread of its own: the window comes up at once
// and lists the customers once they are read. The test holds the reading's customers
// back until it lets them go.
class LargeBook : public AddressBookTest {
protected:
    void SetUp() override
    {
        AddressBookTest::SetUp();
        // One customer's address is longer than the whole limit; a TAB in a name shows
        // as a blank in the list and stays in the file.
        CustomerContact large = person("Large");
        large.Address = QString(int(CustomerSelectWindow::kBackgroundReadAbove) + 1000, QLatin1Char('x'));
        large.FirstName = QStringLiteral("Tab\there");
        customers = {person("A"), large, person("C")};
        saveFile(customers);
        ASSERT_GT(QFileInfo(bookPath()).size(), CustomerSelectWindow::kBackgroundReadAbove);
    }
    void TearDown() override
    {
        CustomerSelectWindow::holdBackgroundReadForTest(false);
        SafeFile::failNextReadAfter(-1);
        AddressBookTest::TearDown();
    }
    // The window as it comes up, before the reading ends.
    CustomerSelectWindow* openBook()
    {
        CustomerSelectWindow::holdBackgroundReadForTest(true);
        CustomerSelectWindow* book = autoComplete();
        EXPECT_TRUE(book->isVisible());
        EXPECT_TRUE(book->readingInBackground());
        EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 0);
        return book;
    }
    static bool readingEnds(CustomerSelectWindow* book)
    {
        CustomerSelectWindow::holdBackgroundReadForTest(false);
        return waitFor([&] { return !book->readingInBackground(); }, 60000);
    }
    QList<CustomerContact> customers;
};

TEST_F(LargeBook, IsListedOnceRead)
{
    openTicket(person("Ticket"));
    CustomerSelectWindow* book = openBook();
    ASSERT_TRUE(readingEnds(book));
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 3);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->cell(1, 1), "Tab here");
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->cell(1, 6), customers.at(1).Address);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->cell(2, 0), "C");
    EXPECT_TRUE(messages().isEmpty());

    clickRow(book, 2);
    book->PushButton4_Action();
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_EQ(fileCustomers(), customers.mid(0, 2));
}

// A save before the reading ends reads the file first: with nothing added, it writes
// nothing; a customer added meanwhile is added to the file's. The reading's customers,
// when they come, are not listed again.
TEST_F(LargeBook, ASaveBeforeTheReadingEndsKeepsTheFilesCustomers)
{
    openTicket(person("Ticket"));
    const QByteArray bytes = readFile(bookPath());
    const SafeFile::Stamp stamp = SafeFile::stampOf(bookPath());
    CustomerSelectWindow* book = openBook();
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_EQ(readFile(bookPath()), bytes);
    EXPECT_EQ(SafeFile::stampOf(bookPath()), stamp);
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 3);
    ASSERT_TRUE(readingEnds(book));
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 3);

    delete book;
    book = openBook();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->setFieldsContact(person("Mine"));
    ctl<QPushButton>(book, "PushButton1")->click();
    const QList<CustomerContact> added = QList<CustomerContact>(customers) << person("Mine");
    EXPECT_EQ(fileCustomers(), added);
    EXPECT_EQ(ticketContact(), person("Mine"));
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 4);
    ASSERT_TRUE(readingEnds(book));
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 4);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->cell(3, 0), "Mine");
    EXPECT_TRUE(messages().isEmpty());
}

// A customer added before the reading ends is listed after the file's customers.
TEST_F(LargeBook, ACustomerAddedBeforeTheReadingEndsFollowsTheFiles)
{
    openTicket(person("Ticket"));
    CustomerSelectWindow* book = openBook();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->setFieldsContact(person("Mine"));
    ctl<QPushButton>(book, "PushButton3")->click();
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 0);
    ASSERT_TRUE(readingEnds(book));
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 4);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->cell(3, 0), "Mine");
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 3) << "still selected";
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>(customers) << person("Mine"));
}

// The close box while the file is read: the window goes, the file stays as it was.
TEST_F(LargeBook, ClosedBeforeTheReadingEndsTheFileStaysAsItWas)
{
    openWindow();
    const QByteArray bytes = readFile(bookPath());
    QPointer<CustomerSelectWindow> book = openBook();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->setFieldsContact(person("Mine"));
    ctl<QPushButton>(book, "PushButton3")->click();
    book->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(book.isNull());
    QApplication::processEvents();
    EXPECT_EQ(readFile(bookPath()), bytes);
}

// A reading that fails is named once it ends, and the file is never written over.
TEST_F(LargeBook, AReadingThatFailsIsNamedAndTheFileKept)
{
    openTicket(person("Ticket"));
    const QByteArray bytes = readFile(bookPath());
    SafeFile::failNextReadAfter(100);
    CustomerSelectWindow* book = openBook();
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_TRUE(readingEnds(book));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("The address book file could not be read: ") + bookPath()));
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(readFile(bookPath()), bytes);
}

// ---------------------------------------------------------------- adding

TEST_F(AddressBookTest, AddFromTheOpenTicketThenOk)
{
    const CustomerContact c = person("Acme");
    const qint64 id = openTicket(c);
    saveFile({person("Old")});

    ctl<QPushButton>(w, "PushButton5")->click(); // "Add to Customer List"
    QApplication::processEvents();
    CustomerSelectWindow* book = CustomerSelectWindow::existing();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->currentIndex(), 1);
    EXPECT_EQ(book->fieldsContact(), c);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 1); // nothing added yet
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>{person("Old")});

    ctl<QPushButton>(book, "PushButton1")->click(); // OK on the add tab adds, saves and copies back
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(fileCustomers(), (QList<CustomerContact>{person("Old"), c}));
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 1);
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->currentIndex(), 0);
    EXPECT_EQ(book->fieldsContact(), CustomerContact{});
    EXPECT_EQ(ticketContact(), c);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(dbContact(id), c);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AddressBookTest, AddToCustomerListReplacesTypedTextEmptyFieldsIncluded)
{
    CustomerContact c = person("Acme");
    c.Fax.clear();
    c.Email.clear();
    openTicket(c);
    CustomerSelectWindow* book = autoComplete();
    book->setFieldsContact(person("Typed", "Bob"));
    w->PushButton5_Action();
    EXPECT_EQ(book->fieldsContact(), c);
    EXPECT_EQ(CustomerSelectWindow::existing(), book);
}

TEST_F(AddressBookTest, TypeInAndAddContact)
{
    saveFile({person("Old")});
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    QTest::keyClicks(ctl<QLineEdit>(book, "CustomerCompany"), QStringLiteral("Smith, Jones & Co"));
    QTest::keyClicks(ctl<QLineEdit>(book, "CustomerFirst"), QStringLiteral(" Pat "));
    QTest::keyClicks(ctl<QLineEdit>(book, "CustomerCity"), QStringLiteral("C:\\Town"));
    ctl<QPushButton>(book, "PushButton3")->click();

    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 2);
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 1);
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->currentIndex(), 0);
    EXPECT_EQ(book->fieldsContact(), CustomerContact{});
    CustomerContact typed;
    typed.Company = QStringLiteral("Smith, Jones & Co");
    typed.FirstName = QStringLiteral(" Pat ");
    typed.City = QStringLiteral("C:\\Town");
    EXPECT_EQ(book->customers().at(1), typed);
    // Nothing reaches the file until the window is left.
    EXPECT_EQ(fileCustomers().size(), 1);
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_EQ(fileCustomers(), (QList<CustomerContact>{person("Old"), typed}));
    EXPECT_EQ(readFile(CustomerFile::path(App::preferencesFolder())).split('\n').at(1), QByteArray("Smith\\, Jones & Co, Pat ,,,,,,C:\\\\Town,,"));
}

TEST_F(AddressBookTest, AddContactWithEveryFieldEmptyAddsAnEmptyRow)
{
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->PushButton3_Action();
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 1);
    EXPECT_EQ(book->customers().at(0), CustomerContact{});
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 0);
    book->cancelbutton_Action();
    EXPECT_EQ(readFile(CustomerFile::path(App::preferencesFolder())), QByteArray(",,,,,,,,,\n"));
}

// ---------------------------------------------------------------- deleting, hide and close

TEST_F(AddressBookTest, DeleteThenCancelWritesTheFile)
{
    saveFile({person("A"), person("B"), person("C")});
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 1);
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), 1);
    ctl<QPushButton>(book, "PushButton4")->click();
    EXPECT_EQ(book->customers(), (QList<CustomerContact>{person("A"), person("C")}));
    EXPECT_EQ(fileCustomers().size(), 3); // not yet saved
    ctl<QPushButton>(book, "cancelbutton")->click();
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(fileCustomers(), (QList<CustomerContact>{person("A"), person("C")}));
    EXPECT_EQ(ticketContact(), CustomerContact{}); // Cancel copies nothing
}

TEST_F(AddressBookTest, TheCloseBoxDiscardsUnsavedChanges)
{
    saveFile({person("A"), person("B")});
    openWindow();
    QPointer<CustomerSelectWindow> book = autoComplete();
    ctl<ListBox>(book, "CompanyList")->setListIndex(0);
    book->PushButton4_Action();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    ctl<QLineEdit>(book, "CustomerCompany")->setText(QStringLiteral("typed"));
    EXPECT_TRUE(book->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(book.isNull());
    EXPECT_EQ(fileCustomers(), (QList<CustomerContact>{person("A"), person("B")}));

    // The next use makes a new window from the file.
    CustomerSelectWindow* again = autoComplete();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(ctl<QTabWidget>(again, "TabPanel1")->currentIndex(), 0);
    EXPECT_EQ(again->customers(), (QList<CustomerContact>{person("A"), person("B")}));
    EXPECT_EQ(again->fieldsContact(), CustomerContact{});
}

TEST_F(AddressBookTest, AHiddenWindowComesBackAsItWasLeft)
{
    saveFile({person("A")});
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    QTest::keyClicks(ctl<QLineEdit>(book, "CustomerCompany"), QStringLiteral("Half typed"));
    ctl<QPushButton>(book, "cancelbutton")->click(); // a typed customer is not added
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>{person("A")});

    EXPECT_EQ(autoComplete(), book);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->currentIndex(), 1);
    EXPECT_EQ(ctl<QLineEdit>(book, "CustomerCompany")->text(), "Half typed");
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 1);
}

// ---------------------------------------------------------------- copying into the ticket

TEST_F(AddressBookTest, DoubleClickCopiesIntoTheOpenTicketAndSavesNothingThere)
{
    const qint64 id = openTicket(person("Ticket"));
    CustomerContact chosen = person("Chosen", "Zed");
    chosen.Fax.clear(); // empty values replace too
    chosen.PostalCode.clear();
    saveFile({person("Other"), chosen});

    CustomerSelectWindow* book = autoComplete();
    doubleClickRow(book, 1);
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(ticketContact(), chosen);
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(messages().isEmpty());
    // The database keeps the ticket's own customer until "Save Ticket".
    EXPECT_EQ(dbContact(id), person("Ticket"));
    ctl<QPushButton>(w, "SaveCustomer")->click();
    EXPECT_EQ(dbContact(id), chosen);
}

TEST_F(AddressBookTest, OkCopiesTheSelectedCustomer)
{
    const qint64 id = openTicket(person("Ticket"));
    saveFile({person("A"), person("B")});
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 0);
    ctl<QPushButton>(book, "PushButton4")->click(); // delete A: the list is written by OK
    clickRow(book, 0);
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(ticketContact(), person("B"));
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>{person("B")});
    EXPECT_EQ(dbContact(id), person("Ticket"));
}

TEST_F(AddressBookTest, OnTheTicketListDoubleClickRefusesWithItsMessage)
{
    addTicket({"Listed", "Al", "Bo", "Job"});
    saveFile({person("A"), person("B")});
    openWindow();
    ASSERT_EQ(page(), 0);
    const CustomerContact before = ticketContact();
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 1);
    book->PushButton4_Action(); // the list is written even so
    doubleClickRow(book, 0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "You must be in a record to insert the customer information. Either click New "
                              "Ticker or insert this information into an existing record")});
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(ticketContact(), before);
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>{person("A")});
}

TEST_F(AddressBookTest, OnTheTicketListOkCopiesNothingAndSaysNothing)
{
    saveFile({person("A")});
    openWindow();
    const CustomerContact before = ticketContact();
    CustomerSelectWindow* book = autoComplete();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    ctl<QLineEdit>(book, "CustomerCompany")->setText(QStringLiteral("New"));
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_FALSE(book->isVisible());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(ticketContact(), before);
    ASSERT_EQ(fileCustomers().size(), 2);
    EXPECT_EQ(fileCustomers().at(1).Company, "New");
}

TEST_F(AddressBookTest, WithNoSelectedRowNothingIsDeletedOrCopied)
{
    openTicket(person("Ticket"));
    saveFile({person("A"), person("B")});
    CustomerSelectWindow* book = autoComplete();
    ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), -1);

    ctl<QPushButton>(book, "PushButton4")->click();
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 2);

    // A double-click that selects nothing does nothing at all.
    book->CompanyList_DoubleClick();
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(ticketContact(), person("Ticket"));

    // OK saves and hides but copies nothing.
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(ticketContact(), person("Ticket"));
    EXPECT_EQ(fileCustomers().size(), 2);
    EXPECT_TRUE(messages().isEmpty());

    // On an empty list too.
    saveFile({});
    delete book;
    book = autoComplete();
    book->PushButton4_Action();
    book->CompanyList_DoubleClick();
    book->PushButton1_Action();
    EXPECT_EQ(ticketContact(), person("Ticket"));
}

// Deleting the selected customer leaves no row selected, so a following OK copies no
// customer the user did not pick.
TEST_F(AddressBookTest, DeletingLeavesNoRowSelected)
{
    openTicket(person("Ticket"));
    saveFile({person("A"), person("B"), person("C")});
    CustomerSelectWindow* book = autoComplete();
    // A row in the middle, then the last row.
    for (int row : {1, 1}) {
        clickRow(book, row);
        ASSERT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), row);
        ctl<QPushButton>(book, "PushButton4")->click();
        EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), -1);
        EXPECT_TRUE(ctl<ListBox>(book, "CompanyList")->selectionModel()->selectedRows().isEmpty());
    }
    ctl<QPushButton>(book, "PushButton1")->click();
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(ticketContact(), person("Ticket"));
    EXPECT_EQ(fileCustomers(), (QList<CustomerContact>{person("A")}));
}

// ---------------------------------------------------------------- timer, Return

TEST_F(AddressBookTest, AChangeOfTabSelectsTheLastRowShortlyAfter)
{
    saveFile({person("A"), person("B"), person("C")});
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    EXPECT_TRUE(ctl<QTimer>(book, "waittimer")->isActive());
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), -1); // not before the timer fires
    EXPECT_TRUE(waitFor([&] { return ctl<ListBox>(book, "CompanyList")->listIndex() == 2; }));
    EXPECT_FALSE(ctl<QTimer>(book, "waittimer")->isActive());

    // Also back on the list tab, after another row was chosen, and while hidden.
    ctl<ListBox>(book, "CompanyList")->setListIndex(0);
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(0);
    book->hide();
    EXPECT_TRUE(waitFor([&] { return ctl<ListBox>(book, "CompanyList")->listIndex() == 2; }));
}

TEST_F(AddressBookTest, AChangeOfTabOnAnEmptyListSelectsNothing)
{
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    EXPECT_TRUE(waitFor([&] { return !ctl<QTimer>(book, "waittimer")->isActive(); }));
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listIndex(), -1);
}

TEST_F(AddressBookTest, ReturnSavesAndHidesWithoutAddingOrCopying)
{
    openTicket(person("Ticket"));
    saveFile({person("A")});
    CustomerSelectWindow* book = autoComplete();
    ctl<ListBox>(book, "CompanyList")->setListIndex(0);
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    ctl<QLineEdit>(book, "CustomerCompany")->setFocus();
    QTest::keyClicks(ctl<QLineEdit>(book, "CustomerCompany"), QStringLiteral("Typed"));

    // Keypad Enter is not Return.
    QTest::keyClick(ctl<QLineEdit>(book, "CustomerCompany"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(book->isVisible());

    book->PushButton4_Action(); // a change that Return writes
    ctl<ListBox>(book, "CompanyList")->setListIndex(0);
    QTest::keyClick(ctl<QLineEdit>(book, "CustomerCompany"), Qt::Key_Return);
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 0);
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>{});
    EXPECT_TRUE(QFile::exists(CustomerFile::path(App::preferencesFolder())));
    EXPECT_EQ(ctl<QLineEdit>(book, "CustomerCompany")->text(), "Typed");
    EXPECT_EQ(ticketContact(), person("Ticket"));
}

TEST_F(AddressBookTest, ReturnInTheListAlsoReachesTheWindow)
{
    saveFile({person("A"), person("B")});
    openWindow();
    CustomerSelectWindow* book = autoComplete();
    clickRow(book, 0);
    book->PushButton4_Action();
    QTest::keyClick(ctl<ListBox>(book, "CompanyList"), Qt::Key_Return);
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(fileCustomers(), QList<CustomerContact>{person("B")});
}

// ---------------------------------------------------------------- phone and fax masks

class BookMasks : public AddressBookTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        AddressBookTest::SetUp();
        openWindow();
        book = autoComplete();
        ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
        QApplication::processEvents();
        field = GetParam() ? ctl<MaskedEdit>(book, "CustomerFax") : ctl<MaskedEdit>(book, "CustomerPhone");
        other = GetParam() ? ctl<MaskedEdit>(book, "CustomerPhone") : ctl<MaskedEdit>(book, "CustomerFax");
    }
    void enter() { field->setFocus(Qt::OtherFocusReason); }
    void leave() { ctl<QLineEdit>(book, "CustomerCompany")->setFocus(Qt::OtherFocusReason); }

    CustomerSelectWindow* book = nullptr;
    MaskedEdit* field = nullptr;
    MaskedEdit* other = nullptr;
};

TEST_P(BookMasks, NumberExtensionAndBackspace)
{
    enter();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "(");
    EXPECT_EQ(field->mask(), PhoneMask::shortMask());
    EXPECT_EQ(field->selStart(), 1);

    QTest::keyClicks(field, QStringLiteral("5551234567"));
    EXPECT_EQ(field->text(), "(555) 123-4567");
    QTest::keyClicks(field, QStringLiteral(" "));
    EXPECT_EQ(field->text(), "(555) 123-4567 ");
    EXPECT_EQ(field->mask(), PhoneMask::extensionMask());
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "(555) 123-4567");
    EXPECT_EQ(field->mask(), PhoneMask::shortMask());
    QTest::keyClicks(field, QStringLiteral(" 12"));
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 12");

    leave();
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 12");
    EXPECT_EQ(other->text(), "");
    EXPECT_EQ(other->mask(), "");

    // The number goes into the list as shown.
    book->PushButton3_Action();
    const CustomerContact added = book->customers().last();
    EXPECT_EQ(GetParam() ? added.Fax : added.Phone, "(555) 123-4567 ext 12");
}

TEST_P(BookMasks, LeftUntouchedTheFieldIsEmptiedAndUnmasked)
{
    enter();
    leave();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->mask(), "");
    enter();
    EXPECT_EQ(field->text(), "(");
}

TEST_P(BookMasks, AFilledFieldKeepsItsTextAndHasNoMask)
{
    book->setFieldsContact(CustomerContact::fromList(
        {"", "", "", "555-0100 ask for Bo", "555-0100 ask for Bo", "", "", "", "", ""}));
    enter();
    EXPECT_EQ(field->text(), "555-0100 ask for Bo");
    EXPECT_EQ(field->mask(), "");
    QTest::keyClicks(field, QStringLiteral("b"));
    EXPECT_EQ(field->text(), "555-0100 ask for Bob");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndFax, BookMasks, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Fax" : "Phone");
                         });

// ---------------------------------------------------------------- commands

TEST_F(AddressBookTest, MenuItemsAndToolbarShowTheWindow)
{
    saveFile({person("A")});
    openWindow();
    EXPECT_TRUE(menu("FileCustomerList"));
    CustomerSelectWindow* book = CustomerSelectWindow::existing();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(ctl<ListBox>(book, "CompanyList")->listCount(), 1);

    book->cancelbutton_Action();
    EXPECT_TRUE(menu("FeaturesCustomerList"));
    EXPECT_EQ(CustomerSelectWindow::existing(), book);
    EXPECT_TRUE(book->isVisible());

    book->cancelbutton_Action();
    w->Toolbar11_Action(ctl<Toolbar1>(w, "Toolbar11")->custlist);
    EXPECT_EQ(CustomerSelectWindow::existing(), book);
    EXPECT_TRUE(book->isVisible());

    // "Customer Auto-Complete" shows it as it was, nothing else changed.
    ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(1);
    book->hide();
    w->PushButton4_Action();
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(ctl<QTabWidget>(book, "TabPanel1")->currentIndex(), 1);
}

// Every way of opening the address book brings a minimised one back as it was left.
TEST_F(AddressBookTest, AMinimisedWindowComesBackFromEveryCommand)
{
    saveFile({person("A")});
    openTicket(person("Ticket"));
    auto* toolbar = ctl<Toolbar1>(w, "Toolbar11");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"File menu", [&] { menu("FileCustomerList"); }},
        {"Features menu", [&] { menu("FeaturesCustomerList"); }},
        {"toolbar", [&] { toolbar->item(QStringLiteral("custlist"))->trigger(); }},
        {"Customer Auto-Complete", [&] { ctl<QPushButton>(w, "PushButton4")->click(); }},
        {"Add to Customer List", [&] { ctl<QPushButton>(w, "PushButton5")->click(); }},
    };
    CustomerSelectWindow* book = autoComplete();
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        ctl<QTabWidget>(book, "TabPanel1")->setCurrentIndex(0);
        book->showMinimized();
        ASSERT_TRUE(book->windowState() & Qt::WindowMinimized);
        command();
        QApplication::processEvents();
        ASSERT_EQ(CustomerSelectWindow::existing(), book);
        EXPECT_TRUE(book->isVisible());
        EXPECT_FALSE(book->windowState() & Qt::WindowMinimized);
        EXPECT_EQ(book->customers(), QList<CustomerContact>{person("A")});
        // Hidden and minimised, too.
        book->showMinimized();
        ctl<QPushButton>(book, "cancelbutton")->click();
        command();
        EXPECT_TRUE(book->isVisible());
        EXPECT_FALSE(book->windowState() & Qt::WindowMinimized);
    }
    // A maximised state would stay; only the minimised one is cleared.
    book->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    w->PushButton4_Action();
    EXPECT_EQ(book->windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
    EXPECT_TRUE(messages().isEmpty());
}

// However it is first made, the window stands over the main window.
TEST_F(AddressBookTest, EveryCommandMakesTheWindowOverTheMainWindow)
{
    openTicket(person("Ticket"));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"File menu", [&] { menu("FileCustomerList"); }},
        {"Features menu", [&] { menu("FeaturesCustomerList"); }},
        {"toolbar", [&] { ctl<Toolbar1>(w, "Toolbar11")->item(QStringLiteral("custlist"))->trigger(); }},
        {"Customer Auto-Complete", [&] { ctl<QPushButton>(w, "PushButton4")->click(); }},
        {"Add to Customer List", [&] { ctl<QPushButton>(w, "PushButton5")->click(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        delete CustomerSelectWindow::existing();
        command();
        ASSERT_NE(CustomerSelectWindow::existing(), nullptr);
        EXPECT_EQ(CustomerSelectWindow::existing()->parentWidget(), w);
        EXPECT_TRUE(CustomerSelectWindow::existing()->isVisible());
    }
}

// Start-up puts the address book's handlers in place of the application's own.
TEST(AddressBookStartUp, TheMenuItemsReachTheWindow)
{
    QFile::remove(App::databasePath());
    QFile::remove(CustomerFile::path(App::preferencesFolder()));
    ASSERT_TRUE(startApplication());
    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("FileCustomerList"), MainWindow::existing()));
    ASSERT_NE(CustomerSelectWindow::existing(), nullptr);
    EXPECT_TRUE(CustomerSelectWindow::existing()->isVisible());
    CustomerSelectWindow::existing()->hide();
    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("FeaturesCustomerList"), MainWindow::existing()));
    EXPECT_TRUE(CustomerSelectWindow::existing()->isVisible());

    delete CustomerSelectWindow::existing();
    delete MainWindow::existing();
    for (QWidget* top : QApplication::topLevelWidgets())
        top->hide();
    App::destroy();
    QFile::remove(App::databasePath());
    Dialogs::resetRecord();
}

} // namespace
} // namespace wc::test
