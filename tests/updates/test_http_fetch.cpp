// The libcurl HTTP fetch against a real HTTP server on 127.0.0.1.
#include "TestEnv.h"
#include "PeerServers.h"

#include "platform/HttpFetch.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace wc;
using namespace wc::test;

namespace {
// Runs one GET to its end: finished stores the result, and waitUntil keeps the event loop turning
// for up to 15 seconds so the signal can be delivered.
HttpResult fetch(const QUrl& url, int timeout = 5)
{
    CurlHttpFetch http;
    bool over = false;
    HttpResult result;
    QObject::connect(&http, &HttpFetch::finished, [&](const HttpResult& r) {
        result = r;
        over = true;
    });
    http.get(url, timeout, 0);
    EXPECT_TRUE(waitUntil([&] { return over; }, 15000));
    return result;
}
} // namespace

TEST(HttpFetchTest, BodyStatusTimeOutAndFailure)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    server.serve(QStringLiteral("file.txt"), "line 1\r\nline 2\n");

    HttpResult r = fetch(server.url(QStringLiteral("file.txt")));
    EXPECT_TRUE(r.success());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("line 1\r\nline 2\n"));

    // A 404 still counts as transferred, since a reply came back, but not as a success.
    r = fetch(server.url(QStringLiteral("missing.txt")));
    EXPECT_TRUE(r.transferred);
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.status, 404);

    QElapsedTimer t;
    t.start();
    // The stall address never answers; with a 1-second limit the fetch must report timedOut well
    // before 10 seconds.
    r = fetch(server.url(QStringLiteral("stall")), 1);
    EXPECT_FALSE(r.success());
    EXPECT_TRUE(r.timedOut);
    EXPECT_LT(t.elapsed(), 10000);

    r = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort())));
    EXPECT_FALSE(r.transferred);
    EXPECT_FALSE(r.error.isEmpty());

    // A non-HTTP scheme is refused without any transfer.
    r = fetch(QUrl(QStringLiteral("file:///etc/hostname")));
    EXPECT_FALSE(r.transferred);
}

TEST(HttpFetchTest, DestroyingTheFetchWhileItWaitsReturnsPromptly)
{
    HttpPeer server;
    ASSERT_GT(server.port(), 0);
    auto http = std::make_unique<CurlHttpFetch>();
    bool reported = false;
    QObject::connect(http.get(), &HttpFetch::finished, [&] { reported = true; });
    http->get(server.url(QStringLiteral("stall")), 30, 0);
    QTest::qWait(300);
    QElapsedTimer t;
    t.start();
    // Destroying the fetch mid-request must return within 5 seconds and must not emit finished
    // afterwards, which the later short wait checks.
    http.reset();
    EXPECT_LT(t.elapsed(), 5000);
    QTest::qWait(100);
    EXPECT_FALSE(reported);
}
