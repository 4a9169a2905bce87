/*
 * Runs selected tests a second time on a real X11 platform. A private Xvfb server is started, and
 * this same test program is launched against it with the xcb platform and a GoogleTest filter. The
 * child's merged output is then checked for a clean exit and the expected pass count. The child
 * learns it is the second run through kPlatformVariable, which TestMain reads to choose the
 * platform.
 */
#include "Xvfb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace wc::test {

// Being set counts, even to an empty value.
bool secondRun() { return qEnvironmentVariableIsSet(kPlatformVariable); }

void expectPassUnderXvfb(const QString& gtestFilter, int expectedTests)
{
    const QString xvfbProgram = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    ASSERT_FALSE(xvfbProgram.isEmpty()) << "Xvfb is not installed (scripts/setup.sh installs it)";

    // Xvfb picks a free display itself and writes its number to stdout.
    QProcess xvfb;
    xvfb.setProgram(xvfbProgram);
    xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x1024x24")});
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb.start();
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    QByteArray number;
    // Reads for up to ten seconds in 100 ms steps, until a whole line has arrived or Xvfb has
    // exited.
    for (int waited = 0; !number.contains('\n') && waited < 10000; waited += 100) {
        xvfb.waitForReadyRead(100);
        number += xvfb.readAllStandardOutput();
        if (xvfb.state() != QProcess::Running)
            break;
    }
    // Called both when no display number came and after the child run, so the server is ended
    // before the test reports.
    const auto stopXvfb = [&xvfb] {
        xvfb.terminate();
        if (!xvfb.waitForFinished(5000)) {
            xvfb.kill();
            xvfb.waitForFinished(5000);
        }
    };
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        stopXvfb();
        FAIL() << "Xvfb gave no display number: " << xvfb.readAllStandardError().toStdString();
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPlatformVariable), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    // The child should reach only the private server, not a Wayland session or the desktop's X
    // authority file.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    // Without a session bus, libdbus would try to start one for the private X server
    // (and leaks the buffer it reads that attempt's answer into): the tests need none.
    if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    // Two minutes for the whole filtered run; on a timeout the child is killed, and the failure
    // below shows what it printed.
    const bool finished = child.waitForStarted(5000) && child.waitForFinished(120000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    stopXvfb();
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << "the xcb run did not end in time:\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // GoogleTest's summary line, for example "[  PASSED  ] 3 tests." for 3 and the singular form
    // for 1; a filter that matched fewer tests than expected fails here even with exit code 0.
    const QString passed = expectedTests == 1 ? QStringLiteral("[  PASSED  ] 1 test.")
                                              : QStringLiteral("[  PASSED  ] %1 tests.").arg(expectedTests);
    EXPECT_TRUE(output.contains(passed)) << output.toStdString();
}

} // namespace wc::test
