// The launch tasks: the launch counter and the backup reminder, the settings loaded
// at start-up, the First Time Run window at a launch without settings.
#include "PeerServers.h"
#include "TestEnv.h"
#include "test_settings_support.h"

#include "app/AppConfig.h"
#include "app/SettingsLine.h"
#include "platform/FileTypes.h"
#include "platform/HttpFetch.h"
#include "platform/SafeFile.h"
#include "settings/LaunchCounter.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

using namespace wc;
using namespace wc::test;

namespace {

// ---------------------------------------------------------------- arithmetic

struct StepCase {
    float counter;
    double interval;
    float next;
    bool remind;
};

TEST(LaunchCounter, AdvanceTable)
{
    const StepCase cases[] = {
        {0, 30, 1, false},    {29, 30, 30, true},  {30, 30, 0, false},   {31, 30, 0, false},
        {0, 1, 1, true},      {1, 1, 0, false},    {0, 2.5, 1, false},   {2, 2.5, 3, false},
        {3, 2.5, 0, false},   {0, 0, 0, false},    {5, 0, 0, false},     {0, -3, 0, false},
        {25, 10, 0, false},   {9, 10, 10, true},   {-2, 0, -1, false},   {0.5f, 1.5, 1.5f, true},
        {1.5f, 2, 2.5f, false}, {2.5f, 2, 0, false},
    };
    for (const StepCase& c : cases) {
        const LaunchCounter::Step s = LaunchCounter::advance(c.counter, c.interval);
        EXPECT_EQ(s.counter, c.next) << c.counter << " / " << c.interval;
        EXPECT_EQ(s.remind, c.remind) << c.counter << " / " << c.interval;
    }
}

TEST(LaunchCounter, FileContentBothWays)
{
    struct Case {
        const char* content;
        float counter;
    };
    const Case read[] = {{"7", 7}, {"", 0}, {"abc", 0}, {"12\n", 12}, {"3.5", 3.5f}, {"$4", 0}, {"1,000", 1}};
    for (const Case& c : read)
        EXPECT_EQ(LaunchCounter::fromContent(c.content), c.counter) << c.content;

    EXPECT_EQ(LaunchCounter::toContent(7), QByteArray("7"));
    EXPECT_EQ(LaunchCounter::toContent(0), QByteArray("0"));
    EXPECT_EQ(LaunchCounter::toContent(-0.0f), QByteArray("0"));
    EXPECT_EQ(LaunchCounter::toContent(30), QByteArray("30"));
    for (float f : {3.5f, 0.1f, 2.25f, 123456.7f, 1e20f, -1.75f})
        EXPECT_EQ(LaunchCounter::fromContent(LaunchCounter::toContent(f)), f) << f;
}

// ---------------------------------------------------------------- launches in a row

class ReminderRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = freshDir();
        folder = dir->path() + QStringLiteral("/prefs");
        Dialogs::resetRecord();
    }
    void TearDown() override { Dialogs::resetRecord(); }

    // One launch with the reminder on and this interval text; returns the text the
    // counter file then holds, with "!" after it when the reminder showed.
    QString launch(const QString& interval)
    {
        Dialogs::resetRecord();
        const QString line = QStringLiteral("s,u,,f,0,0,1,") + interval;
        LaunchCounter::runReminder(folder, SettingsLine::parse(line), nullptr);
        const QStringList shown = Dialogs::shownMessages();
        EXPECT_LE(shown.size(), 1);
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown.first(), LaunchCounter::reminderMessage(interval));
        }
        return QString::fromUtf8(readFile(SettingsFiles::counterPath(folder))) + (shown.isEmpty() ? "" : "!");
    }
    QStringList launches(const QString& interval, int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << launch(interval);
        return out;
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
};

TEST_F(ReminderRun, IntervalThirty)
{
    const QStringList seen = launches(QStringLiteral("30"), 61);
    EXPECT_EQ(seen[0], QStringLiteral("1"));
    EXPECT_EQ(seen[28], QStringLiteral("29"));
    EXPECT_EQ(seen[29], QStringLiteral("30!"));
    EXPECT_EQ(seen[30], QStringLiteral("0"));
    EXPECT_EQ(seen[60], QStringLiteral("30!"));
    EXPECT_EQ(seen.filter(QStringLiteral("!")).size(), 2);
}

TEST_F(ReminderRun, IntervalOneRemindsEverySecondLaunch)
{
    EXPECT_EQ(launches(QStringLiteral("1"), 5),
              (QStringList{"1!", "0", "1!", "0", "1!"}));
}

TEST_F(ReminderRun, IntervalTwoAndAHalfNeverReminds)
{
    EXPECT_EQ(launches(QStringLiteral("2.5"), 6), (QStringList{"1", "2", "3", "0", "1", "2"}));
}

TEST_F(ReminderRun, IntervalThatCountsAsZeroKeepsTheCounterAtZero)
{
    for (const char* interval : {"0", "", "abc", "$5", "-2"})
        EXPECT_EQ(launches(QString::fromUtf8(interval), 3), (QStringList{"0", "0", "0"})) << interval;
}

TEST_F(ReminderRun, ReminderQuotesTheIntervalAsStored)
{
    // "3 launches" has the numeric value 3; the message quotes the whole text.
    const QStringList seen = launches(QStringLiteral("3 launches"), 3);
    EXPECT_EQ(seen.last(), QStringLiteral("3!"));
}

TEST_F(ReminderRun, IntervalLoweredBelowTheCounter)
{
    ASSERT_TRUE(writeFile(SettingsFiles::counterPath(folder), "25"));
    const QStringList seen = launches(QStringLiteral("10"), 11);
    EXPECT_EQ(seen[0], QStringLiteral("0"));
    EXPECT_EQ(seen[10], QStringLiteral("10!"));
    EXPECT_EQ(seen.filter(QStringLiteral("!")).size(), 1);
}

TEST_F(ReminderRun, CounterFileNotANumberCountsAsZero)
{
    ASSERT_TRUE(writeFile(SettingsFiles::counterPath(folder), "garbage"));
    EXPECT_EQ(launch(QStringLiteral("30")), QStringLiteral("1"));
}

TEST_F(ReminderRun, CounterFileThatCannotBeWrittenMeansNoStepAndNoReminder)
{
    // The preferences folder is a regular file.
    ASSERT_TRUE(writeFile(folder, "x"));
    for (int i = 0; i < 3; ++i) {
        LaunchCounter::runReminder(folder, SettingsLine::parse(QStringLiteral("s,u,,f,0,0,1,1")), nullptr);
        EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    }
    EXPECT_EQ(readFile(folder), QByteArray("x"));
}

TEST(ReminderMessage, Text)
{
    EXPECT_EQ(LaunchCounter::reminderMessage(QStringLiteral("30")),
              QStringLiteral("Reminder: You have launched the program 30 times. You are encouraged to make a backup "
                             "of the following files: WorkcardCustomers and WorkcardDB.rsd. Refer to the Workcard "
                             "manual on the location of these files. If you wish to turn off this reminder, you may "
                             "deactivate it in the preferences."));
}

// ---------------------------------------------------------------- through the main window

using LaunchTasks = SettingsWindowTest;

TEST_F(LaunchTasks, FirstLaunchShowsFirstTimeRunAndTouchesNothing)
{
    openWindow();
    EXPECT_EQ(lineInForce(), QString());
    ASSERT_NE(firsttimerun::existing(), nullptr);
    EXPECT_TRUE(firsttimerun::existing()->isVisible());
    // Made and hidden at every start.
    ASSERT_NE(prefwindow::existing(), nullptr);
    EXPECT_FALSE(prefwindow::existing()->isVisible());
    EXPECT_FALSE(QFile::exists(counterFile()));
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(store.reads, 0);
    EXPECT_EQ(w->arrowchange(), 1);
}

TEST_F(LaunchTasks, LaunchWithSettingsShowsNoFirstTimeRun)
{
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,0,30"));
    store.hasEntry = true;
    store.password = QStringLiteral("pw");
    openWindow();
    EXPECT_TRUE(firsttimerun::existing() == nullptr || !firsttimerun::existing()->isVisible());
    drain();
    EXPECT_EQ(lineInForce(), QStringLiteral("s,u,pw,f,0,0,0,30"));
    EXPECT_FALSE(QFile::exists(counterFile())) << "reminder off: the counter is neither read nor written";
}

TEST_F(LaunchTasks, EmptySettingsFileIsNotAFirstLaunch)
{
    ASSERT_TRUE(writeFile(settingsFile(), ""));
    openWindow();
    EXPECT_TRUE(firsttimerun::existing() == nullptr || !firsttimerun::existing()->isVisible());
    EXPECT_EQ(lineInForce(), QString());
    EXPECT_TRUE(menu("FileEmailTicket"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "You must configure your email settings in the preferences before emailing a ticket")});
}

TEST_F(LaunchTasks, ReminderOffLeavesTheCounterAlone)
{
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,0,1"));
    ASSERT_TRUE(writeFile(counterFile(), "5"));
    openWindow();
    EXPECT_EQ(readFile(counterFile()), QByteArray("5"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LaunchTasks, ReminderFlagReadByItsNumericValue)
{
    // "1.0" is on for the launch tasks (the Preferences window shows the box off).
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,1.0,1"));
    openWindow();
    EXPECT_EQ(readFile(counterFile()), QByteArray("1"));
    EXPECT_EQ(messages(), QStringList{LaunchCounter::reminderMessage(QStringLiteral("1"))});
}

// The launch tasks reach the update check through the hook the program gives them: it
// asks the maker's server when the settings' update-check flag has the value 1, and stays
// silent when there is nothing newer.
TEST_F(LaunchTasks, TheUpdateCheckRunsAtLaunchWhenTheSettingsAskForIt)
{
    HttpFetch::setFactory([] { return std::make_unique<FakeHttpFetch>(); });
    FakeHttpFetch::reset();
    FakeHttpFetch::queueBody("1.5");
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,1.0,0,30"));
    openWindow();
    EXPECT_TRUE(waitUntil([] { return FakeHttpFetch::requestedUrls().size() == 1; }));
    EXPECT_EQ(FakeHttpFetch::requestedUrls().value(0), QUrl(AppConfig::updateVersionUrl()));
    drain();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    HttpFetch::setFactory({});
    FakeHttpFetch::reset();
}

TEST_F(LaunchTasks, NoUpdateCheckAtLaunchWhenTheSettingsDoNotAskForIt)
{
    HttpFetch::setFactory([] { return std::make_unique<FakeHttpFetch>(); });
    FakeHttpFetch::reset();
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,1,0,1,30"));
    openWindow();
    QTest::qWait(50);
    EXPECT_TRUE(FakeHttpFetch::requestedUrls().isEmpty());
    HttpFetch::setFactory({});
    FakeHttpFetch::reset();
}

TEST_F(LaunchTasks, StoreThatNeverAnswersDoesNotHoldUpTheStart)
{
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,0,30"));
    store.silent = true;
    openWindow();
    EXPECT_EQ(lineInForce(), QStringLiteral("s,u,,f,0,0,0,30"));
    EXPECT_EQ(w->arrowchange(), 1);
}

TEST_F(LaunchTasks, CounterIsWrittenOnlyAfterTheReminderIsDismissed)
{
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,1,3"));
    ASSERT_TRUE(writeFile(counterFile(), "2"));
    // A real message box this time: look at the counter file while it is up.
    Dialogs::setHeadless(false);
    QByteArray whileShown = "<no box>";
    QString boxText;
    QObject guard; // the timers end with this test
    QTimer::singleShot(50, &guard, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        whileShown = readFile(counterFile());
        boxText = box->text();
        box->accept();
    });
    // Never hang: a box the timer did not find is closed by this second one.
    QTimer::singleShot(5000, &guard, [] {
        if (QWidget* m = QApplication::activeModalWidget())
            m->close();
    });
    openWindow();
    Dialogs::setHeadless(true);
    EXPECT_EQ(whileShown, QByteArray("2"));
    EXPECT_EQ(boxText, LaunchCounter::reminderMessage(QStringLiteral("3")));
    EXPECT_EQ(readFile(counterFile()), QByteArray("3"));
}

} // namespace

namespace {

TEST_F(LaunchTasks, OlderSettingsFileMethodReadsWorkcardSettings)
{
    openWindow();
    ASSERT_TRUE(writeFile(App::preferencesFolder() + QStringLiteral("/WorkcardSettings"), "old,line"));
    w->emailsettingsmethod();
    EXPECT_EQ(lineInForce(), QStringLiteral("old,line"));
    QFile::remove(App::preferencesFolder() + QStringLiteral("/WorkcardSettings"));
    w->emailsettingsmethod();
    EXPECT_EQ(lineInForce(), QStringLiteral("old,line")) << "no file: nothing changes";
}

// The whole start-up as the program runs it: the Preferences command is registered
// and the launch tasks run from the main window's open step. Whatever a case stops at,
// the program it started ends with it: a main window left alive would receive its list's
// answers after the next case has made a new database.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(App::databasePath());
        clearPreferencesFolder();
        Dialogs::resetRecord();
    }
    void TearDown() override
    {
        delete prefwindow::existing();
        delete firsttimerun::existing();
        delete MainWindow::existing();
        drain();
        shutdownApplication();
        FileTypes::initialize();
        QFile::remove(App::databasePath());
        clearPreferencesFolder();
        Dialogs::resetRecord();
    }
};

TEST_F(StartUp, PreferencesCommandAndFirstTimeRun)
{
    ASSERT_TRUE(startApplication());
    MainWindow* w = MainWindow::existing();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(firsttimerun::existing(), nullptr);
    EXPECT_TRUE(firsttimerun::existing()->isVisible());
    ASSERT_NE(prefwindow::existing(), nullptr);
    EXPECT_FALSE(prefwindow::existing()->isVisible());

    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("Preferences"), w));
    EXPECT_TRUE(prefwindow::existing()->isVisible());
}

} // namespace

// ---------------------------------------------------------------- settings file size

TEST_F(LaunchTasks, SettingsFileTooLargeIsNotUsedAndNamedInAMessage)
{
    // 30 MB: read whole at every start it stalled the start and took a gigabyte.
    QByteArray big(30 * 1024 * 1024, 'x');
    big.prepend("smtp.example.org,u,,f,0,0,0,30,");
    ASSERT_TRUE(writeFile(settingsFile(), big));
    openWindow();
    EXPECT_EQ(messages(), QStringList{SettingsMessages::tooLarge(settingsFile())});
    EXPECT_TRUE(messages().value(0).contains(settingsFile()));
    EXPECT_EQ(lineInForce(), QString());
    // Not a first launch: nothing offers to write over the file.
    EXPECT_TRUE(firsttimerun::existing() == nullptr || !firsttimerun::existing()->isVisible());
    EXPECT_EQ(QFileInfo(settingsFile()).size(), big.size());
    EXPECT_EQ(store.reads, 0);
}

TEST(SettingsFileSize, TheLimitSitsAtSixtyFourKilobytes)
{
    auto dir = freshDir();
    const QString path = dir->filePath(QStringLiteral("WorkcardEmailSettings"));
    const struct {
        qint64 size;
        SettingsFiles::ReadResult result;
    } cases[] = {
        {0, SettingsFiles::ReadResult::Read},
        {SettingsFiles::kMaxFileSize, SettingsFiles::ReadResult::Read},
        {SettingsFiles::kMaxFileSize + 1, SettingsFiles::ReadResult::TooLarge},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(path, QByteArray(c.size, 'a')));
        QByteArray content;
        EXPECT_EQ(SettingsFiles::read(path, &content), c.result) << c.size;
        if (c.result == SettingsFiles::ReadResult::Read) {
            EXPECT_EQ(content.size(), c.size);
        }
    }
    QByteArray content;
    EXPECT_EQ(SettingsFiles::read(dir->filePath(QStringLiteral("none")), &content),
              SettingsFiles::ReadResult::Missing);
}

// ---------------------------------------------------------------- files that lead to the database

namespace {

// The Preferences window as a click into it shows it; `typed` typed at the end of its
// server field, then OK.
void preferencesOk(const QString& typed)
{
    prefwindow* p = prefwindow::instance(settingsParts());
    showInFront(p);
    QApplication::setActiveWindow(p);
    drain();
    ctl<QLineEdit>(p, "serverFld")->setFocus();
    ctl<QLineEdit>(p, "serverFld")->end(false);
    QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), typed);
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
}

// The launch tasks and the settings windows with the settings' files as links to the
// open database: the database stays byte for byte as it was, and usable.
class LinksToTheDatabase : public LaunchTasks {
protected:
    void linkToDatabase(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(App::databasePath(), path));
    }
    void expectDatabaseWhole(const QByteArray& before)
    {
        EXPECT_EQ(readFile(App::databasePath()), before);
        // Still a database with its tickets, and it takes a new one.
        EXPECT_EQ(ticketCount(), 1);
        addTicket({QStringLiteral("After"), {}, {}, {}});
        EXPECT_EQ(ticketCount(), 2);
    }
    QString refusal() const { return App::databaseRefusal(App::databasePath()); }
};

TEST_F(LinksToTheDatabase, TheLaunchCounterNeverWritesThroughALink)
{
    // The reminder is due at this very launch: the counter would be written at once.
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,1,1"));
    addTicket({QStringLiteral("Before"), {}, {}, {}});
    linkToDatabase(counterFile());
    const QByteArray before = readFile(App::databasePath());
    openWindow();
    drain();
    // No step and no reminder, as when the counter file can't be written; the refusal
    // is named once, as the settings and address book files name theirs.
    EXPECT_EQ(messages(), QStringList{SettingsMessages::counterNotWritten(counterFile(), refusal())});
    EXPECT_TRUE(QFileInfo(counterFile()).isSymLink());
    expectDatabaseWhole(before);
}

TEST_F(LinksToTheDatabase, ASettingsFileThatLeadsToTheDatabaseIsNamedAtStartAndNeverWritten)
{
    addTicket({QStringLiteral("Before"), {}, {}, {}});
    linkToDatabase(settingsFile());
    const QByteArray before = readFile(App::databasePath());
    openWindow();
    drain();
    // Not read as settings: no line, no "password" from its bytes into the keyring,
    // no First Time Run offering to write over it.
    EXPECT_EQ(messages(), QStringList{SettingsMessages::unreadable(settingsFile(), refusal())});
    EXPECT_TRUE(lineInForce().isEmpty()); // (a failure would print the whole database)
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(firsttimerun::existing() == nullptr || !firsttimerun::existing()->isVisible());
    EXPECT_EQ(readFile(App::databasePath()), before);

    Dialogs::resetRecord();
    preferencesOk(QStringLiteral("smtp.example.org"));
    EXPECT_EQ(messages(),
              QStringList{SettingsMessages::notSaved(settingsFile(), SettingsKeeper::keptFileReason())});
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("smtp.example.org"));
    EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink());
    expectDatabaseWhole(before);
}

TEST_F(LinksToTheDatabase, AnOkRefusedByTheDatabaseSaysWhy)
{
    // The settings were read at start; then the file's name comes to lead to the
    // database (another program, or the user, made the link meanwhile).
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,0,30"));
    addTicket({QStringLiteral("Before"), {}, {}, {}});
    openWindow();
    drain();
    ASSERT_TRUE(messages().isEmpty());
    linkToDatabase(settingsFile());
    const QByteArray before = readFile(App::databasePath());
    preferencesOk(QStringLiteral(".new"));
    EXPECT_EQ(messages(), QStringList{SettingsMessages::notSaved(settingsFile(), refusal())});
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("s.new"));
    expectDatabaseWhole(before);
}

// The link made while the window is up leads to the database, or to its journal
// (which is not there between writes).
class FirstTimeRunThroughALink : public LinksToTheDatabase, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstTimeRunThroughALink, TheOkSaysWhyAndLeavesTheDatabaseWhole)
{
    addTicket({QStringLiteral("Before"), {}, {}, {}});
    openWindow();
    firsttimerun* f = firsttimerun::existing();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    ASSERT_TRUE(QDir().mkpath(App::preferencesFolder()));
    ASSERT_TRUE(QFile::link(App::databasePath() + QLatin1String(GetParam()), settingsFile()));
    const QByteArray before = readFile(App::databasePath());
    ctl<QLineEdit>(f, "serverFld")->setFocus();
    QTest::keyClicks(ctl<QLineEdit>(f, "serverFld"), QStringLiteral("smtp.example.org"));
    QTest::mouseClick(ctl<QPushButton>(f, "PushButton1"), Qt::LeftButton);
    drain();
    EXPECT_EQ(messages(), QStringList{SettingsMessages::notSaved(settingsFile(), refusal())});
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("smtp.example.org"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(QFileInfo::exists(App::databasePath() + QStringLiteral("-journal")));
    EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink());
    expectDatabaseWhole(before);
}

INSTANTIATE_TEST_SUITE_P(Targets, FirstTimeRunThroughALink, ::testing::Values("", "-journal"));

// Another copy of the program in the middle of a write: the database's journal is
// there, holding what that copy needs to undo its write. A settings file that is a link
// to it is not read at start and never written over; the other copy's write rolls
// back as it should.
TEST_F(LinksToTheDatabase, ALinkToTheJournalOfAWriteUnderWayIsNeverWritten)
{
    addTicket({QStringLiteral("Before"), {}, {}, {}});
    const QByteArray before = readFile(App::databasePath());
    Database other;
    other.setDatabaseFile(App::databasePath());
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.beginImmediate());
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers")));
    const QString journal = App::databasePath() + QStringLiteral("-journal");
    ASSERT_TRUE(QFileInfo::exists(journal)) << "no journal: the database is not in rollback-journal mode";
    const QByteArray journalBytes = readFile(journal);
    ASSERT_TRUE(QDir().mkpath(App::preferencesFolder()));
    ASSERT_TRUE(QFile::link(journal, settingsFile()));

    openWindow();
    drain();
    EXPECT_EQ(messages(), QStringList{SettingsMessages::unreadable(settingsFile(), refusal())});
    EXPECT_TRUE(firsttimerun::existing() == nullptr || !firsttimerun::existing()->isVisible());
    EXPECT_TRUE(lineInForce().isEmpty());
    Dialogs::resetRecord();
    preferencesOk(QStringLiteral("smtp.example.org"));
    EXPECT_EQ(messages(), QStringList{SettingsMessages::notSaved(settingsFile(), SettingsKeeper::keptFileReason())});
    // Even were the file not kept for the run, the write is refused.
    QString why;
    EXPECT_FALSE(SettingsFiles::writeWhole(settingsFile(), "s,u,,f,0,0,0,30", &why));
    EXPECT_EQ(why, refusal());
    EXPECT_EQ(readFile(journal), journalBytes);

    ASSERT_TRUE(other.rollback());
    other.close();
    EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink());
    expectDatabaseWhole(before);
}

// ---------------------------------------------------------------- a settings file that can't be read

// Something at the settings file's name that can't be read: named at start, never
// written over in this run, and what OK confirms is in force until the program ends.
TEST_F(LaunchTasks, AFolderAtTheSettingsFilesNameIsNamedAtStartAndKept)
{
    ASSERT_TRUE(QDir().mkpath(settingsFile() + QStringLiteral("/inside")));
    openWindow();
    drain();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("The settings file could not be read: ") + settingsFile()))
        << messages().first().toStdString();
    EXPECT_EQ(messages().first(), SettingsMessages::unreadable(settingsFile(), QStringLiteral("the name is that of a folder")));
    // The file is there: no First Time Run.
    EXPECT_TRUE(firsttimerun::existing() == nullptr || !firsttimerun::existing()->isVisible());

    Dialogs::resetRecord();
    for (const char* typed : {"smtp.example.org", ".two"})
        preferencesOk(QString::fromLatin1(typed));
    EXPECT_EQ(messages(), QStringList(2, SettingsMessages::notSaved(settingsFile(), SettingsKeeper::keptFileReason())));
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("smtp.example.org.two"));
    EXPECT_TRUE(QFileInfo(settingsFile() + QStringLiteral("/inside")).isDir());
    // In force: the e-mail commands no longer refuse.
    Dialogs::resetRecord();
    EXPECT_TRUE(menu("FileEmailTicket"));
    EXPECT_FALSE(messages().contains(
        QStringLiteral("You must configure your email settings in the preferences before emailing a ticket")));
}

// A real "no right to read": only a user other than root meets it. Runs inside
// AsAnotherUser.NoRightToReadTheSettingsFile, as the user nobody when the tests run
// as root.
using NotRootChild = SettingsWindowTest;

TEST_F(NotRootChild, DISABLED_NoRightToReadTheSettingsFile)
{
    ASSERT_NE(::geteuid(), 0u) << "runs inside AsAnotherUser.NoRightToReadTheSettingsFile only";
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,0,30"));
    ASSERT_TRUE(QFile::setPermissions(settingsFile(), QFile::WriteOwner));
    QFile probe(settingsFile());
    ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the file can be read after all";
    const SafeFile::Stamp before = SafeFile::stampOf(settingsFile());

    openWindow();
    drain();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("The settings file could not be read: ") + settingsFile()))
        << messages().first().toStdString();
    EXPECT_TRUE(firsttimerun::existing() == nullptr || !firsttimerun::existing()->isVisible());
    EXPECT_EQ(lineInForce(), QString());

    Dialogs::resetRecord();
    preferencesOk(QStringLiteral("typed.example.org"));
    EXPECT_EQ(messages(), QStringList{SettingsMessages::notSaved(settingsFile(), SettingsKeeper::keptFileReason())});
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("typed.example.org"));
    // The very same file, unchanged.
    EXPECT_EQ(SafeFile::stampOf(settingsFile()), before);
    ASSERT_TRUE(QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(readFile(settingsFile()), QByteArray("s,u,,f,0,0,0,30"));
}

TEST(AsAnotherUser, NoRightToReadTheSettingsFile)
{
    // Root reads every file: as root the case runs again as the user nobody.
    QString program = QCoreApplication::applicationFilePath();
    QStringList arguments = {QStringLiteral("--gtest_also_run_disabled_tests"),
                             QStringLiteral("--gtest_filter=NotRootChild.*")};
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        ASSERT_FALSE(setpriv.isEmpty()) << "setpriv (util-linux) is not installed";
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), program}
            + arguments;
        program = setpriv;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child makes its own home there, where the user nobody can write.
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QStringLiteral("/"));
    child.start(program, arguments);
    const bool finished = child.waitForStarted(5000) && child.waitForFinished(120000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test."))) << output.toStdString();
}

// ---------------------------------------------------------------- leftovers

TEST_F(LaunchTasks, TemporaryFilesLeftBesideTheThreeFilesGoAtStart)
{
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,0,0,0,30"));
    const QString folder = App::preferencesFolder() + QLatin1Char('/');
    const auto make = [&](const char* name, qint64 age) {
        const QString p = folder + QString::fromLatin1(name);
        EXPECT_TRUE(writeFile(p, name));
        EXPECT_TRUE(setChangedAgo(p, age));
        return p;
    };
    // What writes killed part way left.
    const QString gone[] = {
        make("WorkcardEmailSettings.workcard-tmp-0a1b2c3d", 120),
        make("WK_Increment.workcard-tmp-4e5f6a7b", 3600),
        make("WorkcardCustomers.workcard-tmp-8c9d0e1f", 86400),
    };
    const QString kept[] = {
        make("WorkcardCustomers.workcard-tmp-00aa11bb", 5), // young: maybe another copy's write
        // The user's own copies, the kind the backup reminder asks for, however old.
        make("WorkcardCustomers.backup", 86400),
        make("WorkcardEmailSettings.backup", 86400),
        make("WK_Increment.before", 86400),
        make("WorkcardCustomers.AbCdEf", 86400),
        make("WorkcardSettings.workcard-tmp-0a1b2c3d", 3600), // not one of the three files
        make("notes.txt", 3600),
    };
    const QString folderLeft = folder + QStringLiteral("WK_Increment.workcard-tmp-00000001");
    ASSERT_TRUE(QDir().mkpath(folderLeft));
    ASSERT_TRUE(setChangedAgo(folderLeft, 3600));
    auto outside = freshDir();
    const QString outsideFile = outside->path() + QStringLiteral("/keep.txt");
    ASSERT_TRUE(writeFile(outsideFile, "outside"));
    const QString linkOut = folder + QStringLiteral("WorkcardCustomers.workcard-tmp-00000002");
    ASSERT_TRUE(QFile::link(outsideFile, linkOut));
    ASSERT_TRUE(setChangedAgo(linkOut, 3600));

    openWindow();
    for (const QString& p : gone)
        EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
    for (const QString& p : kept)
        EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
    EXPECT_TRUE(QFileInfo(folderLeft).isDir());
    EXPECT_TRUE(QFileInfo(linkOut).isSymLink());
    EXPECT_EQ(readFile(outsideFile), QByteArray("outside"));
    EXPECT_EQ(readFile(settingsFile()), QByteArray("s,u,,f,0,0,0,30"));
}

} // namespace
