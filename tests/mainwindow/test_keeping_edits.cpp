// Nothing typed into the record view is lost or changed on its way to the database:
// long values, line ends, a ticket whose ID is 0, edits with no ticket loaded, and
// every way out of a changed ticket (back to the list, the arrows, Order List, the
// toolbar's Listview, closing and quitting).
#include "test_tickets_support.h"

#include "TestEnv.h"

#include "app/MenuBar1.h"
#include "mainwindow/Toolbar1.h"
#include "platform/Canvas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QPointer>

namespace wc::test {
namespace {

// A text of n characters that shows where it was cut: every tenth character is a digit.
QString longText(int n, QChar tag)
{
    // Worked example: longText(25, 'a') gives "aaaaaaaaa0aaaaaaaaa1aaaaa". Index 9 gives (9/10)%10
    // = 0, and index 19 gives 1. The digit repeats every 100 characters, so a cut value shows its
    // length to within 100.
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += i % 10 == 9 ? QChar(u'0' + (i / 10) % 10) : tag;
    return s;
}

// Longer than the 32767 characters used in TypingPastTheOldLimitIsKept, so every long value goes
// past that length.
constexpr int kLong = 40000;

// ---------------------------------------------------------------- long values

TEST_F(TicketWindowTest, LongValuesSurviveLoadAndSaveInEveryField)
{
    addTickets(1);
    // Every text column but the two the totals block computes.
    Ticket t = sampleTicket();
    int k = 0;
    for (const TicketColumn& col : TicketColumns::all()) {
        if (col.kind != ColumnKind::Text || qstrcmp(col.column, "taxfield") == 0
            || qstrcmp(col.column, "grandtotal") == 0)
            continue;
        // k moves through a..z, so each column gets its own letter. A value landing in the wrong
        // field would show the wrong letter.
        col.setValue(t, longText(kLong, QChar(u'a' + k++ % 26)));
    }
    // Inserted straight into the database, so the window's first contact with the long values is
    // loading them.
    const qint64 id = insertTicket(t);
    openWindow();
    selectTicket(id);
    showPage(1);
    for (const TicketColumn& col : TicketColumns::all()) {
        // Only columns shown in a QLineEdit are checked here. findChild returns null for a control
        // of any other type, and such columns are skipped.
        if (auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(col.control)); e && col.kind == ColumnKind::Text
            && qstrcmp(col.column, "taxfield") != 0 && qstrcmp(col.column, "grandtotal") != 0) {
            EXPECT_EQ(e->text().size(), kLong) << col.control << " shows it cut";
        }
    }
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    // The messages are joined into the failure text, so any database error is shown as the reason.
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    const Ticket stored = storedTicket(id);
    for (const TicketColumn& col : TicketColumns::all()) {
        if (col.kind != ColumnKind::Text || qstrcmp(col.column, "taxfield") == 0
            || qstrcmp(col.column, "grandtotal") == 0)
            continue;
        // Compares against the ticket that was inserted, not against the screen, so a cut made on
        // load or on save would both fail here.
        EXPECT_EQ(col.value(stored).toString(), col.value(t).toString()) << col.column << " stored cut";
    }
}

TEST_F(TicketWindowTest, TypingPastTheOldLimitIsKept)
{
    openWindow();
    menu("FileNewTicket");
    ctl<QLineEdit>(w, "CustomerCompany")->setText(longText(32767, QChar(u'q')));
    ctl<QLineEdit>(w, "CustomerCompany")->setFocus();
    // end(false) moves the caret to the end without selecting, so the typed keys are appended and
    // do not replace the text.
    ctl<QLineEdit>(w, "CustomerCompany")->end(false);
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), QStringLiteral("xyz"));
    // 32767 + 3 = 32770: typing goes past QLineEdit's default maximum length of 32767.
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text().size(), 32770);
    EXPECT_TRUE(ctl<QLineEdit>(w, "CustomerCompany")->text().endsWith(QLatin1String("xyz")));
}

TEST_F(TicketWindowTest, LongValueSurvivesImportLoadAndSave)
{
    openWindow();
    const QString company = longText(kLong, QChar(u'c'));
    const QString job = longText(kLong + 123, QChar(u'j'));
    auto dir = freshDir();
    const QString path = dir->filePath(QStringLiteral("long.txt"));
    // A 24-field import line joined with "|,|". Only the company, first name, item ID and job
    // description are filled; the rest stay empty.
    QStringList fields(24);
    fields[0] = company;
    fields[1] = QStringLiteral("Ann");
    fields[10] = longText(kLong, QChar(u'i')); // item ID
    fields[14] = job;
    ASSERT_TRUE(writeFile(path, (fields.join(QStringLiteral("|,|")) + QLatin1Char('\n')).toUtf8()));
    // The path is queued for the import's file dialog.
    Dialogs::setNextFileName(path);
    EXPECT_TRUE(menu("FileImportCustomers"));
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 1);

    select(0);
    showPage(1);
    // The ID comes from the status label because the import assigned it.
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text().size(), kLong);
    EXPECT_EQ(ctl<QLineEdit>(w, "itemID")->text().size(), kLong);
    // One short field is changed so the record counts as modified. The click on Canvas5 saves it,
    // and the long fields, left untouched, must still be stored whole.
    ctl<QLineEdit>(w, "CustomerFirst")->setText(QStringLiteral("Ann B"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    EXPECT_EQ(columnOf(id, QStringLiteral("Company")), company);
    EXPECT_EQ(columnOf(id, QStringLiteral("itemID")), fields[10]);
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), job);
    EXPECT_EQ(columnOf(id, QStringLiteral("FirstName")), "Ann B");
}

// ---------------------------------------------------------------- line ends

TEST_F(TicketWindowTest, LineEndsOfMultiLineFieldsAreKeptUnlessEdited)
{
    Ticket t = sampleTicket();
    // Mixed line ends: a lone CR, CRLF, LF followed by CR, a no-break space and a trailing CR.
    t.jobdescription = QStringLiteral("one\rtwo\r\nthree\n\rfour\u00a0five\r");
    t.shipcomments = QStringLiteral("ship\r\nwith care\r\n");
    const qint64 id = insertTicket(t);
    openWindow();
    selectTicket(id);
    showPage(1);
    // Loading alone does not mark the record as modified.
    EXPECT_FALSE(w->recordModified());
    // Loaded and saved as it stands: both texts come back byte for byte.
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), t.jobdescription);
    EXPECT_EQ(columnOf(id, QStringLiteral("shipcomments")), t.shipcomments);

    // Another field edited: still unchanged.
    selectTicket(id);
    showPage(1);
    ctl<QLineEdit>(w, "CustomerCity")->setText(QStringLiteral("Bern"));
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), t.jobdescription);
    EXPECT_EQ(columnOf(id, QStringLiteral("shipcomments")), t.shipcomments);
    EXPECT_EQ(columnOf(id, QStringLiteral("City")), "Bern");

    // The description itself edited: it is stored as the field now shows it; the
    // comments, untouched, stay as they were.
    selectTicket(id);
    showPage(1);
    ctl<TextArea>(w, "jobdescription")->setFocus();
    ctl<TextArea>(w, "jobdescription")->moveCursor(QTextCursor::End);
    QTest::keyClicks(ctl<TextArea>(w, "jobdescription"), QStringLiteral("!"));
    EXPECT_TRUE(w->recordModified());
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    // Once the field is edited it is stored as the editor holds it. "\r" and "\r\n" each become
    // "\n", "\n\r" becomes "\n\n", the no-break space becomes a plain space, and the trailing CR
    // becomes "\n" before the typed "!".
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), QStringLiteral("one\ntwo\nthree\n\nfour five\n!"));
    EXPECT_EQ(columnOf(id, QStringLiteral("shipcomments")), t.shipcomments);
}

// ---------------------------------------------------------------- a ticket with ID 0

TEST_F(TicketWindowTest, TicketWithIdZeroIsUpdatedNotCopied)
{
    addTickets(1);
    // Row 0 is written by SQL next to the one from addTickets, so the table holds 2 rows. Saving
    // must update ID 0: the count stays 2 and the label still shows "0".
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO Customers (ID, Company, FirstName, jobdescription, taxrate) "
                                           "VALUES (0, 'Zero Co', 'Zed', 'from another tool', '5')")));
    openWindow();
    selectTicket(0);
    showPage(1);
    ASSERT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Zero Co");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "0");
    ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("Zero Co Ltd"));
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(columnOf(0, QStringLiteral("Company")), "Zero Co Ltd");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "0");

    // The arrows and back-to-list take the same path.
    selectTicket(0);
    showPage(1);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("second save"));
    // Canvas3 saves the edited ticket as an update as well.
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(columnOf(0, QStringLiteral("jobdescription")), "second save");
}

// ---------------------------------------------------------------- no ticket loaded

TEST_F(TicketWindowTest, TypingWithNoTicketLoadedIsSavedByBackToList)
{
    addTickets(2);
    openWindow();
    // No row is selected, so the record view opens with no ticket loaded.
    ASSERT_EQ(selected(), -1);
    menu("GotoRecordView");
    ASSERT_EQ(page(), 1);
    // The customer fields stay disabled with no ticket; the job order's are open.
    EXPECT_FALSE(ctl<QLineEdit>(w, "CustomerCompany")->isEnabled());
    QTest::keyClicks(ctl<QLineEdit>(w, "itemID"), QStringLiteral("WALK-IN"));
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("typed with no ticket"));
    // Canvas5 returns to the list page and inserts the typed fields as a third row.
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(ticketCount(), 3);
    // The new row is found by its typed item ID. The one selected column is read at index 1.
    RecordSet rs = db->select(QStringLiteral("SELECT jobdescription FROM Customers WHERE itemID = 'WALK-IN'"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.idxField(1).stringValue(), "typed with no ticket");
    EXPECT_TRUE(messages().isEmpty());
    // Now it is the ticket shown: the next way out updates it.
    showPage(1);
    ctl<QLineEdit>(w, "CustomerCity")->setText(QStringLiteral("Bern"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas9"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 3);
}

TEST_F(TicketWindowTest, TypingAfterKeypadEnterIsSavedByTheArrows)
{
    addTickets(2);
    openWindow();
    ctl<ListBox>(w, "CustomersList")->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    // Keypad Enter on the list with no selection opens the record view with no ticket loaded.
    w->eventKeyDown(&enter);
    ASSERT_EQ(page(), 1);
    QTest::keyClicks(ctl<QLineEdit>(w, "itemID"), QStringLiteral("Typed"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(ticketCount(), 3);
    // Saved first, then the step loaded the first row over it.
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");
    RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM Customers WHERE itemID = 'Typed'"));
    // A count of exactly 1 shows the typing was inserted once and not again by the step that
    // followed.
    EXPECT_EQ(rs.idxField(1).integerValue(), 1);
}

TEST_F(TicketWindowTest, UntouchedRecordViewWithNoTicketSavesNothing)
{
    addTickets(2);
    openWindow();
    menu("GotoRecordView");
    // With nothing typed, neither Canvas5 nor GotoNextRecord inserts a row or shows a message.
    QTest::mouseClick(ctl<Canvas>(w, "Canvas5"), Qt::LeftButton);
    menu("GotoRecordView");
    menu("GotoNextRecord");
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TicketWindowTest, FailedSaveWithNoTicketKeepsTheTyping)
{
    addTickets(2);
    openWindow();
    menu("GotoRecordView");
    // Every save from here on fails, so the insert of the typing fails as well.
    makeSavesFail();
    QTest::keyClicks(ctl<QLineEdit>(w, "itemID"), QStringLiteral("Kept"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    // The failed save stops the move: the page, the empty selection and the typed text all stay,
    // and one database error is shown.
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(ctl<QLineEdit>(w, "itemID")->text(), "Kept");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: ")));
}

// ---------------------------------------------------------------- leaving a changed ticket

enum class WayOut { OrderListMenu, OrderListShortcut, ToolbarListview };

struct WayOutCase {
    const char* name;
    WayOut way;
};

void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }

// Runs each leaving test once for each way out in WayOutCase.
class LeavingTicket : public TicketWindowTest, public ::testing::WithParamInterface<WayOutCase> {
protected:
    void leave()
    {
        switch (GetParam().way) {
        case WayOut::OrderListMenu:
            menu("GotoListview");
            break;
        case WayOut::OrderListShortcut:
            // Ctrl+1 is sent from inside a text field, with the window active, so the window's
            // shortcut fires while the user is editing.
            w->activateWindow();
            ctl<QLineEdit>(w, "CustomerCity")->setFocus();
            QTest::keyClick(ctl<QLineEdit>(w, "CustomerCity"), Qt::Key_1, Qt::ControlModifier);
            break;
        case WayOut::ToolbarListview:
            // Triggers the toolbar's action directly, as a click on it would.
            ctl<Toolbar1>(w, "Toolbar11")->item(QStringLiteral("Listviewaction"))->trigger();
            break;
        }
    }
};

TEST_P(LeavingTicket, SavesTheEditedTicketAndShowsTheList)
{
    addTickets(3);
    openWindow();
    select(1);
    // Page 5 holds the tracking field, so the save is also tested from a page other than 1.
    showPage(5);
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    ctl<QLineEdit>(w, "tracking")->setText(QStringLiteral("1Z-NEW"));
    leave();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(columnOf(id, QStringLiteral("tracking")), "1Z-NEW");
    // The edited row is updated in place, so the count stays 3.
    EXPECT_EQ(ticketCount(), 3);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(LeavingTicket, FailedSaveKeepsTheEditsOnScreen)
{
    addTickets(3);
    openWindow();
    select(1);
    showPage(1);
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    makeSavesFail();
    ctl<QLineEdit>(w, "CustomerCity")->setText(QStringLiteral("Not saved"));
    leave();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCity")->text(), "Not saved");
    EXPECT_EQ(selected(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: ")));
    // The row's City stays empty in the database because the save failed.
    EXPECT_EQ(columnOf(id, QStringLiteral("City")), "");
}

TEST_P(LeavingTicket, TypingWithNoTicketIsSaved)
{
    addTickets(1);
    openWindow();
    menu("GotoRecordView");
    // Each way out types its own item ID, so each parameter inserts one row.
    QTest::keyClicks(ctl<QLineEdit>(w, "itemID"), QStringLiteral("Via ") + QLatin1String(GetParam().name));
    leave();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(ticketCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTicket,
                         ::testing::Values(WayOutCase{"OrderListMenu", WayOut::OrderListMenu},
                                           WayOutCase{"OrderListShortcut", WayOut::OrderListShortcut},
                                           WayOutCase{"ToolbarListview", WayOut::ToolbarListview}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TicketWindowTest, OrderListOnTheListPageSavesNothing)
{
    addTickets(2);
    openWindow();
    select(1);
    // Saves fail, yet no message appears and the selection stays: nothing is saved from the list
    // page.
    makeSavesFail();
    menu("GotoListview");
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

// ---------------------------------------------------------------- closing and quitting

TEST_F(TicketWindowTest, ClosingSavesTheEditedTicket)
{
    addTickets(2);
    openWindow();
    select(0);
    showPage(1);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("saved on close"));
    QPointer<MainWindow> guard(w);
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
    // select(0) loaded ticket ID 1, whose description is saved by closing.
    EXPECT_EQ(columnOf(1, QStringLiteral("jobdescription")), "saved on close");
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TicketWindowTest, ClosingWithNoTicketSavesOnlyTyping)
{
    addTickets(1);
    openWindow();
    QPointer<MainWindow> guard(w);
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
    EXPECT_EQ(ticketCount(), 1);

    // A second window is opened after the first one is deleted. The guard is pointed at it before
    // it is closed.
    openWindow();
    menu("GotoRecordView");
    QTest::keyClicks(ctl<QLineEdit>(w, "duedate"), QStringLiteral("Typed then closed"));
    guard = w;
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
    // Only the close with typed fields inserts a row: 1 becomes 2.
    EXPECT_EQ(ticketCount(), 2);
}

TEST_F(TicketWindowTest, FailedSaveOnCloseAsksAndCancelKeepsTheProgram)
{
    addTickets(2);
    openWindow();
    select(0);
    showPage(1);
    // With saves failing, closing shows the database error and then asks. The Cancel answer makes
    // close() return false.
    makeSavesFail();
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("kept on screen"));
    QPointer<MainWindow> guard(w);
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    EXPECT_FALSE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "kept on screen");
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().at(0).startsWith(QLatin1String("Database Error: ")));
    EXPECT_EQ(messages().at(1), "The ticket could not be saved.");

    // The quit command asks the same; cancel keeps the window.
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    // Quitting asks the same question after the failed save; Cancel keeps the window and adds no
    // message.
    MenuBar1::instance()->item(QStringLiteral("FileQuit"))->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages().size(), 2);

    // Quit without saving: the window closes and the row stays as it was.
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    // Ok quits without saving, so row 1 keeps "Job 1", the description it had before the edit.
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
    EXPECT_EQ(columnOf(1, QStringLiteral("jobdescription")), "Job 1");
}

// ---------------------------------------------------------------- New Ticket

TEST_F(TicketWindowTest, NewTicketSavesTheEditsOfTheTicketShownFirst)
{
    addTickets(3);
    openWindow();
    // The same window runs the menu path and then the toolbar path, selecting row 1 again each
    // time.
    for (const bool toolbar : {false, true}) {
        SCOPED_TRACE(toolbar ? "toolbar" : "menu");
        select(1);
        const qint64 id = w->loadedId();
        showPage(1);
        ctl<QLineEdit>(w, "CustomerCompany")->setFocus();
        // selectAll makes the typed keys replace the company name, so the stored value is exactly
        // the typed text.
        ctl<QLineEdit>(w, "CustomerCompany")->selectAll();
        QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), toolbar ? QStringLiteral("By toolbar") : QStringLiteral("By menu"));
        if (toolbar)
            emit ctl<Toolbar1>(w, "Toolbar11")->action(ctl<Toolbar1>(w, "Toolbar11")->newticketitem);
        else
            menu("FileNewTicket");
        EXPECT_EQ(columnOf(id, QStringLiteral("Company")), toolbar ? "By toolbar" : "By menu");
        EXPECT_TRUE(messages().isEmpty());
        // Then the new ticket, as always.
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "");
        EXPECT_EQ(w->recordState(), MainWindow::RecordState::New);
        // The new ticket is not stored yet, so the count stays 3 after the edits are saved.
        EXPECT_EQ(ticketCount(), 3);
    }
}

TEST_F(TicketWindowTest, NewTicketAfterAFailedSaveKeepsTheEditsOnScreen)
{
    addTickets(1);
    openWindow();
    select(0);
    const qint64 id = w->loadedId();
    showPage(5);
    ctl<QLineEdit>(w, "tracking")->setText(QStringLiteral("TRK-1"));
    makeSavesFail();
    menu("FileNewTicket");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: ")));
    // Nothing cleared: the edits and the ticket they belong to are still on screen.
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(ctl<QLineEdit>(w, "tracking")->text(), "TRK-1");
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");
    // The failed save leaves the old ticket loaded, unchanged in ID, still marked modified, and
    // with no transaction left open.
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
    EXPECT_EQ(w->loadedId(), id);
    EXPECT_TRUE(w->recordModified());
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(TicketWindowTest, NewTicketAfterAnExemptSaleIsTaxable)
{
    // Sale statuses 1 and 2 both reset to 0, "Taxable", on a new ticket.
    for (const int sale : {1, 2}) { // Resale, Exempt
        SCOPED_TRACE(sale);
        Ticket t = sampleTicket();
        t.salestatus = sale;
        t.taxrate = QStringLiteral("8");
        t.taxshipping = true;
        const qint64 id = insertTicket(t);
        openWindow();
        selectTicket(id);
        menu("FileNewTicket");
        EXPECT_EQ(ctl<QComboBox>(w, "salestatus")->currentIndex(), 0);
        EXPECT_EQ(ctl<QComboBox>(w, "salestatus")->currentText(), "Taxable");
        // The rate and the tax-shipping box carry over; the tax is charged.
        EXPECT_EQ(ctl<QLineEdit>(w, "taxratee")->text(), "8");
        EXPECT_TRUE(ctl<QCheckBox>(w, "taxshipping")->isChecked());
        ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("New sale"));
        ctl<QLineEdit>(w, "subtotall")->setText(QStringLiteral("100.00"));
        // 8% of a subtotal of 100.00 gives a tax of 8.00, so the carried-over rate is charged.
        EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "8.00");
        ASSERT_TRUE(w->saveticketmethod());
        EXPECT_EQ(storedTicket(w->loadedId()).salestatus, 0);
        // The earlier ticket keeps its own sale status; only the new one is taxable.
        EXPECT_EQ(storedTicket(id).salestatus, sale);
        // The window is deleted at the end of each pass, so the next pass opens one afresh.
        delete MainWindow::existing();
    }
}

} // namespace
} // namespace wc::test
