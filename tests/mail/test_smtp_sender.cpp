// The SMTP sender and the outbox against a real SMTP server on 127.0.0.1.
#include "TestEnv.h"
#include "PeerServers.h"

#include "mail/MailMessage.h"
#include "mail/MailOutbox.h"
#include "platform/CurlWorker.h"
#include "platform/SmtpSender.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace wc;
using namespace wc::test;

namespace {

// Builds one prepared message for the tests. The body uses bare carriage returns and has a line
// that starts with a dot; the first test checks that both arrive as CRLF lines with the dot line
// intact. A failed prepare is only an EXPECT, so the test goes on with whatever message prepare
// returned.
SmtpMessage message(const QString& to, const QString& subject, const QString& cc = QString(),
                    const QString& from = QStringLiteral("Shop <shop@example.org>"))
{
    MailDraft d;
    d.from = from;
    d.to = to;
    d.cc = cc;
    d.subject = subject;
    d.bodyPlain = QStringLiteral("Job Order\rCompany: Acme\r.leading dot\r");
    d.headers.append({QStringLiteral("X-Mailer"), QStringLiteral("Corvane SMTP Demo")});
    const PreparedMail p = MailMessage::prepare(d);
    EXPECT_TRUE(p.ok()) << p.error.toStdString();
    return p.message;
}

// An outbox over the libcurl sender, with what it reported.
struct Box {
    // Each outbox signal is recorded in its own list or counter. A refusal from the server lands
    // in codes and replies, never in errors, so tests can tell the two kinds of failure apart.
    Box() : outbox(std::make_unique<CurlSmtpSender>())
    {
        QObject::connect(&outbox, &MailOutbox::serverError, [this](int code, const QString& reply) {
            codes.append(code);
            replies.append(reply);
        });
        QObject::connect(&outbox, &MailOutbox::mailSent, [this] { ++sent; });
        QObject::connect(&outbox, &MailOutbox::connectionError, [this](const QString& r) { errors.append(r); });
    }
    // Login is turned on only when a user name is given. Calling account() with just a port
    // therefore gives a connection with no login at all.
    void account(int port, const QString& user = QString(), const QString& password = QString())
    {
        SmtpAccount a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = port;
        a.authenticate = !user.isEmpty();
        a.userName = user;
        a.password = password;
        outbox.setAccount(a);
    }
    // Counts the finished outcomes before starting, so the wait can be reused on the same Box for
    // a second send. It ends when a mailSent or a connectionError has been added and the outbox
    // has stopped sending, and it returns false after 20 seconds.
    bool waitDone()
    {
        const int before = sent + int(errors.size());
        outbox.sendMail();
        return waitUntil([&] { return sent + int(errors.size()) > before && !outbox.sending(); }, 20000);
    }
    MailOutbox outbox;
    QList<int> codes;
    QStringList replies;
    QStringList errors;
    int sent = 0;
};

} // namespace

class SmtpSenderTest : public ::testing::Test {
protected:
    // Sets a 10-second limit for each test so a hung server fails the test quickly.
    void SetUp() override { CurlSmtpSender::setTimeoutSeconds(10); }
    // Sets the limit back to 0, which the later test treats as the real 60 seconds, so the
    // shortened limit does not carry over past this fixture.
    void TearDown() override { CurlSmtpSender::setTimeoutSeconds(0); }
};

TEST_F(SmtpSenderTest, TheServerReceivesHeadersCcAndTwoRecipients)
{
    SmtpPeer peer;
    ASSERT_GT(peer.port(), 0);
    Box box;
    box.account(peer.port());
    // To holds a comma-separated list with a display name, and CC holds a newline-separated list.
    // Both forms must become separate recipients.
    box.outbox.append(message(QStringLiteral("a@example.org, Bee <b@example.org>"), QStringLiteral("Job Order - 1"),
                              QStringLiteral("c@example.org\nd@example.org")));
    ASSERT_TRUE(box.waitDone());
    EXPECT_TRUE(box.errors.isEmpty()) << box.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(box.replies.isEmpty());
    EXPECT_EQ(box.sent, 1);
    EXPECT_EQ(box.outbox.queued(), 0);

    ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 1; }));
    const ReceivedMail m = peer.received().first();
    EXPECT_EQ(m.from, QStringLiteral("shop@example.org"));
    // The envelope lists bare addresses only, To before CC, in the order they were written.
    // Display names are not included.
    EXPECT_EQ(m.rcpt, (QStringList{"a@example.org", "b@example.org", "c@example.org", "d@example.org"}));
    EXPECT_TRUE(m.login.isEmpty());
    // A long address header is folded after each comma into a CRLF followed by a space, and CC is
    // folded the same way.
    EXPECT_TRUE(m.data.contains(QLatin1String("\r\nTo: a@example.org,\r\n Bee <b@example.org>\r\n")));
    EXPECT_TRUE(m.data.contains(QLatin1String("\r\nCC: c@example.org,\r\n d@example.org\r\n")));
    EXPECT_TRUE(m.data.contains(QLatin1String("\r\nSubject: Job Order - 1\r\n")));
    EXPECT_TRUE(m.data.contains(QLatin1String("\r\nX-Mailer: Corvane SMTP Demo\r\n")));
    // The body arrives whole, a line beginning with a dot included.
    EXPECT_TRUE(m.data.endsWith(QLatin1String("\r\n\r\nJob Order\r\nCompany: Acme\r\n.leading dot\r\n")))
        << m.data.toStdString();
}

TEST_F(SmtpSenderTest, LoginWithTheRightPasswordAndRefusalOfAWrongOne)
{
    // The peer accepts only this user and password pair. All three blocks below share it, so the
    // final check counts what this one server received in total.
    SmtpPeer peer({QStringLiteral("--auth"), QStringLiteral("mailer:s3cret pass")});
    ASSERT_GT(peer.port(), 0);
    {
        Box box;
        box.account(peer.port(), QStringLiteral("mailer"), QStringLiteral("s3cret pass"));
        box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("with login")));
        ASSERT_TRUE(box.waitDone());
        EXPECT_TRUE(box.errors.isEmpty()) << box.errors.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(box.replies.isEmpty()) << box.replies.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 1; }));
        EXPECT_EQ(peer.received().first().login, QStringLiteral("mailer"));
    }
    {
        Box box;
        box.account(peer.port(), QStringLiteral("mailer"), QStringLiteral("wrong-password"));
        box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("bad login")));
        ASSERT_TRUE(box.waitDone());
        ASSERT_EQ(box.replies.size(), 1);
        EXPECT_EQ(box.codes.first(), 535);
        EXPECT_TRUE(box.replies.first().startsWith(QLatin1String("535"))) << box.replies.first().toStdString();
        // The refusal text passed to the outbox must not echo the password that was tried.
        EXPECT_FALSE(box.replies.first().contains(QLatin1String("wrong-password")));
        // A login the server refuses drops the message from the queue instead of keeping it for
        // another send.
        EXPECT_EQ(box.outbox.queued(), 0);  // refused: dropped, not retried
    }
    {
        // No login at all: the server wants one and says so.
        Box box;
        box.account(peer.port());
        box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("no login")));
        ASSERT_TRUE(box.waitDone());
        ASSERT_EQ(box.replies.size(), 1);
        EXPECT_TRUE(box.replies.first().startsWith(QLatin1String("530"))) << box.replies.first().toStdString();
    }
    // Only the first block, which logged in correctly, delivered anything.
    EXPECT_EQ(peer.received().size(), 1);
}

TEST_F(SmtpSenderTest, ARefusedRecipientGivesTheWholeReplyAndTheNextMessageStillGoes)
{
    // The peer refuses this single address. A message addressed to it along with a valid one must
    // be refused as a whole.
    SmtpPeer peer({QStringLiteral("--refuse"), QStringLiteral("nobody@example.org")});
    ASSERT_GT(peer.port(), 0);
    Box box;
    box.account(peer.port());
    box.outbox.append(message(QStringLiteral("a@example.org, nobody@example.org"), QStringLiteral("first")));
    box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("second")));
    ASSERT_TRUE(box.waitDone());
    ASSERT_EQ(box.replies.size(), 1);
    EXPECT_EQ(box.codes.first(), 550);
    // A multi-line reply arrives whole, with its lines joined by a newline, and its code is taken
    // from the reply.
    EXPECT_EQ(box.replies.first(),
              QStringLiteral("550-5.1.1 <nobody@example.org>: Recipient address rejected\n550 5.1.1 User unknown here"));
    // The refused first message does not stop the second one. Only the second counts as sent, and
    // no connection error is raised.
    EXPECT_EQ(box.sent, 1);
    EXPECT_TRUE(box.errors.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 1; }));
    // No recipient of the refused message got it.
    EXPECT_TRUE(peer.received().first().data.contains(QLatin1String("Subject: second")));
}

TEST_F(SmtpSenderTest, AnUnreachableServerKeepsTheQueueForTheNextSend)
{
    SmtpPeer peer;
    ASSERT_GT(peer.port(), 0);
    Box box;
    // closedPort() is a port nobody listens on, so the connection itself fails.
    box.account(closedPort());
    box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("queued first")));
    ASSERT_TRUE(box.waitDone());
    ASSERT_EQ(box.errors.size(), 1);
    EXPECT_FALSE(box.errors.first().isEmpty());
    EXPECT_EQ(box.sent, 0);
    // A connection failure keeps the message queued, unlike a refusal from the server.
    EXPECT_EQ(box.outbox.queued(), 1);

    // Pointing the same outbox at a live server sends the old message and the new one in the order
    // they were queued. The error count stays at one.
    box.account(peer.port());
    box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("queued second")));
    ASSERT_TRUE(box.waitDone());
    EXPECT_EQ(box.errors.size(), 1);
    EXPECT_EQ(box.sent, 1);
    EXPECT_EQ(box.outbox.queued(), 0);
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 2; }));
    const auto got = peer.received();
    EXPECT_TRUE(got[0].data.contains(QLatin1String("Subject: queued first")));
    EXPECT_TRUE(got[1].data.contains(QLatin1String("Subject: queued second")));
}

TEST_F(SmtpSenderTest, NoServerNameIsAConnectionError)
{
    // A default account has no host. The send reports a fixed error text and keeps the message
    // queued.
    Box box;
    SmtpAccount a;
    box.outbox.setAccount(a);
    box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("x")));
    ASSERT_TRUE(box.waitDone());
    ASSERT_EQ(box.errors.size(), 1);
    EXPECT_EQ(box.errors.first(), QStringLiteral("No mail server is set."));
    EXPECT_EQ(box.outbox.queued(), 1);
}

TEST_F(SmtpSenderTest, ALoginIsNeverSentInTheClearToAServerAwayFromTheLoopback)
{
    const struct {
        const char* host;
        bool authenticate;
        const char* user;
        bool tls;
    } cases[] = {
        {"mail.example.org", true, "me", true},   {"192.0.2.7", true, "me", true},
        {"mail.example.org", true, "", false},    {"mail.example.org", false, "me", false},
        {"127.0.0.1", true, "me", false},         {"localhost", true, "me", false},
        {"::1", true, "me", false},               {"127.example.org", true, "me", true},
    };
    for (const auto& c : cases) {
        SmtpAccount a;
        a.host = QString::fromLatin1(c.host);
        a.authenticate = c.authenticate;
        a.userName = QString::fromLatin1(c.user);
        a.password = QStringLiteral("pw");
        EXPECT_EQ(CurlSmtpSender::requiresTls(a), c.tls) << c.host << " " << c.user;
    }
}

TEST_F(SmtpSenderTest, ALoginToAServerWithoutStarttlsFailsBeforeTheLogin)
{
    // The peer listens on every address; it is reached through one that is not the
    // loopback, where a login requires STARTTLS, which the peer does not offer.
    const QString address = nonLoopbackAddress();
    // The test is skipped instead of failed when the machine has only the loopback, because the
    // rule under test applies only away from it.
    if (address.isEmpty())
        GTEST_SKIP() << "no address other than the loopback on this machine";
    // With --all the peer listens on every address, so it can be reached through the non-loopback
    // address.
    SmtpPeer peer({QStringLiteral("--auth"), QStringLiteral("mailer:pw"), QStringLiteral("--all")});
    ASSERT_GT(peer.port(), 0);
    Box box;
    SmtpAccount a;
    a.host = address;
    a.port = peer.port();
    a.authenticate = true;
    a.userName = QStringLiteral("mailer");
    a.password = QStringLiteral("pw");
    // Confirms this account is one that requires TLS, so the failure below comes from the missing
    // STARTTLS and not from some other cause.
    ASSERT_TRUE(CurlSmtpSender::requiresTls(a));
    box.outbox.setAccount(a);
    box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("x")));
    ASSERT_TRUE(box.waitDone());
    ASSERT_EQ(box.errors.size(), 1);
    // The send stops before the login. It is reported as a connection error with no server reply,
    // nothing reaches the server, and the message stays queued.
    EXPECT_TRUE(box.replies.isEmpty());
    EXPECT_TRUE(peer.received().isEmpty());
    EXPECT_EQ(box.outbox.queued(), 1);
}

TEST_F(SmtpSenderTest, DestroyingTheOutboxWhileSendingAbandonsTheSendPromptly)
{
    // A server that accepts the connection and never greets.
    HttpPeer silent;
    // An HttpPeer here acts as a server that accepts the connection but never sends an SMTP
    // greeting.
    ASSERT_GT(silent.port(), 0);
    auto box = std::make_unique<Box>();
    box->account(silent.port());
    box->outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("x")));
    box->outbox.sendMail();
    QTest::qWait(300);
    // After 300 ms the send must still be running, so the reset below destroys the outbox in the
    // middle of a send.
    EXPECT_TRUE(box->outbox.sending());
    QElapsedTimer t;
    t.start();
    // Destroying the Box, and the outbox with it, must return in under 5 seconds even though the
    // server never answers.
    box.reset();
    EXPECT_LT(t.elapsed(), 5000);
    // Nothing arrives for the destroyed outbox afterwards.
    QTest::qWait(200);
}

TEST(MailOutboxTest, ASendWhileAConnectionRunsGoesOutAfterIt)
{
    // FakeSmtpSender keeps its deliveries and script in static state. It is cleared here and again
    // at the end so other tests do not see this one's messages.
    FakeSmtpSender::reset();
    MailOutbox outbox(std::make_unique<FakeSmtpSender>());
    int sent = 0;
    QStringList errors;
    QObject::connect(&outbox, &MailOutbox::mailSent, [&] { ++sent; });
    QObject::connect(&outbox, &MailOutbox::connectionError, [&](const QString& r) { errors.append(r); });

    outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("A")));
    outbox.sendMail();
    ASSERT_TRUE(outbox.sending());
    outbox.append(message(QStringLiteral("b@example.org"), QStringLiteral("B")));
    // This second sendMail arrives while the first connection is still running. B must still be
    // sent, after A.
    outbox.sendMail();
    ASSERT_TRUE(waitUntil([&] { return sent == 1 && !outbox.sending(); }));
    // The short wait gives any late signal time to arrive. The check then confirms that one
    // mailSent covered both delivered messages.
    QTest::qWait(20);
    EXPECT_EQ(sent, 1);
    auto got = FakeSmtpSender::delivered();
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].message.data.contains("Subject: A\r\n"));
    EXPECT_TRUE(got[1].message.data.contains("Subject: B\r\n"));

    // A failed connection keeps the queue; the next send goes out oldest first.
    FakeSmtpSender::setNextScript(FakeSmtpSender::Script::FailConnection);
    outbox.append(message(QStringLiteral("c@example.org"), QStringLiteral("C")));
    outbox.sendMail();
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 1; }));
    EXPECT_EQ(outbox.queued(), 1);
    outbox.append(message(QStringLiteral("d@example.org"), QStringLiteral("D")));
    outbox.sendMail();
    ASSERT_TRUE(waitUntil([&] { return sent == 2; }));
    got = FakeSmtpSender::delivered();
    ASSERT_EQ(got.size(), 4);
    EXPECT_TRUE(got[2].message.data.contains("Subject: C\r\n"));
    EXPECT_TRUE(got[3].message.data.contains("Subject: D\r\n"));
    EXPECT_EQ(outbox.queued(), 0);
    FakeSmtpSender::reset();
}

// Without a login nothing secret goes over the line: STARTTLS is used when offered,
// whatever the certificate, and the message goes in the clear when it is not. With a
// login the certificate must be verified, so a self-signed one stops the send before
// the login.
TEST_F(SmtpSenderTest, StarttlsWithASelfSignedCertificateWithAndWithoutLogin)
{
    // The certificate is self-signed, and peerOptions() makes the peer offer STARTTLS with it.
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.ok()) << certificate.output().toStdString();
    const struct {
        const char* name;
        bool offersTls;
        bool login;
        bool delivered;
        bool tls;
    } cases[] = {
        {"no login, STARTTLS offered", true, false, true, true},
        {"no login, no STARTTLS", false, false, true, false},
        {"login, STARTTLS with a self-signed certificate", true, true, false, false},
    };
    for (const auto& c : cases) {
        // Each row sets up its own peer, with STARTTLS and login switched on or off independently.
        QStringList options = c.offersTls ? certificate.peerOptions() : QStringList();
        if (c.login)
            options << QStringLiteral("--auth") << QStringLiteral("mailer:s3cret");
        SmtpPeer peer(options);
        ASSERT_GT(peer.port(), 0) << c.name;
        Box box;
        box.account(peer.port(), c.login ? QStringLiteral("mailer") : QString(),
                    c.login ? QStringLiteral("s3cret") : QString());
        box.outbox.append(message(QStringLiteral("a@example.org"), QString::fromLatin1(c.name)));
        ASSERT_TRUE(box.waitDone()) << c.name;
        EXPECT_TRUE(box.replies.isEmpty()) << c.name << ": " << box.replies.join(QLatin1Char('|')).toStdString();
        if (c.delivered) {
            EXPECT_TRUE(box.errors.isEmpty()) << c.name << ": " << box.errors.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(box.sent, 1) << c.name;
            ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 1; })) << c.name;
            // tls records whether the peer received the message over STARTTLS. Without a login,
            // STARTTLS is used whenever it is offered, even with an unverified certificate.
            EXPECT_EQ(peer.received().first().tls, c.tls) << c.name;
            EXPECT_TRUE(peer.received().first().data.contains(QLatin1String("Subject: ") + QLatin1String(c.name)));
        } else {
            ASSERT_EQ(box.errors.size(), 1) << c.name;
            // The connection error for the rejected certificate must not contain the password.
            EXPECT_FALSE(box.errors.first().contains(QLatin1String("s3cret")));
            EXPECT_EQ(box.outbox.queued(), 1) << c.name;  // kept for the next Send
            // Waits a little so that a delivery arriving late would still show up as a failure.
            QTest::qWait(200);
            EXPECT_TRUE(peer.received().isEmpty()) << c.name;
        }
    }
}

// A display name with a comma, or any character that means something in an address
// header, is quoted (or encoded), so a careful reader finds one mailbox per entry.
TEST_F(SmtpSenderTest, DisplayNamesWithCommasAreReadBackAsOneMailbox)
{
    SmtpPeer peer;
    ASSERT_GT(peer.port(), 0);
    Box box;
    box.account(peer.port());
    // (To and CC split at every comma, so their names have none.)
    QString longName = QStringLiteral("Very \"long\"; name:");
    for (int i = 0; i < 150; ++i)
        longName += QStringLiteral(" word") + QString::number(i);
    // The separator within To and CC is a newline. The From display name has a comma, which must
    // be quoted so it is not read as two mailboxes.
    box.outbox.append(message(QStringLiteral("Bee (B) <b@example.org>\n") + longName + QStringLiteral(" <l@example.org>"),
                              QStringLiteral("names"), QStringLiteral("\"Zoë Größe\" <z@example.org>\n<c@example.org>"),
                              QStringLiteral("Shop, Inc <shop@x.test>")));
    ASSERT_TRUE(box.waitDone());
    EXPECT_TRUE(box.errors.isEmpty()) << box.errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return peer.received().size() == 1; }));
    const ReceivedMail m = peer.received().first();
    // The peer's own parsing of the headers is reported in the received headers. An empty error
    // value means every header parsed.
    EXPECT_EQ(m.headers.value(QStringLiteral("error")).toString(), QString());
    using Mailboxes = QList<QPair<QString, QString>>;
    EXPECT_EQ(m.mailboxes(QStringLiteral("from")), (Mailboxes{{QStringLiteral("Shop, Inc"), QStringLiteral("shop@x.test")}}));
    EXPECT_EQ(m.mailboxes(QStringLiteral("to")),
              (Mailboxes{{QStringLiteral("Bee (B)"), QStringLiteral("b@example.org")},
                         {longName, QStringLiteral("l@example.org")}}));
    EXPECT_EQ(m.mailboxes(QStringLiteral("cc")),
              (Mailboxes{{QStringLiteral("Zoë Größe"), QStringLiteral("z@example.org")},
                         {QString(), QStringLiteral("c@example.org")}}))
        << m.data.toStdString();
    for (const char* header : {"from_defects", "to_defects", "cc_defects"})
        EXPECT_TRUE(m.headers.value(QLatin1String(header)).toArray().isEmpty()) << header << ": " << m.data.toStdString();
    // Each line of the message must fit the 998-byte line limit of the mail format, which the
    // folding keeps.
    for (const QString& line : m.data.split(QStringLiteral("\r\n")))
        EXPECT_LE(line.toUtf8().size(), 998);
}

// The server has the message and takes its time to answer: giving the send up (the
// window closed, the program ending) returns at once, and the worker ends by itself.
TEST_F(SmtpSenderTest, AbandoningTheSendWhileTheServerDelaysItsAnswerReturnsAtOnce)
{
    // This test needs the full limit so that libcurl is still waiting when the outbox is
    // destroyed.
    CurlSmtpSender::setTimeoutSeconds(0);  // the real 60 seconds
    // The peer receives the message data and then delays its answer. dataReceived() turns true
    // once the data has arrived.
    SmtpPeer peer({QStringLiteral("--delay-data"), QStringLiteral("100")});
    ASSERT_GT(peer.port(), 0);
    auto box = std::make_unique<Box>();
    box->account(peer.port());
    box->outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("delayed")));
    box->outbox.sendMail();
    ASSERT_TRUE(waitUntil([&] { return peer.dataReceived(); }, 10000));
    QTest::qWait(300);  // libcurl waits for the answer now
    ASSERT_TRUE(box->outbox.sending());
    // Exactly one CurlWorker is running, the one waiting for the delayed answer.
    ASSERT_EQ(CurlWorker::running(), 1);
    QElapsedTimer t;
    t.start();
    box.reset();
    // Destroying the outbox does not wait for that worker and must return in under 200 ms.
    EXPECT_LT(t.elapsed(), 200);
    // The abandoned worker must finish on its own within 2 seconds of the outbox being destroyed.
    EXPECT_TRUE(waitUntil([] { return CurlWorker::running() == 0; }, 2000));
}

// A server that sends its answer one byte at a time, each well within the limit, is
// waited for however long the whole answer takes; one that sends nothing is given up
// after the limit. (The limit is scaled down to 2 seconds here; the update check's test
// runs at its real figures.)
TEST_F(SmtpSenderTest, TheLimitIsTimeWithoutAByteNotAnAverage)
{
    // The limit is 2 seconds without receiving a byte.
    CurlSmtpSender::setTimeoutSeconds(2);
    {
        // "250 OK" and its line end, a byte every 1.2 seconds: about 8 seconds in all,
        // at well under a byte a second.
        SmtpPeer peer({QStringLiteral("--dribble-data"), QStringLiteral("1.2")});
        ASSERT_GT(peer.port(), 0);
        Box box;
        box.account(peer.port());
        box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("slow answer")));
        QElapsedTimer t;
        t.start();
        // Each gap of 1.2 seconds is shorter than the limit, so no timeout fires even though the
        // whole answer takes far longer than 2 seconds. The test checks that at least 7 seconds
        // pass, and waitDone's 20-second bound leaves room for the full answer.
        ASSERT_TRUE(box.waitDone());
        EXPECT_TRUE(box.errors.isEmpty()) << box.errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(box.sent, 1);
        EXPECT_EQ(box.outbox.queued(), 0);
        EXPECT_GE(t.elapsed(), 7000);
    }
    {
        SmtpPeer peer({QStringLiteral("--delay-data"), QStringLiteral("100")});
        ASSERT_GT(peer.port(), 0);
        Box box;
        box.account(peer.port());
        box.outbox.append(message(QStringLiteral("a@example.org"), QStringLiteral("no answer")));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(box.waitDone());
        // A server that sends nothing is given up after about the 2-second limit, well under 8
        // seconds. The error names the limit, and the message stays queued.
        EXPECT_LT(t.elapsed(), 8000);
        ASSERT_EQ(box.errors.size(), 1);
        EXPECT_EQ(box.errors.first(), QStringLiteral("The mail server sent nothing for 2 seconds."));
        EXPECT_EQ(box.outbox.queued(), 1);
    }
}
