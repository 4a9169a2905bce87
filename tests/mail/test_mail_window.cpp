// The "Email Ticket" window over a running main window, sending to a real SMTP server
// on 127.0.0.1.
#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "PeerServers.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "mail/EmailWindow.h"
#include "mail/MailOutbox.h"
#include "mainwindow/RecordView.h"
#include "mainwindow/Toolbar1.h"
#include "platform/CurlWorker.h"
#include "platform/SmtpSender.h"
#include "platform/TextArea.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace wc;
using namespace wc::test;

class MailWindowTest : public MainWindowDbTest {
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        CurlSmtpSender::setTimeoutSeconds(10);
        openWindow();
    }
    void TearDown() override
    {
        delete emailwindow::existing();
        emailwindow::setSmtpPortForTests(0);
        CurlSmtpSender::setTimeoutSeconds(0);
        SmtpSender::setFactory({});
        FakeSmtpSender::reset();
        MainWindowDbTest::TearDown();
    }

    emailwindow* open(const QString& settings)
    {
        setLineInForce(settings);
        Dialogs::resetRecord();
        EXPECT_TRUE(menu("FileEmailTicket"));
        emailwindow* e = emailwindow::existing();
        EXPECT_NE(e, nullptr);
        if (e) {
            EXPECT_TRUE(e->isVisible());
            e->Event_Activate();  // offscreen, activation is not reliable
        }
        return e;
    }

    void showTicket()
    {
        Ticket t;
        t.Company = QStringLiteral("Acme Works");
        t.FirstName = QStringLiteral("Ada");
        t.Email = QStringLiteral("ada@example.org");
        t.jobdescription = QStringLiteral("Two\nlines");
        t.receiveddate = QStringLiteral("3/4/26");
        t.prioritymenu = 1;
        t.shippedvia = 4;
        t.taxrate = QStringLiteral("5");
        RecordView(*w).showTicket(t);
    }

    // A ticket to ada@example.org sent, without a login, to a server that accepts the
    // connection and never answers; the send is under way when this returns.
    emailwindow* sendTo(HttpPeer& silent)
    {
        EXPECT_GT(silent.port(), 0);
        emailwindow::setSmtpPortForTests(silent.port());
        emailwindow* e = open(QStringLiteral("127.0.0.1,,,shop@example.org,0,0,0,30"));
        if (!e)
            return nullptr;
        ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
        ctl<QPushButton>(e, "PushButton1")->click();
        QTest::qWait(200);
        return e;
    }

    // Presses Send and waits until the outbox has finished.
    void send(emailwindow* e)
    {
        ctl<QPushButton>(e, "PushButton1")->click();
        EXPECT_FALSE(e->isVisible());
        ASSERT_TRUE(waitUntil([&] { return !ctl<MailOutbox>(e, "Socket1")->sending(); }, 20000));
        QCoreApplication::processEvents();
    }
};

TEST_F(MailWindowTest, ActivationFillsTheSettingsAndComposesFromTheRecordView)
{
    showTicket();
    emailwindow* e = open(QStringLiteral("smtp.example.org,mailer,pa ss,shop@example.org,1,0,0,30"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Email Ticket"));
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(ctl<QLineEdit>(e, "serverFld")->text(), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(ctl<QLineEdit>(e, "usernameFld")->text(), QStringLiteral("mailer"));
    EXPECT_EQ(ctl<QLineEdit>(e, "passwordFld")->text(), QStringLiteral("pa ss"));
    EXPECT_EQ(ctl<QLineEdit>(e, "passwordFld")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ctl<QLineEdit>(e, "fromAddressFld")->text(), QStringLiteral("shop@example.org"));
    EXPECT_TRUE(ctl<QCheckBox>(e, "authenticateBox")->isChecked());
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), QStringLiteral("Job Order - 3/4/26"));
    // The body field holds the composed text as it is (lines end in CR; the exact bytes
    // are MailTicket's own test): read its line ends as LF here.
    const auto lf = [](QString t) { return t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')); };
    const QString body = lf(ctl<TextArea>(e, "bodyFld")->text());
    EXPECT_TRUE(body.startsWith(QLatin1String("Job Order\n-----------------------------------------\nCompany: Acme Works\n")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("\nPriority: Rush\n")));
    EXPECT_TRUE(body.contains(QLatin1String("\nJob Description: Two\nlines\n\nItem ID: \n")));
    EXPECT_TRUE(body.contains(QLatin1String("\nShipped by: FedEx\n")));
    EXPECT_FALSE(ctl<QProgressBar>(e, "ProgressBar1")->isVisible());

    // A later activation composes again only what the user has not changed; recipients
    // typed stay.
    ctl<QLineEdit>(e, "subjectFld")->setText(QStringLiteral("edited"));
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
    ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("Changed Co"));
    e->Event_Activate();
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), QStringLiteral("edited"));
    EXPECT_TRUE(lf(ctl<TextArea>(e, "bodyFld")->text()).contains(QLatin1String("Company: Changed Co\n")));
    EXPECT_EQ(ctl<QLineEdit>(e, "toAddressFld")->text(), QStringLiteral("ada@example.org"));

    // Cancel hides and keeps; the same window comes back.
    ctl<QPushButton>(e, "PushButton2")->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(menu("FileEmailTicket"));
    EXPECT_EQ(emailwindow::existing(), e);
    EXPECT_EQ(ctl<QLineEdit>(e, "toAddressFld")->text(), QStringLiteral("ada@example.org"));
}

TEST_F(MailWindowTest, WhatTheUserTypedSurvivesLaterActivations)
{
    showTicket();
    emailwindow* e = open(QStringLiteral("smtp.example.org,mailer,pw,shop@example.org,1,0,0,30"));
    ASSERT_NE(e, nullptr);
    // The user adds a note to the body and signs with another sender, then looks
    // something up in the main window and comes back.
    ctl<TextArea>(e, "bodyFld")->setFocus();
    ctl<TextArea>(e, "bodyFld")->moveCursor(QTextCursor::End);
    QTest::keyClicks(ctl<TextArea>(e, "bodyFld"), QStringLiteral("Please call before noon."));
    ctl<QLineEdit>(e, "fromAddressFld")->setFocus();
    ctl<QLineEdit>(e, "fromAddressFld")->selectAll();
    QTest::keyClicks(ctl<QLineEdit>(e, "fromAddressFld"), QStringLiteral("desk@example.org"));
    const QString typedBody = ctl<TextArea>(e, "bodyFld")->text();
    ctl<QLineEdit>(w, "receiveddate")->setText(QStringLiteral("5/6/26"));
    setLineInForce(QStringLiteral("smtp2.example.org,mailer,pw,shop@example.org,1,0,0,30"));
    e->Event_Activate();
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), typedBody);
    EXPECT_TRUE(ctl<TextArea>(e, "bodyFld")->text().endsWith(QLatin1String("Please call before noon.")));
    EXPECT_EQ(ctl<QLineEdit>(e, "fromAddressFld")->text(), QStringLiteral("desk@example.org"));
    // What the user left alone follows the ticket and the settings.
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), QStringLiteral("Job Order - 5/6/26"));
    EXPECT_EQ(ctl<QLineEdit>(e, "serverFld")->text(), QStringLiteral("smtp2.example.org"));

    // Email Ticket again for the same ticket: what the user typed stays, unasked.
    EXPECT_TRUE(menu("FileEmailTicket"));
    EXPECT_EQ(emailwindow::existing(), e);
    EXPECT_EQ(ctl<TextArea>(e, "bodyFld")->text(), typedBody);
    EXPECT_EQ(ctl<QLineEdit>(e, "fromAddressFld")->text(), QStringLiteral("desk@example.org"));
    EXPECT_EQ(ctl<QLineEdit>(e, "subjectFld")->text(), QStringLiteral("Job Order - 5/6/26"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(MailWindowTest, TheAuthenticateBoxFollowsFieldFive)
{
    const struct {
        const char* line;
        bool ticked;
        const char* server;
    } cases[] = {
        {"s,u,p,f,1,0,0,0", true, "s"}, {"s,u,p,f,0,0,0,0", false, "s"}, {"s,u,p,f,,0,0,0", false, "s"},
        {"s,u,p,f,1 ,0,0,0", false, "s"}, {"s,u,p,f,1.0", false, "s"},   {"s,u", false, "s"},
    };
    for (const auto& c : cases) {
        emailwindow* e = open(QString::fromLatin1(c.line));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(ctl<QCheckBox>(e, "authenticateBox")->isChecked(), c.ticked) << c.line;
        EXPECT_EQ(ctl<QLineEdit>(e, "serverFld")->text(), QString::fromLatin1(c.server)) << c.line;
    }
    emailwindow* e = emailwindow::existing();
    EXPECT_EQ(ctl<QLineEdit>(e, "passwordFld")->text(), QString());  // "s,u" has no field 3
}

TEST_F(MailWindowTest, TheToolbarsEmailShowsTheWindowOnTheGeneralPage)
{
    addTickets(1);
    delete MainWindow::existing();
    openWindow();
    select(0);
    setLineInForce(QStringLiteral("s,u,p,f,0,0,0,0"));
    emit ctl<Toolbar1>(w, "Toolbar11")->action(ctl<Toolbar1>(w, "Toolbar11")->item(QStringLiteral("emailticketitem")));
    ASSERT_NE(emailwindow::existing(), nullptr);
    EXPECT_TRUE(emailwindow::existing()->isVisible());
    EXPECT_EQ(page(), 1);
}

TEST_F(MailWindowTest, SendDeliversTheTicketToTheServer)
{
    SmtpPeer peer;
    ASSERT_GT(peer.port(), 0);
    emailwindow::setSmtpPortForTests(peer.port());
    showTicket();
    emailwindow* e = open(QStringLiteral("127.0.0.1,mailer,pw,shop@example.org,0,0,0,30"));
    ASSERT_NE(e, nullptr);
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org, bob@example.org"));
    ctl<TextArea>(e, "ccAddressFld")->setText(QStringLiteral("cc1@example.org\ncc2@example.org"));
    ctl<QPushButton>(e, "PushButton1")->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_FALSE(ctl<QProgressBar>(e, "ProgressBar1")->isHidden());
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 1 && ctl<QProgressBar>(e, "ProgressBar1")->isHidden(); }, 20000));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    const ReceivedMail m = peer.received().first();
    EXPECT_EQ(m.from, QStringLiteral("shop@example.org"));
    EXPECT_EQ(m.rcpt, (QStringList{"ada@example.org", "bob@example.org", "cc1@example.org", "cc2@example.org"}));
    EXPECT_TRUE(m.login.isEmpty());  // the box is off
    EXPECT_TRUE(m.data.contains(QLatin1String("\r\nSubject: Job Order - 3/4/26\r\n")));
    EXPECT_TRUE(m.data.contains(QLatin1String("\r\nX-Mailer: Corvane SMTP Demo\r\n")));
    EXPECT_TRUE(m.data.contains(QLatin1String("\r\nJob Description: Two\r\nlines\r\n\r\nItem ID: \r\n")));
}

TEST_F(MailWindowTest, RefusalsAndFailuresAreShownAsErrors)
{
    SmtpPeer peer({QStringLiteral("--auth"), QStringLiteral("mailer:right-password"), QStringLiteral("--refuse"),
                   QStringLiteral("nobody@example.org")});
    ASSERT_GT(peer.port(), 0);
    emailwindow::setSmtpPortForTests(peer.port());
    showTicket();

    // A wrong password: the server's reply, never the password.
    emailwindow* e = open(QStringLiteral("127.0.0.1,mailer,wrong-password,shop@example.org,1,0,0,30"));
    ASSERT_NE(e, nullptr);
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
    send(e);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Error: 535"))) << messages().first().toStdString();
    EXPECT_FALSE(messages().first().contains(QLatin1String("wrong-password")));
    EXPECT_TRUE(ctl<QProgressBar>(e, "ProgressBar1")->isHidden());

    // A refused recipient: "Error: " and the whole reply.
    e = open(QStringLiteral("127.0.0.1,mailer,right-password,shop@example.org,1,0,0,30"));
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org, nobody@example.org"));
    send(e);
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "Error: 550-5.1.1 <nobody@example.org>: Recipient address rejected\n"
                              "550 5.1.1 User unknown here")});
    EXPECT_TRUE(peer.received().isEmpty());

    // No recipient: reported, nothing queued.
    e = open(QStringLiteral("127.0.0.1,mailer,right-password,shop@example.org,1,0,0,30"));
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral(" , "));
    send(e);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Error: The message has no recipient, so it was not sent.")});
    EXPECT_EQ(ctl<MailOutbox>(e, "Socket1")->queued(), 0);

    // An unreachable server: "Error: " and the reason; the message waits for the next
    // Send, which delivers both in order.
    emailwindow::setSmtpPortForTests(closedPort());
    e = open(QStringLiteral("127.0.0.1,mailer,right-password,shop@example.org,1,0,0,30"));
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
    ctl<QLineEdit>(e, "subjectFld")->setText(QStringLiteral("first"));
    send(e);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Error: "))) << messages().first().toStdString();
    EXPECT_GT(messages().first().size(), 8);
    // ... and says that the message waits for the next Send.
    EXPECT_TRUE(messages().first().endsWith(QLatin1String(". The message is kept and will be sent with your next Send.")))
        << messages().first().toStdString();
    EXPECT_EQ(ctl<MailOutbox>(e, "Socket1")->queued(), 1);
    EXPECT_TRUE(ctl<QProgressBar>(e, "ProgressBar1")->isHidden());

    emailwindow::setSmtpPortForTests(peer.port());
    e = open(QStringLiteral("127.0.0.1,mailer,right-password,shop@example.org,1,0,0,30"));
    ctl<QLineEdit>(e, "subjectFld")->setText(QStringLiteral("second"));
    send(e);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 2; }));
    EXPECT_TRUE(peer.received()[0].data.contains(QLatin1String("Subject: first\r\n")));
    EXPECT_TRUE(peer.received()[1].data.contains(QLatin1String("Subject: second\r\n")));
    EXPECT_EQ(peer.received()[1].login, QStringLiteral("mailer"));
}

TEST_F(MailWindowTest, TheCloseBoxWhileSendingAbandonsTheSendCleanly)
{
    HttpPeer silent;  // accepts and never greets
    emailwindow* e = sendTo(silent);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(ctl<MailOutbox>(e, "Socket1")->sending());
    e->show();
    e->close();
    ASSERT_TRUE(waitUntil([] { return emailwindow::existing() == nullptr; }, 10000));
    QTest::qWait(100);
    EXPECT_TRUE(messages().isEmpty());
    // The next use makes a new window with the design values.
    EXPECT_TRUE(menu("FileEmailTicket"));
    ASSERT_NE(emailwindow::existing(), nullptr);
    EXPECT_EQ(ctl<QLineEdit>(emailwindow::existing(), "toAddressFld")->text(), QString());
}

// Neither button is the cancel button: Escape neither closes the window (which would
// end a send under way) nor forgets the recipients typed.
TEST_F(MailWindowTest, EscapeLeavesTheWindowAndItsSendAlone)
{
    HttpPeer silent;  // accepts and never greets
    emailwindow* e = sendTo(silent);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(ctl<MailOutbox>(e, "Socket1")->sending());
    EXPECT_TRUE(menu("FileEmailTicket"));
    ASSERT_EQ(emailwindow::existing(), e);
    ctl<QLineEdit>(e, "toAddressFld")->setFocus();
    QTest::keyClick(ctl<QLineEdit>(e, "toAddressFld"), Qt::Key_Escape);
    QTest::qWait(100);
    ASSERT_EQ(emailwindow::existing(), e);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(ctl<MailOutbox>(e, "Socket1")->sending());
    EXPECT_EQ(ctl<QLineEdit>(e, "toAddressFld")->text(), QStringLiteral("ada@example.org"));
}

TEST_F(MailWindowTest, WithTheFakeSenderTheAccountFollowsTheAuthenticateBox)
{
    SmtpSender::setFactory([] { return std::make_unique<FakeSmtpSender>(); });
    emailwindow* e = open(QStringLiteral("mail.example.org,mailer,pw,shop@example.org,0,0,0,30"));
    ASSERT_NE(e, nullptr);
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
    send(e);
    e = open(QStringLiteral("mail.example.org,mailer,pw,shop@example.org,1,0,0,30"));
    send(e);
    const auto sent = FakeSmtpSender::delivered();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].account.port, 25);
    EXPECT_EQ(sent[0].account.host, QStringLiteral("mail.example.org"));
    EXPECT_FALSE(sent[0].account.logsIn());
    EXPECT_TRUE(sent[0].account.password.isEmpty());
    EXPECT_TRUE(sent[1].account.logsIn());
    EXPECT_EQ(sent[1].account.userName, QStringLiteral("mailer"));
    EXPECT_EQ(sent[1].account.password, QStringLiteral("pw"));
}

// Two failed connections: the error speaks of both messages kept.
TEST_F(MailWindowTest, AFailedConnectionSaysTheMessagesAreKeptForTheNextSend)
{
    emailwindow::setSmtpPortForTests(closedPort());
    emailwindow* e = open(QStringLiteral("127.0.0.1,,,shop@example.org,0,0,0,30"));
    ASSERT_NE(e, nullptr);
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
    send(e);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().endsWith(QLatin1String(" The message is kept and will be sent with your next Send.")));
    Dialogs::resetRecord();
    e = open(QStringLiteral("127.0.0.1,,,shop@example.org,0,0,0,30"));
    send(e);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().endsWith(QLatin1String(" The messages are kept and will be sent with your next Send.")))
        << messages().first().toStdString();
    EXPECT_EQ(ctl<MailOutbox>(e, "Socket1")->queued(), 2);
}

// A refusal of thousands of lines is shown by its start, cut at a readable length.
TEST_F(MailWindowTest, AVeryLongRefusalIsShownByItsStart)
{
    SmtpPeer peer({QStringLiteral("--refuse"), QStringLiteral("nobody@example.org"), QStringLiteral("--refuse-lines"),
                   QStringLiteral("3000")});
    ASSERT_GT(peer.port(), 0);
    emailwindow::setSmtpPortForTests(peer.port());
    emailwindow* e = open(QStringLiteral("127.0.0.1,,,shop@example.org,0,0,0,30"));
    ASSERT_NE(e, nullptr);
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("nobody@example.org"));
    send(e);
    ASSERT_EQ(messages().size(), 1);
    const QString shown = messages().first();
    EXPECT_TRUE(shown.startsWith(QLatin1String("Error: 550-5.1.1 line 1 of the refusal of <nobody@example.org>\n")))
        << shown.left(200).toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LE(shown.count(QLatin1Char('\n')) + 1, 20);
    EXPECT_LE(shown.size(), 2008);
    EXPECT_FALSE(shown.contains(QLatin1String("User unknown here")));
    EXPECT_TRUE(ctl<QProgressBar>(e, "ProgressBar1")->isHidden());
}

// The server has the message and takes its time to answer when the window is closed:
// the program goes on at once, and nothing is reported for the abandoned send.
TEST_F(MailWindowTest, ClosingTheWindowWhileTheServerDelaysItsAnswerNeverStalls)
{
    CurlSmtpSender::setTimeoutSeconds(0);  // the real 60 seconds
    SmtpPeer peer({QStringLiteral("--delay-data"), QStringLiteral("100")});
    ASSERT_GT(peer.port(), 0);
    emailwindow::setSmtpPortForTests(peer.port());
    emailwindow* e = open(QStringLiteral("127.0.0.1,,,shop@example.org,0,0,0,30"));
    ASSERT_NE(e, nullptr);
    ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
    ctl<QPushButton>(e, "PushButton1")->click();
    ASSERT_TRUE(waitUntil([&] { return peer.dataReceived(); }));
    QTest::qWait(300);  // the sender waits for the answer now
    ASSERT_TRUE(ctl<MailOutbox>(e, "Socket1")->sending());
    e->show();

    // The longest time the GUI thread goes without running its events.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    e->close();
    ASSERT_TRUE(waitUntil([] { return emailwindow::existing() == nullptr; }, 90000));
    QTest::qWait(200);
    EXPECT_LT(longest, 500);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // The worker ends by itself.
    EXPECT_TRUE(waitUntil([] { return CurlWorker::running() == 0; }, 3000));
}

// Quit while the server takes its time to answer a message: the program, started and
// ended as the real one is, ends within a second or two. It runs as a child process of
// this test, which times it from the moment it is told to quit.
TEST(MailQuit, QuitWhileTheServerDelaysItsAnswerEndsTheProgramPromptly)
{
    SmtpPeer peer({QStringLiteral("--delay-data"), QStringLiteral("100")});
    ASSERT_GT(peer.port(), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString go = dir.path() + QStringLiteral("/quit");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WORKCARD_QUIT_CHILD_PORT"), QString::number(peer.port()));
    env.insert(QStringLiteral("WORKCARD_QUIT_CHILD_GO"), go);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=MailQuitChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool delayed = waitUntil([&] { return peer.dataReceived() || child.state() == QProcess::NotRunning; }, 60000);
    const bool answerPending = delayed && peer.dataReceived();
    QElapsedTimer clock;
    if (answerPending) {
        QTest::qWait(300);  // the program waits for the answer now
        QFile file(go);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        clock.start();
    }
    const bool finished = child.waitForFinished(90000);
    const qint64 took = answerPending ? clock.elapsed() : -1;
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(answerPending) << "the message never reached the server:\n" << output;
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_LT(took, 3000) << output;
}

TEST(MailQuitChild, DISABLED_SendThenQuitWhenTold)
{
    const int port = qEnvironmentVariableIntValue("WORKCARD_QUIT_CHILD_PORT");
    const QString go = qEnvironmentVariable("WORKCARD_QUIT_CHILD_GO");
    ASSERT_GT(port, 0) << "runs inside MailQuit.QuitWhileTheServerDelaysItsAnswerEndsTheProgramPromptly only";
    ASSERT_FALSE(go.isEmpty());

    // Mail settings on file, so the program starts with them and without the First
    // Time Run window.
    QDir().mkpath(App::preferencesFolder());
    QFile settings(App::preferencesFolder() + QStringLiteral("/WorkcardEmailSettings"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("127.0.0.1,,,shop@example.org,0,0,0,30");
    settings.close();
    emailwindow::setSmtpPortForTests(port);

    // Once the program runs: send a ticket, then quit when told.
    bool sent = false;
    bool told = false;
    QTimer::singleShot(0, qApp, [&] {
        MenuHandlers::dispatch(QStringLiteral("FileEmailTicket"), MainWindow::existing());
        emailwindow* e = emailwindow::existing();
        if (!e) {
            QApplication::quit();
            return;
        }
        // (Offscreen the window may never become active, which fills these.)
        ctl<QLineEdit>(e, "serverFld")->setText(QStringLiteral("127.0.0.1"));
        ctl<QLineEdit>(e, "fromAddressFld")->setText(QStringLiteral("shop@example.org"));
        ctl<QCheckBox>(e, "authenticateBox")->setChecked(false);
        ctl<QLineEdit>(e, "toAddressFld")->setText(QStringLiteral("ada@example.org"));
        ctl<QPushButton>(e, "PushButton1")->click();
        sent = ctl<MailOutbox>(e, "Socket1")->sending();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
        if (!QFile::exists(go))
            return;
        poll.stop();
        told = true;
        MenuBar1::instance()->item(QStringLiteral("FileQuit"))->trigger();
    });
    poll.start(20);
    // Told nothing within a minute: end anyway (and fail below).
    QTimer::singleShot(60000, qApp, [] { QApplication::quit(); });

    EXPECT_EQ(runApplication(), 0);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(told);
}
