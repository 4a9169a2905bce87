// Entry point of every test program: a private home, the offscreen platform, a fixed
// locale and headless dialogs, then GoogleTest. CTest runs each test case as its own
// process, so every case starts in a fresh, empty home.
#include "TestEnv.h"

#include "platform/Dialogs.h"
#include "platform/FileTypes.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace wc::test {
void setHomeDir(const QString& dir);
}

namespace {
// True when GoogleTest is asked only to list the test names (CTest's discovery).
bool onlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // Listing needs neither a display nor a home: no application object, no folders made.
    if (onlyListing(argc, argv)) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/workcard-test-XXXXXX"));
    const QByteArray h = QFile::encodeName(home.path());
    const QByteArray runtime = h + "/runtime";
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("HOME", h.constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    // Offscreen, unless a test runs this program again on another platform (xcb).
    const QByteArray platform = qgetenv("WORKCARD_TEST_PLATFORM");
    setenv("QT_QPA_PLATFORM", platform.isEmpty() ? "offscreen" : platform.constData(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("SESSION_MANAGER");
    wc::test::setHomeDir(home.path());

    QApplication app(argc, argv);
    wc::Dialogs::setHeadless(true);
    wc::FileTypes::initialize();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    return rc;
}
