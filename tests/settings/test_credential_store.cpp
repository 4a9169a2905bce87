// The credential store for real: QtKeychain against gnome-keyring's Secret Service on
// a private D-Bus session that the test starts and ends itself, and the same store
// with no service at all. Every wait has a time-out.
#include "TestEnv.h"

#include "app/SettingsLine.h"
#include "platform/CredentialStore.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace wc;
using namespace wc::test;

namespace {

using Outcome = CredentialStore::Outcome;

// Runs the event loop until `done` holds or `ms` have passed.
template <class F>
bool waitUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// An environment variable set for the time of one scope, then put back.
class EnvOverride {
public:
    EnvOverride(const char* name, const QByteArray& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = QByteArray(old);
        if (value.isNull())
            unsetenv(name);
        else
            setenv(name, value.constData(), 1);
    }
    ~EnvOverride()
    {
        if (m_old)
            setenv(m_name, m_old->constData(), 1);
        else
            unsetenv(m_name);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// Waits for a process's output line (the bus address).
QByteArray readLine(QProcess& p, int ms)
{
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (!out.contains('\n') && t.elapsed() < ms) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    return out.left(out.indexOf('\n')).trimmed();
}

// A private session bus with gnome-keyring's Secret Service on it, its keyring
// unlocked by a password given on stdin, in a home of its own. Nothing is activated
// on that bus: the configuration lists no service folders, so no helper is started
// behind the test's back.
class KeyringSession {
public:
    QString error;
    QByteArray address;

    // unlock: the login keyring is made and unlocked with a password on stdin;
    // otherwise there is no unlocked keyring and every use needs a prompt.
    bool start(bool unlock = true)
    {
        for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "dbus-send"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                error = QStringLiteral("%1 is not installed (scripts/setup.sh installs dbus and gnome-keyring)")
                            .arg(QString::fromLatin1(tool));
                return false;
            }
        }
        m_dir = freshDir();
        const QString root = m_dir->path();
        for (const char* sub : {"/home", "/runtime", "/bus", "/data", "/config"})
            QDir().mkpath(root + QString::fromLatin1(sub));
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString config = root + QStringLiteral("/bus.conf");
        writeFile(config, QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                                         "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                         "<busconfig><type>session</type><listen>unix:dir=%1/bus</listen>"
                                         "<auth>EXTERNAL</auth><policy context=\"default\">"
                                         "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                                  .arg(root)
                                  .toUtf8());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));

        m_bus.setProcessEnvironment(env);
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(10000)) {
            error = QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
            return false;
        }
        address = readLine(m_bus, 10000);
        if (address.isEmpty()) {
            error = QStringLiteral("dbus-daemon gave no address within 10 s: ")
                + QString::fromLocal8Bit(m_bus.readAllStandardError());
            return false;
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));

        m_keyring.setProcessEnvironment(env);
        QStringList args{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (unlock)
            args << QStringLiteral("--unlock");
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"), args);
        if (!m_keyring.waitForStarted(10000)) {
            error = QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
            return false;
        }
        // Written now, not left for an event loop that this function does not run.
        if (unlock) {
            m_keyring.write("keyring password for the test");
            m_keyring.waitForBytesWritten(5000);
        }
        m_keyring.closeWriteChannel();

        // Ready once the Secret Service's name is taken on the bus.
        QElapsedTimer t;
        t.start();
        QString lastAnswer;
        while (t.elapsed() < 15000) {
            QProcess ask;
            ask.setProcessEnvironment(env);
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("string:org.freedesktop.secrets")});
            if (ask.waitForFinished(5000)) {
                const QByteArray out = ask.readAllStandardOutput();
                if (out.contains("boolean true"))
                    return true;
                lastAnswer = QString::fromLocal8Bit(out + ask.readAllStandardError());
            }
            if (m_keyring.state() == QProcess::NotRunning) {
                error = QStringLiteral("gnome-keyring-daemon ended: ")
                    + QString::fromLocal8Bit(m_keyring.readAllStandardError());
                return false;
            }
            QThread::msleep(50);
        }
        error = QStringLiteral("the Secret Service did not appear on the private bus within 15 s: ")
            + QString::fromLocal8Bit(m_keyring.readAllStandardError()) + QStringLiteral(" / bus: ") + lastAnswer;
        return false;
    }

    ~KeyringSession()
    {
        for (QProcess* p : {&m_keyring, &m_bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_bus;
    QProcess m_keyring;
};

struct ReadAnswer {
    bool arrived = false;
    Outcome outcome = Outcome::Unavailable;
    QString password;
};

ReadAnswer readFrom(CredentialStore& store, QObject* context, int ms)
{
    ReadAnswer a;
    store.read(context, [&a](Outcome o, const QString& pw) {
        a.arrived = true;
        a.outcome = o;
        a.password = pw;
    });
    EXPECT_FALSE(a.arrived) << "answered from inside the call";
    EXPECT_TRUE(waitUntil([&] { return a.arrived; }, ms)) << "no answer within " << ms << " ms";
    return a;
}

std::optional<Outcome> writeTo(CredentialStore& store, const QString& pw, QObject* context, int ms)
{
    std::optional<Outcome> result;
    store.write(pw, context, [&result](Outcome o) { result = o; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, ms)) << "no answer within " << ms << " ms";
    return result;
}

std::optional<Outcome> removeFrom(CredentialStore& store, QObject* context, int ms)
{
    std::optional<Outcome> result;
    store.remove(context, [&result](Outcome o) { result = o; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, ms)) << "no answer within " << ms << " ms";
    return result;
}

// QtKeychain picks its backend by the desktop it finds: the Secret Service here.
void withoutDesktopHints()
{
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_SESSION_VERSION", "KDE_FULL_SESSION"})
        unsetenv(name);
}

constexpr int kStoreTimeoutMs = 8000;
constexpr int kWaitMs = 15000;

// The keyring tests run in a child process of this test program, on the private bus
// that this test starts and ends: the D-Bus connection that libsecret keeps for the
// whole process ends the process when its bus goes away, so the bus must outlive the
// process that used it.
bool inKeyringChild() { return qEnvironmentVariableIsSet("WORKCARD_KEYRING_CHILD"); }

// Runs the child tests `filter` of this program on the session's bus, and fails the
// calling test unless `passed` of them passed.
void runChildTests(const KeyringSession& session, const char* filter, int passed)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(session.address));
    env.insert(QStringLiteral("WORKCARD_KEYRING_CHILD"), QStringLiteral("1"));
    // QtKeychain picks its backend by the desktop it finds: the Secret Service here.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_SESSION_VERSION", "KDE_FULL_SESSION"})
        env.remove(QString::fromLatin1(name));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(90000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(finished) << "the keyring tests did not end within 90 s:\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    const std::string summary = "[  PASSED  ] " + std::to_string(passed) + (passed == 1 ? " test." : " tests.");
    EXPECT_NE(output.find(summary), std::string::npos) << output;
}

TEST(CredentialStoreReal, OnAPrivateKeyring)
{
    KeyringSession session;
    ASSERT_TRUE(session.start()) << session.error.toStdString();
    runChildTests(session, "KeyringChild.*", 2);
}

TEST(CredentialStoreReal, LockedKeyringNeverHangs)
{
    KeyringSession session;
    ASSERT_TRUE(session.start(false)) << session.error.toStdString();
    runChildTests(session, "LockedKeyringChild.*", 1);
}

TEST(KeyringChild, DISABLED_RoundTrip)
{
    ASSERT_TRUE(inKeyringChild()) << "runs inside CredentialStoreReal.OnAPrivateKeyring only";

    QObject context;
    KeychainCredentialStore store(QStringLiteral("WorkcardTest"), QStringLiteral("SMTP password"), kStoreTimeoutMs);

    ReadAnswer before = readFrom(store, &context, kWaitMs);
    EXPECT_EQ(before.outcome, Outcome::NotFound);

    EXPECT_EQ(writeTo(store, QStringLiteral("pä,ss%wörd"), &context, kWaitMs), Outcome::Done);
    ReadAnswer first = readFrom(store, &context, kWaitMs);
    EXPECT_EQ(first.outcome, Outcome::Done);
    EXPECT_EQ(first.password, QStringLiteral("pä,ss%wörd"));

    // One entry, replaced by each write.
    EXPECT_EQ(writeTo(store, QStringLiteral("second"), &context, kWaitMs), Outcome::Done);
    EXPECT_EQ(readFrom(store, &context, kWaitMs).password, QStringLiteral("second"));

    EXPECT_EQ(removeFrom(store, &context, kWaitMs), Outcome::Done);
    EXPECT_EQ(readFrom(store, &context, kWaitMs).outcome, Outcome::NotFound);
    // Removing what is not there counts as done.
    EXPECT_EQ(removeFrom(store, &context, kWaitMs), Outcome::Done);
}

TEST(KeyringChild, DISABLED_SettingsSurviveARestartWithThePasswordOnlyInTheKeyring)
{
    ASSERT_TRUE(inKeyringChild()) << "runs inside CredentialStoreReal.OnAPrivateKeyring only";

    auto dir = freshDir();
    QObject context;
    KeychainCredentialStore store(QStringLiteral("WorkcardTest"), QStringLiteral("SMTP password"), kStoreTimeoutMs);
    QString line;
    SettingsKeeper keeper;
    keeper.folder = dir->path();
    keeper.credentials = &store;
    keeper.context = &context;
    keeper.currentLine = [&] { return line; };
    keeper.setLine = [&](const QString& l) { line = l; };

    bool notKept = false;
    keeper.store(QStringLiteral("smtp.example.org,jo,top%2Csecret,jo@example.org,1,0,1,30"), [&] { notKept = true; });
    // The write is done once the store can give the password back.
    ASSERT_TRUE(waitUntil([&] {
        ReadAnswer a;
        store.read(&context, [&a](Outcome o, const QString& pw) {
            a.arrived = true;
            a.outcome = o;
            a.password = pw;
        });
        waitUntil([&] { return a.arrived; }, kWaitMs);
        return a.outcome == Outcome::Done;
    }, kWaitMs));
    EXPECT_FALSE(notKept);
    EXPECT_EQ(readFile(SettingsFiles::settingsPath(dir->path())),
              QByteArray("smtp.example.org,jo,,jo@example.org,1,0,1,30"));

    // The next start.
    line.clear();
    ASSERT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    EXPECT_TRUE(waitUntil([&] { return !SettingsLine::field(line, 3).isEmpty(); }, kWaitMs));
    EXPECT_EQ(line, QStringLiteral("smtp.example.org,jo,top%2Csecret,jo@example.org,1,0,1,30"));
    EXPECT_EQ(SettingsLine::field(line, 3), QStringLiteral("top,secret"));

    EXPECT_EQ(removeFrom(store, &context, kWaitMs), Outcome::Done);
}

TEST(LockedKeyringChild, DISABLED_AnswersWithinTheTimeOut)
{
    ASSERT_TRUE(inKeyringChild()) << "runs inside CredentialStoreReal.LockedKeyringNeverHangs only";
    // No unlocked keyring and nobody to answer a prompt: the store may fail or stay
    // silent, and either way the caller hears "unavailable" within its time-out.
    QObject context;
    KeychainCredentialStore store(QStringLiteral("WorkcardTest"), QStringLiteral("SMTP password"), 3000);
    EXPECT_EQ(writeTo(store, QStringLiteral("pw"), &context, kWaitMs), Outcome::Unavailable);
    const ReadAnswer read = readFrom(store, &context, kWaitMs);
    EXPECT_NE(read.outcome, Outcome::Done);
    EXPECT_EQ(read.password, QString());
}

TEST(CredentialStoreReal, NoServiceAnswersUnavailableWithinSeconds)
{
    withoutDesktopHints();
    auto dir = freshDir();
    // A bus address where nothing listens.
    EnvOverride bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir->path()) + "/no-bus");

    QObject context;
    KeychainCredentialStore store(QStringLiteral("WorkcardTest"), QStringLiteral("SMTP password"), 3000);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(readFrom(store, &context, kWaitMs).outcome, Outcome::Unavailable);
    EXPECT_EQ(writeTo(store, QStringLiteral("pw"), &context, kWaitMs), Outcome::Unavailable);
    EXPECT_EQ(removeFrom(store, &context, kWaitMs), Outcome::Unavailable);
    EXPECT_LT(t.elapsed(), 3 * 3000 + 2000);

    // Storing settings: the file is written without the password, the user is told
    // that the password is kept for this run only; loading is silent.
    QString line;
    SettingsKeeper keeper;
    keeper.folder = dir->path();
    keeper.credentials = &store;
    keeper.context = &context;
    keeper.currentLine = [&] { return line; };
    keeper.setLine = [&](const QString& l) { line = l; };
    int told = 0;
    keeper.store(QStringLiteral("s,u,pw,f,1,0,0,30"), [&] { ++told; });
    EXPECT_TRUE(waitUntil([&] { return told > 0; }, kWaitMs));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(readFile(SettingsFiles::settingsPath(dir->path())), QByteArray("s,u,,f,1,0,0,30"));
    EXPECT_EQ(line, QStringLiteral("s,u,pw,f,1,0,0,30"));

    line.clear();
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(line, QStringLiteral("s,u,,f,1,0,0,30"));
}

TEST(CredentialStoreReal, AnswerAfterTheContextIsGoneIsDropped)
{
    withoutDesktopHints();
    auto dir = freshDir();
    EnvOverride bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir->path()) + "/no-bus");
    KeychainCredentialStore store(QStringLiteral("WorkcardTest"), QStringLiteral("SMTP password"), 200);
    bool called = false;
    {
        QObject context;
        store.read(&context, [&](Outcome, const QString&) { called = true; });
    }
    waitUntil([] { return false; }, 1000);
    EXPECT_FALSE(called);
}

} // namespace
