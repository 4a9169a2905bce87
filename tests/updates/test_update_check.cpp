// The update check against a real HTTP server on 127.0.0.1.
#include "Controls.h"
#include "TestEnv.h"
#include "PeerServers.h"

#include "app/AppConfig.h"
#include "app/SettingsLine.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/HttpFetch.h"
#include "platform/MenuHandlers.h"
#include "updates/UpdateCheck.h"
#include "updates/UpdateCheckLaunch.h"
#include "updates/UpdateCommands.h"
#include "updates/UpdateWindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace wc;
using namespace wc::test;

namespace {
// The exact message shown when the fetched version is not newer.
const QString kNoUpdates = QStringLiteral("There are no updates at this time");
// Markup, an ampersand and a tab, which must all come through unchanged as plain text.
const QString kDescription = QStringLiteral("Version 1.6\n\n<b>Not bold</b> & <i>not</i> rich text\n\tTabbed line\nLast");
} // namespace

class UpdateCheckTest : public ::testing::Test {
protected:
    // Each test starts with an empty dialog record, a 5-second request timeout and no notice
    // window, because later checks reuse a notice that already exists.
    void SetUp() override
    {
        Dialogs::resetRecord();
        UpdateCheck::setTimeoutForTests(5);
        delete updatewindow::existing();
    }
    // Restores the built-in addresses, the timeouts (0 is the value the slow-server test uses for
    // the real figures) and the real fetch factory, so no test's settings reach the next.
    void TearDown() override
    {
        delete updatewindow::existing();
        UpdateCheck::setAddressesForTests({}, {});
        UpdateCheck::setTimeoutForTests(0);
        UpdateCheck::setTotalTimeForTests(0);
        HttpFetch::setFactory({});
        FakeHttpFetch::reset();
        Dialogs::resetRecord();
    }

    // Runs one check to its end; for a notice, until its description is in.
    UpdateCheck::Outcome check(UpdateCheck::Mode mode, int ms = 15000)
    {
        bool over = false;
        // Failed stands if done never arrives, so a hung check also reads as a failure.
        UpdateCheck::Outcome outcome = UpdateCheck::Outcome::Failed;
        UpdateCheck* c = UpdateCheck::start(mode);
        // For a notice, done comes before the description, so NoticeShown alone does not end the
        // wait; descriptionShown does. Both connections use c as context, so Qt drops them if the
        // check object is destroyed first.
        QObject::connect(c, &UpdateCheck::done, c, [&](UpdateCheck::Outcome o) {
            outcome = o;
            if (o != UpdateCheck::Outcome::NoticeShown)
                over = true;
        });
        QObject::connect(c, &UpdateCheck::descriptionShown, c, [&] { over = true; });
        EXPECT_TRUE(waitUntil([&] { return over; }, ms));
        return outcome;
    }

    static QString description()
    {
        updatewindow* w = updatewindow::existing();
        // The placeholder differs from any expected text, so a missing notice fails the
        // comparisons visibly.
        return w ? ctl<QPlainTextEdit>(w, "EditFieldversiondes")->toPlainText() : QStringLiteral("<no notice>");
    }
    static bool noticeVisible() { return updatewindow::existing() && updatewindow::existing()->isVisible(); }
};

TEST_F(UpdateCheckTest, OlderEqualAndNewerVersionsFromTheMenu)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    server.serve(QStringLiteral("description.txt"), kDescription.toUtf8());
    UpdateCheck::setAddressesForTests(server.url(QStringLiteral("version.txt")), server.url(QStringLiteral("description.txt")));
    // The cases imply the running version reads as 1.5 and that versions compare as decimal
    // numbers: 1.10 is 1.1 and 1.50 equals 1.5, so neither is newer, while 1.51 and 2 are. Only
    // the leading number counts, so a trailing newline or later text is ignored.
    const struct {
        const char* version;
        bool newer;
    } cases[] = {
        {"1.4", false}, {"1.5", false}, {"1.10", false}, {"1.50\n", false},
        {"1.51", true}, {"2", true},    {"1.6 is out\nmore text\n", true},
    };
    for (const auto& c : cases) {
        // Each case starts without a notice and with an empty dialog record, so the checks below
        // see only this case's effects.
        delete updatewindow::existing();
        Dialogs::resetRecord();
        server.serve(QStringLiteral("version.txt"), QByteArray(c.version));
        const UpdateCheck::Outcome o = check(UpdateCheck::Mode::Menu);
        if (c.newer) {
            EXPECT_EQ(o, UpdateCheck::Outcome::NoticeShown) << c.version;
            // A newer version opens the notice instead of a message box.
            EXPECT_TRUE(Dialogs::shownMessages().isEmpty()) << c.version;
            EXPECT_TRUE(noticeVisible()) << c.version;
            EXPECT_EQ(description(), kDescription) << c.version;
        } else {
            EXPECT_EQ(o, UpdateCheck::Outcome::NoUpdate) << c.version;
            EXPECT_EQ(Dialogs::shownMessages(), QStringList{kNoUpdates}) << c.version;
            EXPECT_EQ(updatewindow::existing(), nullptr) << c.version;
        }
    }
}

TEST_F(UpdateCheckTest, TheDescriptionIsShownVerbatimAsPlainText)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    server.serve(QStringLiteral("version.txt"), "1.6");
    server.serve(QStringLiteral("description.txt"), kDescription.toUtf8());
    UpdateCheck::setAddressesForTests(server.url(QStringLiteral("version.txt")), server.url(QStringLiteral("description.txt")));
    ASSERT_EQ(check(UpdateCheck::Mode::Menu), UpdateCheck::Outcome::NoticeShown);
    updatewindow* w = updatewindow::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ctl<QPlainTextEdit>(w, "EditFieldversiondes")->toPlainText(), kDescription);
    EXPECT_TRUE(ctl<QPlainTextEdit>(w, "EditFieldversiondes")->isReadOnly());
    EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("EditFieldversiondes")), ctl<QPlainTextEdit>(w, "EditFieldversiondes"));

    // Close Window keeps the notice and its text; the next check shows the same window
    // with the description fetched anew.
    ctl<QPushButton>(w, "PushButton1")->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ctl<QPlainTextEdit>(w, "EditFieldversiondes")->toPlainText(), kDescription);
    // A different served description proves that the next check fetches it anew rather than
    // keeping the text still in the window.
    server.serve(QStringLiteral("description.txt"), "Second text");
    ASSERT_EQ(check(UpdateCheck::Mode::Menu), UpdateCheck::Outcome::NoticeShown);
    // The same window object comes back, shown again.
    EXPECT_EQ(updatewindow::existing(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ctl<QPlainTextEdit>(w, "EditFieldversiondes")->toPlainText(), QStringLiteral("Second text"));
}

TEST_F(UpdateCheckTest, TextWithAByteOrderMarkOrInLatin1IsRead)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    // The version text carries a leading byte order mark, which must not stop it reading as 1.6.
    // The Latin-1 description must come out as the expected accented text.
    server.serve(QStringLiteral("version.txt"), "\xEF\xBB\xBF" "1.6");
    server.serve(QStringLiteral("description.txt"), "Gr\xF6\xDF" "e \xE9t\xE9");
    UpdateCheck::setAddressesForTests(server.url(QStringLiteral("version.txt")), server.url(QStringLiteral("description.txt")));
    ASSERT_EQ(check(UpdateCheck::Mode::Menu), UpdateCheck::Outcome::NoticeShown);
    EXPECT_EQ(description(), QStringLiteral("Größe été"));
}

TEST_F(UpdateCheckTest, AMissingDescriptionLeavesTheNoticeEmpty)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    server.serve(QStringLiteral("version.txt"), "1.6");
    // The description address answers 404; launch mode still shows the notice.
    UpdateCheck::setAddressesForTests(server.url(QStringLiteral("version.txt")), server.url(QStringLiteral("missing.txt")));
    ASSERT_EQ(check(UpdateCheck::Mode::Launch), UpdateCheck::Outcome::NoticeShown);
    EXPECT_TRUE(noticeVisible());
    EXPECT_EQ(description(), QString());  // not the server's error page
}

TEST_F(UpdateCheckTest, AFailedCheckIsToldFromTheMenuAndSilentAtLaunch)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    const struct {
        const char* name;
        QUrl version;
        const char* reason;
    } cases[] = {
        {"404", server.url(QStringLiteral("missing.txt")), "status 404"},
        {"time-out", server.url(QStringLiteral("stall")), "did not answer in time"},
        {"unreachable", QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(closedPort())), ""},
        {"http away from the loopback", QUrl(QStringLiteral("http://example.org/version.txt")), "not a secure"},
    };
    // A 1-second limit keeps the stall case short.
    UpdateCheck::setTimeoutForTests(1);
    for (const auto& c : cases) {
        UpdateCheck::setAddressesForTests(c.version, server.url(QStringLiteral("description.txt")));
        Dialogs::resetRecord();
        EXPECT_EQ(check(UpdateCheck::Mode::Menu), UpdateCheck::Outcome::Failed) << c.name;
        const QStringList shown = Dialogs::shownMessages();
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_TRUE(shown.first().startsWith(QLatin1String("Could not check for program updates: "))) << c.name;
        EXPECT_TRUE(shown.first().contains(QLatin1String(c.reason))) << shown.first().toStdString();
        EXPECT_EQ(updatewindow::existing(), nullptr) << c.name;

        Dialogs::resetRecord();
        // At launch the same failure shows nothing.
        EXPECT_EQ(check(UpdateCheck::Mode::Launch), UpdateCheck::Outcome::Failed) << c.name;
        EXPECT_TRUE(Dialogs::shownMessages().isEmpty()) << c.name;
    }
}

TEST_F(UpdateCheckTest, TheProgramStaysResponsiveWhileARequestWaits)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    UpdateCheck::setAddressesForTests(server.url(QStringLiteral("stall")), server.url(QStringLiteral("stall")));
    // Both addresses stall, so the check lasts until the 2-second timeout. The 50 ms timer
    // reaching at least 10 ticks meanwhile shows the event loop kept running.
    UpdateCheck::setTimeoutForTests(2);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    bool over = false;
    UpdateCheck* c = UpdateCheck::start(UpdateCheck::Mode::Launch);
    QObject::connect(c, &UpdateCheck::done, c, [&] { over = true; });
    EXPECT_FALSE(over);  // start() returned before the request did
    ASSERT_TRUE(waitUntil([&] { return over; }, 15000));
    EXPECT_GE(ticks, 10);
}

TEST_F(UpdateCheckTest, OnlyHttpsAddressesOrTheLoopbackAreAsked)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://workcard.example.org/v.txt", true}, {"http://workcard.example.org/v.txt", false},
        {"http://127.0.0.1:8080/v.txt", true},        {"http://localhost/v.txt", true},
        {"http://[::1]/v.txt", true},                 {"ftp://127.0.0.1/v.txt", false},
        {"file:///etc/passwd", false},                {"http://127.0.0.1.example.org/v.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCheck::addressAllowed(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
    // The built-in addresses must themselves use https.
    EXPECT_TRUE(QUrl(AppConfig::updateVersionUrl()).scheme() == QLatin1String("https"));
    EXPECT_TRUE(QUrl(AppConfig::updateDescriptionUrl()).scheme() == QLatin1String("https"));
    EXPECT_TRUE(QUrl(AppConfig::downloadUrl()).scheme() == QLatin1String("https"));
}

TEST_F(UpdateCheckTest, DownloadOpensTheBuiltInAddressAndTheNoticeStays)
{
    // instance creates the notice when none exists, unlike existing, so this test needs no check
    // run.
    updatewindow* w = updatewindow::instance();
    w->showAndRaise();
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(ctl<QLabel>(w, "StaticText1")->text(), QStringLiteral("The following update is available"));
    EXPECT_EQ(ctl<QPushButton>(w, "PushButton1")->text(), QStringLiteral("Close Window"));
    EXPECT_EQ(ctl<QPushButton>(w, "PushButton2")->text(), QStringLiteral("Download"));
    ctl<QPushButton>(w, "PushButton2")->click();
    // Desktop::lastOpenedUrl shows which address Download asked to open; it must be the built-in
    // download address, and the notice stays visible.
    EXPECT_EQ(Desktop::lastOpenedUrl(), QUrl(AppConfig::downloadUrl()));
    EXPECT_TRUE(w->isVisible());
    // The close-window command reaches the notice and does nothing.
    EXPECT_FALSE(MenuHandlers::dispatch(QStringLiteral("FileCloseWindow"), w));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(UpdateCheckTest, TheMenuCommandRunsTheCheck)
{
    // The fake fetch answers from queued bodies in order and records each requested URL. 1.5 is
    // not newer, so only the version address is asked and the no-updates message follows.
    HttpFetch::setFactory([] { return std::make_unique<FakeHttpFetch>(); });
    FakeHttpFetch::queueBody("1.5");
    registerUpdateCommands();
    // dispatch returns true for a handled command, but the check finishes later, hence the wait
    // for the message.
    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("InternetCheckforUpdates"), nullptr));  // handled
    ASSERT_TRUE(waitUntil([] { return !Dialogs::shownMessages().isEmpty(); }));
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{kNoUpdates});
    EXPECT_EQ(FakeHttpFetch::requestedUrls(), QList<QUrl>{QUrl(AppConfig::updateVersionUrl())});
}

TEST_F(UpdateCheckTest, TheLaunchCheckRunsOnlyWhenTheSettingsAskForIt)
{
    HttpFetch::setFactory([] { return std::make_unique<FakeHttpFetch>(); });
    // The sixth comma-separated field decides the launch check: it runs when that field reads as
    // the number 1 ("1" or "1.0"), and not for 0, 2, text or an empty line.
    const struct {
        const char* line;
        bool runs;
    } cases[] = {
        {"", false},
        {"smtp.example.org,me,pw,me@example.org,1,0,1,30", false},
        {"smtp.example.org,me,pw,me@example.org,1,1,1,30", true},
        {",,,,0,1.0,0,", true},
        {",,,,0,2,0,", false},
        {",,,,0,abc,0,", false},
    };
    for (const auto& c : cases) {
        FakeHttpFetch::reset();
        // A newer version and then its description, answered to the two requests in that order.
        FakeHttpFetch::queueBody("1.7");
        FakeHttpFetch::queueBody("What is new");
        delete updatewindow::existing();
        runLaunchUpdateCheck(SettingsLine::parse(QString::fromLatin1(c.line)));
        if (c.runs) {
            ASSERT_TRUE(waitUntil([] { return updatewindow::existing() && FakeHttpFetch::requestedUrls().size() == 2; }))
                << c.line;
            ASSERT_TRUE(waitUntil([] { return description() == QLatin1String("What is new"); })) << c.line;
        } else {
            // The short wait gives a check that should not have started time to make a request
            // before the test asserts that none was made.
            QTest::qWait(50);
            EXPECT_TRUE(FakeHttpFetch::requestedUrls().isEmpty()) << c.line;
            EXPECT_EQ(updatewindow::existing(), nullptr) << c.line;
        }
        // In none of these cases does a message appear, whether or not the check ran.
        EXPECT_TRUE(Dialogs::shownMessages().isEmpty()) << c.line;
    }
}

// A server that sends its reply one byte every 12 seconds is slow but alive: at the
// real figures (30 seconds without a byte, 120 seconds in all) its reply is read to
// the end, after some 36 seconds.
TEST_F(UpdateCheckTest, AServerSendingAByteEveryTwelveSecondsIsReadToTheEnd)
{
    // 0 restores the real figures named above, and check is given 100 seconds so its own wait does
    // not cut the slow reply short.
    UpdateCheck::setTimeoutForTests(0);
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    server.serve(QStringLiteral("description.txt"), "What is new");
    UpdateCheck::setAddressesForTests(server.url(QStringLiteral("dribble?every=12&body=1.6")),
                                      server.url(QStringLiteral("description.txt")));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(check(UpdateCheck::Mode::Menu, 100000), UpdateCheck::Outcome::NoticeShown);
    // Taking at least 35 seconds proves the bytes really were spaced out and were still accepted.
    EXPECT_GE(t.elapsed(), 35000);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty()) << Dialogs::shownMessages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(description(), QStringLiteral("What is new"));
}

// A server that never stops sending a byte now and then cannot keep a request going
// beyond its total time (scaled down to 3 seconds here).
TEST_F(UpdateCheckTest, ARequestEndsAfterItsTotalTime)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    UpdateCheck::setAddressesForTests(server.url(QStringLiteral("trickle?every=0.5")),
                                      server.url(QStringLiteral("description.txt")));
    // A byte every 0.5 seconds keeps the 2-second gap limit from firing, so only the 3-second
    // total time can end the request.
    UpdateCheck::setTimeoutForTests(2);
    UpdateCheck::setTotalTimeForTests(3);
    for (const UpdateCheck::Mode mode : {UpdateCheck::Mode::Menu, UpdateCheck::Mode::Launch}) {
        Dialogs::resetRecord();
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(check(mode), UpdateCheck::Outcome::Failed);
        // At least 2.9 seconds shows that the total time, not the gap limit, ended the request;
        // under 8 seconds shows that it did end.
        EXPECT_GE(t.elapsed(), 2900);
        EXPECT_LT(t.elapsed(), 8000);
        if (mode == UpdateCheck::Mode::Menu) {
            // The menu message names the total time in seconds.
            EXPECT_EQ(Dialogs::shownMessages(),
                      QStringList{QStringLiteral(
                          "Could not check for program updates: the server's reply took longer than 3 seconds.")});
        } else {
            EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
        }
        EXPECT_EQ(updatewindow::existing(), nullptr);
    }
}
