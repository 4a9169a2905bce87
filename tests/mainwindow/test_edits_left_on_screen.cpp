// Email Ticket and Print Ticket show the list and leave the ticket's edits on screen,
// unsaved. Whichever way the record view is then given another ticket (a row clicked,
// a key in the list, a search and a click, Order List and a click, a double-click, the
// record steps, New Ticket) or the program closes, those edits are saved first, as a
// way out of the ticket saves them; an import or a pick leaves them where they are. A
// save that fails, or a user who stays on the ticket, keeps them on screen with their
// row selected. The cases run offscreen and, typed as keys, on the xcb platform of a
// private Xvfb server.
#include "test_tickets_support.h"

#include "TestEnv.h"
#include "Xvfb.h"

#include "addressbook/CustomerFile.h"
#include "addressbook/CustomerSelectWindow.h"
#include "app/MenuBar1.h"
#include "mail/EmailWindow.h"
#include "tickets/TicketListFeed.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace wc::test {
namespace {

const char* const kMissing = "The ticket could not be saved because it no longer exists.";
const char* const kChangedElsewhere = "This ticket was changed elsewhere.";

// How the edits are left on screen.
enum class Leave { EmailMenu, EmailKeys, PrintMenu, PrintKeys };
// What comes next.
enum class Next {
    ClickRow,
    DownKey,
    SearchThenClick,
    OrderListThenClick,
    DoubleClickRow,
    NextRecord,
    PreviousRecord,
    NewTicket,
    Quit,
    Import,
    PickOnTheList,
};

struct PathCase {
    const char* name;
    Leave leave;
    Next next;
    // The company the record view shows afterwards ("" for a new ticket; nullptr when
    // the window is closed); the edits stay on screen where it is "Company 2".
    const char* shows;
    int pageAfter; // -1: the window is closed
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const PathCase kPaths[] = {
    // Every way on, after File > Email Ticket.
    {"EmailThenClickRow", Leave::EmailMenu, Next::ClickRow, "Company 3", 0},
    {"EmailThenDownKey", Leave::EmailMenu, Next::DownKey, "Company 3", 0},
    {"EmailThenSearchAndClick", Leave::EmailMenu, Next::SearchThenClick, "Company 3", 0},
    {"EmailThenOrderListAndClick", Leave::EmailMenu, Next::OrderListThenClick, "Company 3", 0},
    {"EmailThenDoubleClick", Leave::EmailMenu, Next::DoubleClickRow, "Company 3", 1},
    {"EmailThenNextRecord", Leave::EmailMenu, Next::NextRecord, "Company 3", 0},
    {"EmailThenPreviousRecord", Leave::EmailMenu, Next::PreviousRecord, "Company 1", 0},
    {"EmailThenNewTicket", Leave::EmailMenu, Next::NewTicket, "", 1},
    {"EmailThenQuit", Leave::EmailMenu, Next::Quit, nullptr, -1},
    {"EmailThenImport", Leave::EmailMenu, Next::Import, "Company 2", 0},
    {"EmailThenPickOnTheList", Leave::EmailMenu, Next::PickOnTheList, "Company 2", 0},
    // Every way of leaving the edits, then a row clicked or a key in the list.
    {"CtrlEThenClickRow", Leave::EmailKeys, Next::ClickRow, "Company 3", 0},
    {"CtrlEThenDownKey", Leave::EmailKeys, Next::DownKey, "Company 3", 0},
    {"PrintThenClickRow", Leave::PrintMenu, Next::ClickRow, "Company 3", 0},
    {"CtrlPThenDownKey", Leave::PrintKeys, Next::DownKey, "Company 3", 0},
    {"CtrlPThenSearchAndClick", Leave::PrintKeys, Next::SearchThenClick, "Company 3", 0},
};
// clang-format on

class EditsLeftOnScreen : public TicketWindowTest {
protected:
    void SetUp() override
    {
        TicketWindowTest::SetUp();
        if (secondRun()) {
            ASSERT_EQ(QGuiApplication::platformName(), QString::fromLatin1(qgetenv(kPlatformVariable)));
        }
        makeEmptySettingsFile();
        addTickets(3);
        openWindow();
        setLineInForce(QStringLiteral("smtp.example.org,,,shop@example.org,0,0,0,30"));
    }

    void TearDown() override
    {
        delete emailwindow::existing();
        delete CustomerSelectWindow::existing();
        TicketWindowTest::TearDown();
        QFile::remove(CustomerFile::path(App::preferencesFolder()));
    }

    ListBox* list() const { return ctl<ListBox>(w, "CustomersList"); }


    // The second ticket on the general page, "Mine" typed into its city. Gives its ID.
    qint64 editSecondTicket()
    {
        select(1);
        showPage(1);
        activate(w);
        type("CustomerCity", QStringLiteral("Mine"));
        EXPECT_TRUE(w->recordModified());
        return w->loadedId();
    }

    // Email Ticket or Print Ticket, by the menu item or by the keys typed in the field
    // being edited. Both show the list, the edits still on screen.
    void leave(Leave how)
    {
        QLineEdit* field = ctl<QLineEdit>(w, "CustomerCity");
        switch (how) {
        case Leave::EmailMenu:
            MenuBar1::instance()->item(QStringLiteral("FileEmailTicket"))->trigger();
            break;
        case Leave::EmailKeys:
            ASSERT_TRUE(field->hasFocus());
            QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
            break;
        case Leave::PrintMenu:
            Dialogs::setNextPageSetupAnswer(false); // the printout itself is not the point
            MenuBar1::instance()->item(QStringLiteral("FilePrintTicket"))->trigger();
            break;
        case Leave::PrintKeys:
            Dialogs::setNextPageSetupAnswer(false);
            ASSERT_TRUE(field->hasFocus());
            QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
            break;
        }
        QApplication::processEvents();
        ASSERT_EQ(page(), 0) << "the command did not run";
        ASSERT_EQ(field->text(), "Mine");
        // Back to the main window, as the user clicks into it.
        activate(w);
    }

    QRect rowRect(int row) const { return list()->visualRect(list()->model()->index(row, 1)); }

    void clickRow(int row)
    {
        ASSERT_LT(row, list()->listCount());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(row).center());
        QApplication::processEvents();
    }

    void searchFor(const QString& text)
    {
        QLineEdit* search = ctl<QLineEdit>(w, "CustomerSearchFor");
        search->setFocus();
        QTest::keyClicks(search, text);
        list()->runDeferredRefresh();
        ASSERT_TRUE(w->ticketFeed()->waitForAnswer(10000));
        ASSERT_EQ(list()->listCount(), 1);
    }

    void importOneTicket()
    {
        const auto dir = freshDir();
        const QString path = dir->filePath(QStringLiteral("in.txt"));
        QStringList fields(24);
        fields[0] = QStringLiteral("Imported Co");
        ASSERT_TRUE(writeFile(path, (fields.join(QStringLiteral("|,|")) + QLatin1Char('\n')).toUtf8()));
        Dialogs::setNextFileName(path);
        ASSERT_TRUE(menu("FileImportCustomers"));
    }

    // The address book's OK with a customer selected while the list page is shown.
    void pickOnTheList()
    {
        CustomerContact c;
        c.Company = QStringLiteral("Picked Co");
        ASSERT_TRUE(CustomerFile::write(CustomerFile::path(App::preferencesFolder()), {c}));
        menu("FileCustomerList");
        QApplication::processEvents();
        CustomerSelectWindow* book = CustomerSelectWindow::existing();
        ASSERT_NE(book, nullptr);
        ListBox* names = ctl<ListBox>(book, "CompanyList");
        ASSERT_TRUE(QTest::qWaitFor([names] { return names->listCount() == 1; }, 10000));
        names->setListIndex(0);
        QTest::mouseClick(ctl<QPushButton>(book, "PushButton1"), Qt::LeftButton);
        ASSERT_FALSE(book->isVisible());
        activate(w);
    }

    void quit()
    {
        QPointer<MainWindow> guard(w);
        MenuBar1::instance()->item(QStringLiteral("FileQuit"))->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (guard.isNull())
            w = nullptr;
    }

    void goOn(Next next)
    {
        switch (next) {
        case Next::ClickRow:
            clickRow(2);
            break;
        case Next::DownKey:
            list()->setFocus();
            QTest::keyClick(list(), Qt::Key_Down);
            break;
        case Next::SearchThenClick:
            searchFor(QStringLiteral("Company 3"));
            clickRow(0);
            break;
        case Next::OrderListThenClick:
            menu("GotoListview");
            clickRow(2);
            break;
        case Next::DoubleClickRow:
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowRect(2).center());
            break;
        case Next::NextRecord:
            menu("GotoNextRecord");
            break;
        case Next::PreviousRecord:
            menu("GotoPreviousRecord");
            break;
        case Next::NewTicket:
            menu("FileNewTicket");
            break;
        case Next::Quit:
            quit();
            break;
        case Next::Import:
            importOneTicket();
            break;
        case Next::PickOnTheList:
            pickOnTheList();
            break;
        }
        QApplication::processEvents();
    }

    // The list shows every ticket of the file, no other (with no search set).
    void expectListIsTheFile()
    {
        if (!w)
            return;
        ctl<QLineEdit>(w, "CustomerSearchFor")->clear();
        list()->runDeferredRefresh();
        ASSERT_TRUE(w->ticketFeed()->waitForAnswer(10000));
        QStringList shown;
        for (int r = 0; r < list()->listCount(); ++r)
            shown << list()->cell(r, 0);
        shown.sort();
        QStringList stored;
        RecordSet rs = db->select(QStringLiteral("SELECT ID FROM Customers"));
        for (; !rs.isEOF(); rs.moveNext())
            stored << TicketIdText::fromId(rs.idxField(1).integerValue());
        stored.sort();
        EXPECT_EQ(shown, stored);
    }
};

class EveryPathOn : public EditsLeftOnScreen, public ::testing::WithParamInterface<PathCase> {};

TEST_P(EveryPathOn, SavesTheEditsFirstOrLeavesThemOnScreen)
{
    const PathCase& c = GetParam();
    const qint64 id = editSecondTicket();
    leave(c.leave);
    // Nothing is written by Email or Print themselves.
    EXPECT_EQ(columnOf(id, QStringLiteral("City")), "");

    goOn(c.next);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    if (!c.shows) {
        EXPECT_EQ(w, nullptr) << "the window did not close";
        EXPECT_EQ(columnOf(id, QStringLiteral("City")), "Mine");
        return;
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(page(), c.pageAfter);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), QString::fromUtf8(c.shows));
    if (QByteArray(c.shows) == "Company 2") {
        // Still on screen, not stored yet: an import or a pick on the list changes none
        // of it. Closing saves it.
        EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCity")->text(), "Mine");
        EXPECT_EQ(w->loadedId(), id);
        EXPECT_EQ(columnOf(id, QStringLiteral("City")), "");
        expectListIsTheFile();
        quit();
        EXPECT_EQ(w, nullptr);
    } else {
        EXPECT_FALSE(w->recordModified());
        EXPECT_NE(w->loadedId(), id);
        expectListIsTheFile();
    }
    EXPECT_EQ(columnOf(id, QStringLiteral("City")), "Mine");
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "Company 2");
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryPathOn, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a new ticket

TEST_F(EditsLeftOnScreen, ANewTicketEmailedIsStoredWhenAnotherTicketIsClicked)
{
    activate(w);
    menu("FileNewTicket");
    type("CustomerCompany", QStringLiteral("Fresh Co"));
    QTest::keyClick(ctl<QLineEdit>(w, "CustomerCompany"), Qt::Key_E, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(page(), 0);
    activate(w);
    clickRow(0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ticketCount(), 4);
    RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company = 'Fresh Co'"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");
    expectListIsTheFile();
}

// ---------------------------------------------------------------- the edits stay

TEST_F(EditsLeftOnScreen, AFailedSaveKeepsTheEditsAndTheirRowSelected)
{
    const qint64 id = editSecondTicket();
    leave(Leave::EmailMenu);
    makeSavesFail();
    clickRow(2);
    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCity")->text(), "Mine");
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 2");
    EXPECT_EQ(w->loadedId(), id);
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(w->recordModified());

    // Once saving works again, the next click saves them and shows the other ticket.
    ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER noupdate")));
    Dialogs::resetRecord();
    clickRow(2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(columnOf(id, QStringLiteral("City")), "Mine");
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 3");
}

TEST_F(EditsLeftOnScreen, ATicketChangedElsewhereAsksBeforeTheClickedTicketIsShown)
{
    Database other;
    other.setDatabaseFile(App::databasePath());
    ASSERT_TRUE(other.connect());
    for (const bool saveMine : {true, false}) {
        SCOPED_TRACE(saveMine ? "Save Mine" : "Keep Stored");
        Dialogs::resetRecord();
        const qint64 id = editSecondTicket();
        leave(Leave::EmailMenu);
        ASSERT_TRUE(other.execute(QStringLiteral("UPDATE Customers SET Company = ? WHERE ID = ?"),
                                  {saveMine ? QStringLiteral("Renamed") : QStringLiteral("Kept"), id}));
        Dialogs::setNextAnswer(saveMine ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        clickRow(2);
        EXPECT_EQ(messages(), QStringList{kChangedElsewhere});
        EXPECT_EQ(columnOf(id, QStringLiteral("City")), saveMine ? "Mine" : "");
        EXPECT_EQ(columnOf(id, QStringLiteral("Company")), saveMine ? "Company 2" : "Kept");
        // Either way nothing is left unsaved: the ticket clicked is shown.
        EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 3");
        EXPECT_FALSE(w->recordModified());
        expectListIsTheFile();
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE Customers SET Company = 'Company 2', City = '' WHERE ID = ?"),
                                {id}));
    }
    other.close();
}

TEST_F(EditsLeftOnScreen, ATicketDeletedElsewhereAsksBeforeTheClickedTicketIsShown)
{
    Database other;
    other.setDatabaseFile(App::databasePath());
    ASSERT_TRUE(other.connect());
    const qint64 id = editSecondTicket();
    leave(Leave::EmailMenu);
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));

    // Escape: the edits stay, with their row.
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    clickRow(2);
    EXPECT_EQ(messages(), QStringList{kMissing});
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCity")->text(), "Mine");
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(ticketCount(), 2);

    // Save as New Ticket: stored, and the ticket clicked is shown.
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    clickRow(2);
    EXPECT_EQ(messages(), QStringList{kMissing});
    EXPECT_EQ(ticketCount(), 3);
    RecordSet rs = db->select(QStringLiteral("SELECT ID FROM Customers WHERE City = 'Mine' AND Company = 'Company 2'"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_GT(rs.idxField(1).integerValue(), 3);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 3");
    EXPECT_FALSE(w->recordModified());
    expectListIsTheFile();
    other.close();
}

// ---------------------------------------------------------------- confirmed by the user

TEST_F(EditsLeftOnScreen, DeleteTicketConfirmedDropsTheEditsWithTheTicket)
{
    const qint64 id = editSecondTicket();
    leave(Leave::EmailMenu);
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    menu("FileDeleteTicket");
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), "<none>");
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCity")->text(), "");
    EXPECT_FALSE(w->recordModified());
    expectListIsTheFile();
}

// ---------------------------------------------------------------- on X11

// The keys typed on a real X11 desktop: Ctrl+E and Ctrl+P from the field being edited
// (a single-line field there claims Emacs-style keys unless the menu gets them first),
// then a click or Down in the list.
TEST(EditsLeftOnScreenOnX11, UnderXvfb)
{
    if (secondRun())
        GTEST_SKIP() << "this is the second run";
    expectPassUnderXvfb(QStringLiteral("Paths/EveryPathOn.*/CtrlE*:Paths/EveryPathOn.*/CtrlP*:"
                                       "EditsLeftOnScreen.ANewTicketEmailedIsStoredWhenAnotherTicketIsClicked"),
                        5);
}

} // namespace
} // namespace wc::test
