// Email Ticket, and the "Email Ticket" window becoming active again, while the window
// holds a message the user typed into: the command by its menu action and by Ctrl+E
// typed in a focused field; the window activated as a window manager does, and clicked.
// The cases run offscreen and once more on the xcb platform of a private Xvfb server,
// where a single-line field takes Ctrl+E (end of line) unless the menu gets it first.
#include "MainWindowFixture.h"
#include "Xvfb.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "mail/EmailWindow.h"
#include "platform/TextArea.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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
        makeEmptySettingsFile();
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

    // Types `text` at the end of the e-mail window's subject, as a user does.
    static void typeIntoSubject(emailwindow* e, const QString& text)
    {
        activate(e);
        ctl<QLineEdit>(e, "subjectFld")->setFocus();
        ctl<QLineEdit>(e, "subjectFld")->end(false);
        QTest::keyClicks(ctl<QLineEdit>(e, "subjectFld"), text);
    }

    // Opens the window for the ticket on screen and types a note into the subject and
    // the body, as a user does.
    emailwindow* openAndType()
    {
        emailwindow* e = emailTicketByMenu();
        EXPECT_NE(e, nullptr);
        if (!e)
            return nullptr;
        typeIntoSubject(e, QStringLiteral(" (rush)"));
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

// The ways the user brings the e-mail window forward again.
enum class Forward {
    Command,     // File > Email Ticket...
    Activation,  // the window manager makes it the active window
    Click,       // a click on its subject field, which the window manager turns into activation
};

const char* nameOf(Forward way)
{
    switch (way) {
    case Forward::Command: return "Email Ticket";
    case Forward::Activation: return "activation";
    case Forward::Click: return "a click";
    }
    return "?";
}

const char* nameOf(Dialogs::Answer answer) { return answer == Dialogs::Answer::Ok ? "Replace" : "Keep"; }

class EmailWindowForward : public EmailTicketAgain {
protected:
    // The user goes to the main window: the e-mail window stops being the active one.
    void toMainWindow() { activate(w); }

    // Brings the e-mail window forward again the given way, and lets it deal with what
    // that set going.
    void bringForward(Forward way)
    {
        emailwindow* e = emailwindow::existing();
        ASSERT_NE(e, nullptr);
        if (way == Forward::Command) {
            EXPECT_EQ(emailTicketByMenu(), e);
        } else {
            ASSERT_NE(QApplication::activeWindow(), e) << "the e-mail window is active already";
            activate(e);
            if (way == Forward::Click)
                QTest::mouseClick(ctl<QLineEdit>(e, "subjectFld"), Qt::LeftButton);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static QString subjectOf(emailwindow* e) { return ctl<QLineEdit>(e, "subjectFld")->text(); }
    static QString bodyOf(emailwindow* e) { return ctl<TextArea>(e, "bodyFld")->text(); }
};

// The window takes the ticket on screen after the click that activated it has landed:
// the caret stays where the click put it.
TEST_F(EmailWindowForward, AClickPutsTheCaretWhereItLands)
{
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = emailTicketByMenu();
    ASSERT_NE(e, nullptr);
    toMainWindow();
    auto* subject = ctl<QLineEdit>(e, "subjectFld");
    activate(e);
    QTest::mouseClick(subject, Qt::LeftButton, {}, QPoint(2, subject->height() / 2));
    ASSERT_EQ(subject->cursorPosition(), 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(subject->cursorPosition(), 0);
    EXPECT_EQ(subject->text(), QStringLiteral("Job Order - 1/1/26"));
}

struct AnotherTicketCase {
    Forward way;
    Dialogs::Answer answer;
};

void PrintTo(const AnotherTicketCase& c, std::ostream* os) { *os << nameOf(c.way) << ", " << nameOf(c.answer); }

class AnotherTicketAsked : public EmailWindowForward, public ::testing::WithParamInterface<AnotherTicketCase> {};

// A subject typed for the first ticket, the second shown in the main window, then the
// e-mail window brought forward: one question. "Replace" composes subject and body from
// the second ticket; "Keep" leaves the first ticket's subject and body exactly as they
// were (the untyped body too: never one ticket's body under another's subject). The
// activation that the window gets back when the question closes asks nothing more.
TEST_P(AnotherTicketAsked, OnceAndNeverMixesTwoTickets)
{
    const AnotherTicketCase c = GetParam();
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = emailTicketByMenu();
    ASSERT_NE(e, nullptr);
    typeIntoSubject(e, QStringLiteral(" (rush)"));
    const QString subject = subjectOf(e);
    const QString body = bodyOf(e);
    ASSERT_EQ(subject, QStringLiteral("Job Order - 1/1/26 (rush)"));
    ASSERT_TRUE(lf(body).contains(QLatin1String("Company: Company 1\n")));

    toMainWindow();
    showTicketOf(QStringLiteral("Company 2"));
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(c.answer);
    bringForward(c.way);
    EXPECT_EQ(messages(), QStringList{kQuestion});
    if (c.answer == Dialogs::Answer::Ok) {
        EXPECT_EQ(subjectOf(e), QStringLiteral("Job Order - 1/2/26"));
        EXPECT_TRUE(lf(bodyOf(e)).contains(QLatin1String("Company: Company 2\n"))) << bodyOf(e).toStdString();
        EXPECT_FALSE(bodyOf(e).contains(QLatin1String("Company 1")));
    } else {
        EXPECT_EQ(subjectOf(e), subject);
        EXPECT_EQ(bodyOf(e), body);
    }
    const QString subjectAnswered = subjectOf(e);
    const QString bodyAnswered = bodyOf(e);

    // The question took the activation; its closing gives it back.
    toMainWindow();
    Dialogs::resetRecord();
    bringForward(Forward::Activation);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(subjectOf(e), subjectAnswered);
    EXPECT_EQ(bodyOf(e), bodyAnswered);
}

INSTANTIATE_TEST_SUITE_P(Ways, AnotherTicketAsked,
                         ::testing::Values(AnotherTicketCase{Forward::Command, Dialogs::Answer::Ok},
                                           AnotherTicketCase{Forward::Command, Dialogs::Answer::Cancel},
                                           AnotherTicketCase{Forward::Activation, Dialogs::Answer::Ok},
                                           AnotherTicketCase{Forward::Activation, Dialogs::Answer::Cancel},
                                           AnotherTicketCase{Forward::Click, Dialogs::Answer::Ok},
                                           AnotherTicketCase{Forward::Click, Dialogs::Answer::Cancel}));

class EmailWindowActivated : public EmailWindowForward, public ::testing::WithParamInterface<Forward> {};

void PrintTo(Forward way, std::ostream* os) { *os << nameOf(way); }

// Nothing typed: the message follows another ticket unasked, and is that ticket's
// message from then on: text typed into it stays when Email Ticket comes for it.
TEST_P(EmailWindowActivated, AnUntouchedMessageFollowsAnotherTicketUnasked)
{
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = emailTicketByMenu();
    ASSERT_NE(e, nullptr);
    toMainWindow();
    showTicketOf(QStringLiteral("Company 2"));
    Dialogs::resetRecord();
    bringForward(GetParam());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(subjectOf(e), QStringLiteral("Job Order - 1/2/26"));
    EXPECT_TRUE(lf(bodyOf(e)).contains(QLatin1String("Company: Company 2\n"))) << bodyOf(e).toStdString();

    typeIntoSubject(e, QStringLiteral(" (rush)"));
    EXPECT_EQ(emailTicketByMenu(), e);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(subjectOf(e), QStringLiteral("Job Order - 1/2/26 (rush)"));
    EXPECT_TRUE(lf(bodyOf(e)).contains(QLatin1String("Company: Company 2\n")));
}

// The same ticket: nothing asked; the typed subject stays and the untyped body follows
// the ticket's edits.
TEST_P(EmailWindowActivated, ForTheSameTicketTypedTextStaysAndTheRestFollows)
{
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = emailTicketByMenu();
    ASSERT_NE(e, nullptr);
    typeIntoSubject(e, QStringLiteral(" (rush)"));

    toMainWindow();
    ctl<QLineEdit>(w, "CustomerFirst")->setFocus();
    ctl<QLineEdit>(w, "CustomerFirst")->selectAll();
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerFirst"), QStringLiteral("Grace"));
    Dialogs::resetRecord();
    bringForward(GetParam());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(subjectOf(e), QStringLiteral("Job Order - 1/1/26 (rush)"));
    EXPECT_TRUE(lf(bodyOf(e)).contains(QLatin1String("Company: Company 1\nFirst Name: Grace\n")))
        << bodyOf(e).toStdString();
}

// A new ticket is the message's ticket once saved; another new ticket is another ticket,
// although neither has an ID yet.
TEST_P(EmailWindowActivated, NewTicketsAreTicketsOfTheirOwnUntilSaved)
{
    MenuBar1::instance()->item(QStringLiteral("FileNewTicket"))->trigger();
    emailwindow* e = emailTicketByMenu();
    ASSERT_NE(e, nullptr);
    typeIntoSubject(e, QStringLiteral("(rush)"));
    const QString subject = subjectOf(e);
    const QString body = bodyOf(e);
    ASSERT_EQ(subject, QStringLiteral("Job Order - (rush)"));

    // Another new ticket, neither saved: asked; "Keep".
    toMainWindow();
    MenuBar1::instance()->item(QStringLiteral("FileNewTicket"))->trigger();
    QTest::keyClicks(ctl<QLineEdit>(w, "CustomerCompany"), QStringLiteral("Beta Shop"));
    ASSERT_EQ(ticketCount(), 2);
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    bringForward(GetParam());
    EXPECT_EQ(messages(), QStringList{kQuestion});
    EXPECT_EQ(subjectOf(e), subject);
    EXPECT_EQ(bodyOf(e), body);

    // That ticket saved: still the ticket the message was kept for.
    toMainWindow();
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    ASSERT_EQ(columnOf(3, QStringLiteral("company")), QStringLiteral("Beta Shop"));
    Dialogs::resetRecord();
    bringForward(GetParam());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(subjectOf(e), subject);
    EXPECT_EQ(bodyOf(e), body);

    // And one more new ticket: "Replace" composes the empty ticket's message.
    toMainWindow();
    MenuBar1::instance()->item(QStringLiteral("FileNewTicket"))->trigger();
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    bringForward(GetParam());
    EXPECT_EQ(messages(), QStringList{kQuestion});
    EXPECT_EQ(subjectOf(e), QStringLiteral("Job Order - "));
    EXPECT_TRUE(lf(bodyOf(e)).contains(QLatin1String("Company: \n"))) << bodyOf(e).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, EmailWindowActivated, ::testing::Values(Forward::Activation, Forward::Click));

// The question as a desktop shows it: a real message box over the e-mail window. The
// user answers; the window manager then gives the activation back to the e-mail window,
// which must not ask again.
class RealQuestion : public EmailWindowForward, public ::testing::WithParamInterface<Dialogs::Answer> {
protected:
    void TearDown() override
    {
        Dialogs::setHeadless(true);
        EmailWindowForward::TearDown();
    }
};

TEST_P(RealQuestion, IsAnsweredOnceAndTheWindowGetsItsActivationBack)
{
    SCOPED_TRACE(nameOf(GetParam()));
    showTicketOf(QStringLiteral("Company 1"));
    emailwindow* e = emailTicketByMenu();
    ASSERT_NE(e, nullptr);
    typeIntoSubject(e, QStringLiteral(" (rush)"));
    const QString subject = subjectOf(e);
    const QString body = bodyOf(e);
    toMainWindow();
    showTicketOf(QStringLiteral("Company 2"));
    Dialogs::resetRecord();

    // The user answers each message box shown with the button of that answer (any other
    // box is closed unanswered). Then the window manager gives the activation back to the
    // e-mail window at once, before the program has left the box's own event loop; a
    // question asked again meanwhile is answered too (by a timer of its own: a timer
    // does not fire again inside its own handler).
    const QString button = QString::fromLatin1(nameOf(GetParam()));
    int answered = 0;
    QStringList unexpected;
    const auto answerABox = [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible())
                continue;
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button)
                    chosen = b;
            }
            if (chosen) {
                ++answered;
                chosen->click();
            } else {
                unexpected << box->text();
                box->reject();
            }
            return true;
        }
        return false;
    };
    QTimer again;
    again.setInterval(20);
    QObject::connect(&again, &QTimer::timeout, answerABox);
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!answerABox())
            return;
        again.start();
        e->raise();
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == e; }, 10000));
        QCoreApplication::sendPostedEvents();
        again.stop();
    });
    user.start();
    Dialogs::setHeadless(false);
    activate(e);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered > 0 && !again.isActive(); }, 30000));
    EXPECT_EQ(QApplication::activeWindow(), e);
    // What that activation set going runs now: a second question would be shown, and
    // answered, inside this call.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Dialogs::setHeadless(true);
    user.stop();

    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages(), QStringList{kQuestion});
    if (GetParam() == Dialogs::Answer::Ok) {
        EXPECT_EQ(subjectOf(e), QStringLiteral("Job Order - 1/2/26"));
        EXPECT_TRUE(lf(bodyOf(e)).contains(QLatin1String("Company: Company 2\n"))) << bodyOf(e).toStdString();
    } else {
        EXPECT_EQ(subjectOf(e), subject);
        EXPECT_EQ(bodyOf(e), body);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RealQuestion, ::testing::Values(Dialogs::Answer::Ok, Dialogs::Answer::Cancel));

// The activation cases once more, on the xcb platform of a private Xvfb server.
TEST(EmailWindowForwardOnX11, TheCasesUnderXvfb)
{
    if (secondRun())
        GTEST_SKIP() << "this is the second run";
    expectPassUnderXvfb(
        QStringLiteral("EmailWindowForward.*:*/AnotherTicketAsked.*:*/EmailWindowActivated.*:*/RealQuestion.*"), 15);
}

} // namespace
} // namespace wc::test
