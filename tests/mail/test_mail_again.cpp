// Email Ticket while the "Email Ticket" window holds a message the user typed into:
// the command by its menu action and by Ctrl+E typed in a focused field. The cases run
// offscreen and once more on the xcb platform of a private Xvfb server, where a
// single-line field takes Ctrl+E (end of line) unless the menu gets it first.
#include "MainWindowFixture.h"
#include "Xvfb.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "mail/EmailWindow.h"
#include "platform/TextArea.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace wc::test {
namespace {

const QString kQuestion = QStringLiteral("The e-mail window holds a message you changed for another ticket.");

class EmailTicketAgain : public MainWindowDbTest {
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        if (secondRun()) {
            ASSERT_EQ(QGuiApplication::platformName(), QString::fromLatin1(qgetenv(kPlatformVariable)));
        }
        addTickets(2);
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE Customers SET receiveddate = '1/' || ID || '/26'")));
        // An empty settings file: no First Time Run window to take the focus at the
        // launch; the mail settings are put in force below.
        QDir().mkpath(App::preferencesFolder());
        QFile settings(App::preferencesFolder() + QStringLiteral("/WorkcardEmailSettings"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.close();
        openWindow();
        setLineInForce(QStringLiteral("smtp.example.org,,,shop@example.org,0,0,0,30"));
    }
    void TearDown() override
    {
        delete emailwindow::existing();
        MainWindowDbTest::TearDown();
    }

    // Loads the ticket of that company from the list.
    void showTicketOf(const QString& company)
    {
        for (int row = 0; row < 2; ++row) {
            select(row);
            if (ctl<QLineEdit>(w, "CustomerCompany")->text() == company)
                return;
        }
        FAIL() << "no ticket of " << company.toStdString();
    }

    // The main window counts as active while its e-mail window is: wait for the window
    // itself to be the active one, or a field of it never gets the focus.
    static void activate(QWidget* window)
    {
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
            << window->objectName().toStdString();
    }

    // File > Email Ticket... as the menu item triggers it.
    emailwindow* emailTicketByMenu()
    {
        MenuBar1::instance()->item(QStringLiteral("FileEmailTicket"))->trigger();
        QApplication::processEvents();
        return emailwindow::existing();
    }

    // Ctrl+E typed in a field that has the focus; the Email Ticket command shows the
    // list page, so the page tells that the command ran.
    void ctrlEIn(QWidget* window, QWidget* field)
    {
        activate(window);
        showPage(1);
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(page(), 0) << "Ctrl+E in " << field->objectName().toStdString() << " did not run Email Ticket";
    }

    // Opens the window for the ticket on screen and types a note into the subject and
    // the body, as a user does.
    emailwindow* openAndType()
    {
        emailwindow* e = emailTicketByMenu();
        EXPECT_NE(e, nullptr);
        if (!e)
            return nullptr;
        activate(e);
        ctl<QLineEdit>(e, "subjectFld")->setFocus();
        ctl<QLineEdit>(e, "subjectFld")->end(false);
        QTest::keyClicks(ctl<QLineEdit>(e, "subjectFld"), QStringLiteral(" (rush)"));
        ctl<TextArea>(e, "bodyFld")->setFocus();
        ctl<TextArea>(e, "bodyFld")->moveCursor(QTextCursor::End);
        QTest::keyClicks(ctl<TextArea>(e, "bodyFld"), QStringLiteral("Please call before noon."));
        return e;
    }

    // New Ticket, a company typed into it, then the window opened and typed into.
    emailwindow* newTicketOpenAndType()
    {
        MenuBar1::instance()->item(QStringLiteral("FileNewTicket"))->trigger();
        QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), QStringLiteral("Alpha Works"));
        return openAndType();
    }

    static QString lf(QString text)
    {
        return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
};

// The ticket the message was composed for: whatever way Email Ticket comes again, the
// typed subject and body stay, and nothing is asked.
TEST_F(EmailTicketAgain, ForTheSameTicketTheTypedTextStays)
{
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = openAndType();
    ASSERT_NE(e, nullptr);
    const QString subject = ctl<QLineEdit>(e, "subjectFld")->text();
    const QString body = ctl<TextArea>(e, "bodyFld")->text();
    ASSERT_EQ(subject, QStringLiteral("Job Order - 1/1/26 (rush)"));
    ASSERT_TRUE(lf(body).contains(QLatin1String("Company: Company 1\n")));
    ASSERT_TRUE(body.endsWith(QLatin1String("Please call before noon.")));
    Dialogs::resetRecord();

    // The menu action.
    EXPECT_EQ(emailTicketByMenu(), e);
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), subject);
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), body);

    // Ctrl+E in the e-mail window's subject field, the caret at its start.
    ctl<QLineEdit>(e, "subjectFld")->setCursorPosition(0);
    ctrlEIn(e, ctl<QLineEdit>(e, "subjectFld"));
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->cursorPosition(), 0);
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), subject);
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), body);

    // Ctrl+E in a field of the main window.
    ctrlEIn(w, ctl<QLineEdit>(w, "CustomerCompany"));
    EXPECT_EQ(emailwindow::existing(), e);
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), subject);
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), body);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), QStringLiteral("Company 1"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Another ticket: a question first. "Keep" leaves the typed message as it is;
// "Replace" composes subject and body afresh for the ticket on screen.
TEST_F(EmailTicketAgain, ForAnotherTicketTheUserIsAskedFirst)
{
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = openAndType();
    ASSERT_NE(e, nullptr);
    const QString subject = ctl<QLineEdit>(e, "subjectFld")->text();
    const QString body = ctl<TextArea>(e, "bodyFld")->text();

    // The menu action for the second ticket; the user keeps the message.
    showTicketOf(QStringLiteral("Company 2"));
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    EXPECT_EQ(emailTicketByMenu(), e);
    EXPECT_EQ(messages(), QStringList{kQuestion});
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), subject);
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), body);

    // Ctrl+E in the main window with the first ticket on screen again; the user
    // replaces the message.
    showTicketOf(QStringLiteral("Company 1"));
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    ctrlEIn(w, ctl<QLineEdit>(w, "CustomerCompany"));
    EXPECT_EQ(messages(), QStringList{kQuestion});
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), QStringLiteral("Job Order - 1/1/26"));
    EXPECT_TRUE(lf(ctl<TextArea>(e, "bodyFld")->text()).contains(QLatin1String("Company: Company 1\n")));
    EXPECT_FALSE(ctl<TextArea>(e, "bodyFld")->text().contains(QLatin1String("Please call")));
    EXPECT_EQ(ctl<QLineEdit>(e, "fromAddressFld")->text(), QStringLiteral("shop@example.org"));

    // Composed afresh and left alone: the next ticket asks nothing.
    showTicketOf(QStringLiteral("Company 2"));
    Dialogs::resetRecord();
    ctrlEIn(e, ctl<QLineEdit>(e, "subjectFld"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), QStringLiteral("Job Order - 1/2/26"));
    EXPECT_TRUE(lf(ctl<TextArea>(e, "bodyFld")->text()).contains(QLatin1String("Company: Company 2\n")));
}

// A sender typed over is the shop's, not the ticket's: it stays for another ticket,
// unasked, while the untouched subject and body follow the ticket on screen.
TEST_F(EmailTicketAgain, ATypedSenderStaysForAnotherTicket)
{
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = emailTicketByMenu();
    ASSERT_NE(e, nullptr);
    activate(e);
    ctl<QLineEdit>(e, "fromAddressFld")->setFocus();
    ctl<QLineEdit>(e, "fromAddressFld")->selectAll();
    QTest::keyClicks(ctl<QLineEdit>(e, "fromAddressFld"), QStringLiteral("desk@example.org"));

    showTicketOf(QStringLiteral("Company 2"));
    Dialogs::resetRecord();
    ctrlEIn(e, ctl<QLineEdit>(e, "fromAddressFld"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ctl<QLineEdit>(e, "fromAddressFld")->text(), QStringLiteral("desk@example.org"));
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), QStringLiteral("Job Order - 1/2/26"));
    EXPECT_TRUE(lf(ctl<TextArea>(e, "bodyFld")->text()).contains(QLatin1String("Company: Company 2\n")));
}

// New tickets have no ID until saved: each new ticket is a ticket of its own, so a
// message typed for one is not carried to the next one unasked.
TEST_F(EmailTicketAgain, EachNewTicketIsAnotherTicket)
{
    emailwindow* e = newTicketOpenAndType();
    ASSERT_NE(e, nullptr);
    const QString subject = ctl<QLineEdit>(e, "subjectFld")->text();
    const QString body = ctl<TextArea>(e, "bodyFld")->text();
    ASSERT_TRUE(lf(body).contains(QLatin1String("Company: Alpha Works\n")));

    // New Ticket again (the first is saved on the way), then Email Ticket for the
    // empty new ticket: asked first; the user keeps the message.
    MenuBar1::instance()->item(QStringLiteral("FileNewTicket"))->trigger();
    ASSERT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), QString());
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    EXPECT_EQ(emailTicketByMenu(), e);
    EXPECT_EQ(messages(), QStringList{kQuestion});
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), subject);
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), body);
}

// A new ticket saved while its message is open is still the ticket the message was
// typed for: its new ID asks nothing.
TEST_F(EmailTicketAgain, ANewTicketSavedIsTheSameTicket)
{
    emailwindow* e = newTicketOpenAndType();
    ASSERT_NE(e, nullptr);
    const QString subject = ctl<QLineEdit>(e, "subjectFld")->text();
    const QString body = ctl<TextArea>(e, "bodyFld")->text();

    activate(w);
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    ASSERT_EQ(columnOf(3, QStringLiteral("company")), QStringLiteral("Alpha Works"));
    Dialogs::resetRecord();
    EXPECT_EQ(emailTicketByMenu(), e);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), subject);
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), body);
}

// The cases above once more, on the xcb platform of a private Xvfb server.
TEST(EmailTicketAgainOnX11, TheCasesUnderXvfb)
{
    if (secondRun())
        GTEST_SKIP() << "this is the second run";
    expectPassUnderXvfb(QStringLiteral("EmailTicketAgain.*"), 5);
}

} // namespace
} // namespace wc::test
