// The settings file and the credential store behind the settings line: loading,
// storing, the password never in the file, an old file's password moved to the store,
// and files written whole or not at all.
#include "TestEnv.h"
#include "test_settings_support.h"

#include "app/SettingsLine.h"
#include "platform/CredentialStore.h"
#include "platform/SafeFile.h"
#include "settings/LaunchCounter.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsParts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace wc;
using namespace wc::test;

namespace {

// Every test program of this folder works on a fake store unless a test makes its
// own: no test reaches the desktop's real keyring.
class FakeStoreEverywhere : public ::testing::Environment {
public:
    void SetUp() override { CredentialStore::setInstance(&defaultFakeStore()); }
    void TearDown() override { CredentialStore::setInstance(nullptr); }
};
[[maybe_unused]] ::testing::Environment* const fakeStoreEnv =
    ::testing::AddGlobalTestEnvironment(new FakeStoreEverywhere);

class KeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = freshDir();
        keeper.folder = dir->path() + QStringLiteral("/prefs");
        keeper.credentials = &store;
        keeper.context = &context;
        keeper.currentLine = [this] { return line; };
        keeper.setLine = [this](const QString& l) {
            line = l;
            ++sets;
        };
    }
    QString filePath() const { return SettingsFiles::settingsPath(keeper.folder); }
    QByteArray fileContent() const { return readFile(filePath()); }

    std::unique_ptr<QTemporaryDir> dir;
    FakeCredentialStore store;
    QObject context;
    SettingsKeeper keeper;
    QString line;
    int sets = 0;
};

TEST_F(KeeperTest, StoreWritesTheFileWithoutThePasswordAndThePasswordToTheStore)
{
    bool told = false;
    keeper.store(QStringLiteral("smtp.example.org,jo,s3cret,jo@example.org,1,0,1,30"), [&] { told = true; });
    EXPECT_EQ(line, QStringLiteral("smtp.example.org,jo,s3cret,jo@example.org,1,0,1,30"));
    EXPECT_EQ(fileContent(), QByteArray("smtp.example.org,jo,,jo@example.org,1,0,1,30"));
    EXPECT_FALSE(fileContent().contains("s3cret"));
    drain();
    EXPECT_TRUE(store.hasEntry);
    EXPECT_EQ(store.password, QStringLiteral("s3cret"));
    EXPECT_FALSE(told);
}

TEST_F(KeeperTest, PasswordWithCommaAndPercentGoesToTheStoreAsTyped)
{
    keeper.store(SettingsLine::compose({QStringLiteral("s"), QStringLiteral("u"), QStringLiteral("a,b%c"),
                                        QStringLiteral("f"), true, false, false, QStringLiteral("30")}),
                 {});
    drain();
    EXPECT_EQ(store.password, QStringLiteral("a,b%c"));
    EXPECT_EQ(fileContent(), QByteArray("s,u,,f,1,0,0,30"));

    // The next start reads it back into field 3, escaped in the line, as typed in the field.
    line.clear();
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    drain();
    EXPECT_EQ(line, QStringLiteral("s,u,a%2Cb%25c,f,1,0,0,30"));
    EXPECT_EQ(SettingsLine::field(line, 3), QStringLiteral("a,b%c"));
}

TEST_F(KeeperTest, EmptyPasswordRemovesTheStoredOne)
{
    store.hasEntry = true;
    store.password = QStringLiteral("old");
    keeper.store(QStringLiteral(",,,,0,0,0,15"), [] { ADD_FAILURE() << "nothing to tell"; });
    drain();
    EXPECT_FALSE(store.hasEntry);
    EXPECT_EQ(fileContent(), QByteArray(",,,,0,0,0,15"));
}

TEST_F(KeeperTest, NoStoreKeepsThePasswordForThisRunAndTellsOnce)
{
    store.available = false;
    int told = 0;
    keeper.store(QStringLiteral("s,u,pw,f,1,0,0,30"), [&] { ++told; });
    EXPECT_EQ(told, 0) << "the answer comes through the event loop, not from inside the call";
    drain();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(SettingsLine::field(line, 3), QStringLiteral("pw"));
    EXPECT_EQ(fileContent(), QByteArray("s,u,,f,1,0,0,30"));
}

TEST_F(KeeperTest, NoStoreAndNoPasswordTellsNothing)
{
    store.available = false;
    keeper.store(QStringLiteral("s,u,,f,1,0,0,30"), [] { ADD_FAILURE() << "no password to lose"; });
    drain();
}

TEST_F(KeeperTest, MissingFileChangesNothing)
{
    line = QStringLiteral("kept");
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::NoFile);
    drain();
    EXPECT_EQ(line, QStringLiteral("kept"));
    EXPECT_EQ(store.reads, 0);
}

TEST_F(KeeperTest, UnreadableFileChangesNothing)
{
    // A folder in the file's place cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(filePath()));
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Unreadable);
    EXPECT_EQ(line, QString());
    EXPECT_EQ(sets, 0);
}

TEST_F(KeeperTest, EmptyFileLeavesTheLineEmptyAndAsksNoStore)
{
    ASSERT_TRUE(writeFile(filePath(), QByteArray()));
    store.hasEntry = true;
    store.password = QStringLiteral("pw");
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    drain();
    EXPECT_EQ(line, QString());
    EXPECT_EQ(store.reads, 0);
}

TEST_F(KeeperTest, LoadTakesTheWholeContentThenThePasswordFromTheStore)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,1,1,30"));
    store.hasEntry = true;
    store.password = QStringLiteral("pw");
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    EXPECT_EQ(line, QStringLiteral("s,u,,f,1,1,1,30")) << "in force at once, without waiting for the store";
    drain();
    EXPECT_EQ(line, QStringLiteral("s,u,pw,f,1,1,1,30"));
    EXPECT_EQ(fileContent(), QByteArray("s,u,,f,1,1,1,30"));
}

TEST_F(KeeperTest, LoadWithoutStoredPasswordOrStoreIsSilent)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,1,1,30"));
    for (bool available : {true, false}) {
        store.available = available;
        line.clear();
        EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
        drain();
        EXPECT_EQ(line, QStringLiteral("s,u,,f,1,1,1,30"));
    }
}

TEST_F(KeeperTest, LoadDoesNotWaitForAStoreThatNeverAnswers)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,1,1,30"));
    store.silent = true;
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    EXPECT_EQ(line, QStringLiteral("s,u,,f,1,1,1,30"));
}

TEST_F(KeeperTest, LateStoreAnswerDoesNotOverwriteNewerSettings)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,1,1,30"));
    store.hasEntry = true;
    store.password = QStringLiteral("old");
    keeper.load();
    // An OK before the store has answered the load.
    line = QStringLiteral("new,u,typed,f,0,0,0,5");
    drain();
    EXPECT_EQ(line, QStringLiteral("new,u,typed,f,0,0,0,5"));
}

TEST_F(KeeperTest, OldFileWithPasswordIsUsedThenMovedIntoTheStore)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,oldpw,f,1,0,1,30"));
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    EXPECT_EQ(line, QStringLiteral("s,u,oldpw,f,1,0,1,30"));
    drain();
    EXPECT_EQ(store.password, QStringLiteral("oldpw"));
    EXPECT_EQ(fileContent(), QByteArray("s,u,,f,1,0,1,30"));
    EXPECT_EQ(line, QStringLiteral("s,u,oldpw,f,1,0,1,30"));
}

TEST_F(KeeperTest, OldFilePasswordStaysInTheFileWhenNoStoreTakesIt)
{
    // Rewriting without a store would lose the password for good.
    ASSERT_TRUE(writeFile(filePath(), "s,u,oldpw,f,1,0,1,30"));
    store.available = false;
    keeper.load();
    drain();
    EXPECT_EQ(fileContent(), QByteArray("s,u,oldpw,f,1,0,1,30"));
    EXPECT_EQ(line, QStringLiteral("s,u,oldpw,f,1,0,1,30"));
}

TEST_F(KeeperTest, OldFileIsNotRewrittenOverANewerOk)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,oldpw,f,1,0,1,30"));
    keeper.load();
    keeper.store(QStringLiteral("n,u,newpw,f,0,0,0,9"), {});
    drain();
    EXPECT_EQ(fileContent(), QByteArray("n,u,,f,0,0,0,9"));
    EXPECT_EQ(store.password, QStringLiteral("newpw"));
}

TEST_F(KeeperTest, FileThatCannotBeWrittenLeavesTheNewLineInForce)
{
    // The preferences "folder" is a regular file: nothing can be created in it.
    ASSERT_TRUE(writeFile(keeper.folder, "not a folder"));
    keeper.store(QStringLiteral("s,u,pw,f,1,0,1,30"), [] { ADD_FAILURE() << "the store took the password"; });
    drain();
    EXPECT_EQ(line, QStringLiteral("s,u,pw,f,1,0,1,30"));
    EXPECT_EQ(readFile(keeper.folder), QByteArray("not a folder"));
}

// The keeper bound to the settings in force, as the running program uses it.
class BoundKeeperTest : public KeeperTest {
protected:
    void SetUp() override
    {
        KeeperTest::SetUp();
        keeper.bindTo(inForce);
    }
    SettingsStore inForce;
};

TEST_F(BoundKeeperTest, PasswordIsNotKnownUntilTheStoreAnswers)
{
    using P = SettingsStore::Password;
    const struct {
        const char* name;
        bool available, hasEntry;
        P after;
        const char* line;
    } cases[] = {
        {"stored", true, true, P::Known, "s,u,pw,f,1,0,0,30"},
        {"none stored", true, false, P::None, "s,u,,f,1,0,0,30"},
        {"no answer", false, false, P::NotKnownYet, "s,u,,f,1,0,0,30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,0,0,30"));
        store.available = c.available;
        store.hasEntry = c.hasEntry;
        store.password = c.hasEntry ? QStringLiteral("pw") : QString();
        inForce.setLine(QString());
        inForce.setPassword(P::NotKnownYet);
        EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
        EXPECT_EQ(inForce.password(), P::NotKnownYet);
        drain();
        EXPECT_EQ(inForce.password(), c.after);
        EXPECT_EQ(inForce.line(), QString::fromLatin1(c.line));
    }
}

TEST_F(BoundKeeperTest, AnOkWithAnUntouchedPasswordBeforeTheAnswerGetsThePasswordLater)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,0,0,30"));
    store.hasEntry = true;
    store.password = QStringLiteral("pw");
    keeper.load();
    // OK before the store has answered: other settings changed, password untouched.
    EXPECT_TRUE(keeper.store(QStringLiteral("n,u,,f,0,0,0,9"), SettingsKeeper::PasswordEdit::Untouched, {}));
    EXPECT_EQ(store.removes + store.writes, 0);
    drain();
    EXPECT_EQ(inForce.line(), QStringLiteral("n,u,pw,f,0,0,0,9"));
    EXPECT_EQ(inForce.password(), SettingsStore::Password::Known);
    EXPECT_TRUE(store.hasEntry);
    EXPECT_EQ(fileContent(), QByteArray("n,u,,f,0,0,0,9"));
}

TEST_F(BoundKeeperTest, AnEditedPasswordBeforeTheAnswerIsNotOverwritten)
{
    ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,0,0,30"));
    store.hasEntry = true;
    store.password = QStringLiteral("old");
    keeper.load();
    // Emptied on purpose: the answer must not bring the old password back.
    keeper.store(QStringLiteral("s,u,,f,1,0,0,30"), SettingsKeeper::PasswordEdit::Edited, {});
    drain();
    EXPECT_EQ(inForce.line(), QStringLiteral("s,u,,f,1,0,0,30"));
    EXPECT_EQ(inForce.password(), SettingsStore::Password::None);
    EXPECT_FALSE(store.hasEntry);
}

// ---------------------------------------------------------------- the open database

// The settings file, or the counter, as a link to a file that must never be written
// over (the open database): nothing reads it as settings, nothing writes through it.
class ProtectedTarget : public KeeperTest {
protected:
    void SetUp() override
    {
        KeeperTest::SetUp();
        database = dir->path() + QStringLiteral("/WorkcardDB.rsd");
        ASSERT_TRUE(writeFile(database, "s,u,oldpw,f,1,0,1,30"));
        SafeFile::protect(database, QStringLiteral("This file is the database."));
    }
    void TearDown() override { SafeFile::unprotect(database); }

    QString database;
};

TEST_F(ProtectedTarget, TheMoveOfAnOlderPasswordNeverWritesThroughALink)
{
    // The older file is read, and its password goes to the store; before the store has
    // answered, the file's name comes to lead to the database (which here holds the
    // very same bytes).
    ASSERT_TRUE(writeFile(filePath(), "s,u,oldpw,f,1,0,1,30"));
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
    ASSERT_TRUE(QFile::remove(filePath()));
    ASSERT_TRUE(QFile::link(database, filePath()));
    drain();
    EXPECT_EQ(store.password, QStringLiteral("oldpw"));
    EXPECT_EQ(readFile(database), QByteArray("s,u,oldpw,f,1,0,1,30"));
    EXPECT_TRUE(QFileInfo(filePath()).isSymLink());
}

TEST_F(ProtectedTarget, IsNeitherReadAsSettingsNorWrittenOver)
{
    ASSERT_TRUE(QDir().mkpath(keeper.folder));
    ASSERT_TRUE(QFile::link(database, filePath()));
    ASSERT_TRUE(QFile::link(database, SettingsFiles::counterPath(keeper.folder)));

    QByteArray content;
    QString why;
    EXPECT_EQ(SettingsFiles::read(filePath(), &content, &why), SettingsFiles::ReadResult::Unreadable);
    EXPECT_EQ(why, QStringLiteral("This file is the database."));
    EXPECT_FALSE(SettingsFiles::canWrite(SettingsFiles::counterPath(keeper.folder)));
    why.clear();
    EXPECT_FALSE(SettingsFiles::writeWhole(SettingsFiles::counterPath(keeper.folder), "1", &why));
    EXPECT_EQ(why, QStringLiteral("This file is the database."));

    // At start: not read (no password moved out of it), kept for the run.
    bool kept = false;
    keeper.fileKept = [&] { return kept; };
    keeper.keepFile = [&] { kept = true; };
    EXPECT_EQ(keeper.load(&why), SettingsKeeper::LoadResult::Unreadable);
    EXPECT_TRUE(kept);
    EXPECT_EQ(sets, 0);
    drain();
    EXPECT_EQ(store.writes, 0);
    EXPECT_FALSE(store.hasEntry);

    // An OK: in force, the file (the database) untouched, and the reason told.
    why.clear();
    EXPECT_FALSE(keeper.store(QStringLiteral("n,u,pw,f,0,0,0,9"), SettingsKeeper::PasswordEdit::Untouched, {}, &why));
    EXPECT_EQ(line, QStringLiteral("n,u,pw,f,0,0,0,9"));
    EXPECT_FALSE(why.isEmpty());
    // Even were the file not kept, the write through the link is refused.
    kept = false;
    why.clear();
    EXPECT_FALSE(keeper.store(QStringLiteral("n,u,pw,f,0,0,0,9"), SettingsKeeper::PasswordEdit::Edited, {}, &why));
    EXPECT_EQ(why, QStringLiteral("This file is the database."));
    drain();
    EXPECT_EQ(readFile(database), QByteArray("s,u,oldpw,f,1,0,1,30"));
    EXPECT_TRUE(QFileInfo(filePath()).isSymLink());
}

// The database keeps part of itself in companion files beside it: a settings or
// counter file that is a link to one of them is the database too, whether or not the
// companion is there at the moment. Nothing is read from it or written through it,
// and the reason is the database's.
TEST_F(ProtectedTarget, LinksToTheDatabasesCompanionFilesAreNeitherReadNorWritten)
{
    ASSERT_TRUE(QDir().mkpath(keeper.folder));
    const QString reason = QStringLiteral("This file is the database.");
    const QString counter = SettingsFiles::counterPath(keeper.folder);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        for (const bool exists : {true, false}) {
            const QString companion = database + QLatin1String(suffix);
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(companion, exists ? "there" : "not there").toStdString());
            const QByteArray companionBytes = QByteArray("s,u,pw,f,1,0,1,1") + suffix;
            QFile::remove(companion);
            if (exists) {
                ASSERT_TRUE(writeFile(companion, companionBytes));
            }
            for (const QString& link : {filePath(), counter}) {
                QFile::remove(link);
                ASSERT_TRUE(QFile::link(companion, link));
            }

            QByteArray content;
            QString why;
            EXPECT_EQ(SettingsFiles::read(filePath(), &content, &why), SettingsFiles::ReadResult::Unreadable);
            EXPECT_EQ(why, reason);
            EXPECT_TRUE(content.isEmpty());
            why.clear();
            EXPECT_FALSE(SettingsFiles::writeWhole(filePath(), "s,u,,f,0,0,0,30", &why));
            EXPECT_EQ(why, reason);
            EXPECT_FALSE(SettingsFiles::canWrite(counter));
            why.clear();
            EXPECT_FALSE(keeper.store(QStringLiteral("n,u,,f,0,0,0,9"), SettingsKeeper::PasswordEdit::Edited, {}, &why));
            EXPECT_EQ(why, reason);

            // The launch counter says why it does not count, once.
            Dialogs::resetRecord();
            LaunchCounter::runReminder(keeper.folder, SettingsLine::parse(QStringLiteral("s,u,,f,0,0,1,1")), nullptr);
            EXPECT_EQ(Dialogs::shownMessages(), QStringList{SettingsMessages::counterNotWritten(counter, reason)});
            Dialogs::resetRecord();

            if (exists) {
                EXPECT_EQ(readFile(companion), companionBytes);
            } else {
                EXPECT_FALSE(QFileInfo::exists(companion));
            }
            EXPECT_TRUE(QFileInfo(filePath()).isSymLink());
            EXPECT_TRUE(QFileInfo(counter).isSymLink());
            QFile::remove(companion);
        }
    }
    EXPECT_EQ(readFile(database), QByteArray("s,u,oldpw,f,1,0,1,30"));
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"WorkcardDB.rsd"});
}

// A counter that can't be written for any other reason stays silent, as ever; only a
// counter file that leads to the database is named, with the reason.
TEST_F(ProtectedTarget, TheLaunchCounterNamesALinkToTheDatabaseOnly)
{
    ASSERT_TRUE(QDir().mkpath(keeper.folder));
    const QString counter = SettingsFiles::counterPath(keeper.folder);
    const Settings reminderDue = SettingsLine::parse(QStringLiteral("s,u,,f,0,0,1,1"));

    ASSERT_TRUE(QFile::link(database, counter));
    Dialogs::resetRecord();
    LaunchCounter::runReminder(keeper.folder, reminderDue, nullptr);
    EXPECT_EQ(Dialogs::shownMessages(),
              QStringList{SettingsMessages::counterNotWritten(counter, QStringLiteral("This file is the database."))});
    EXPECT_EQ(readFile(database), QByteArray("s,u,oldpw,f,1,0,1,30"));
    EXPECT_TRUE(QFileInfo(counter).isSymLink());

    // A folder at the counter's name: no step, nothing said.
    ASSERT_TRUE(QFile::remove(counter));
    ASSERT_TRUE(QDir().mkpath(counter + QStringLiteral("/inside")));
    Dialogs::resetRecord();
    LaunchCounter::runReminder(keeper.folder, reminderDue, nullptr);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    Dialogs::resetRecord();
}

TEST(SettingsMessagesText, TheCounterNotWrittenNamesTheFileAndTheReason)
{
    EXPECT_EQ(SettingsMessages::counterNotWritten(QStringLiteral("/p/WK_Increment"), QStringLiteral("Why.")),
              QStringLiteral("The launch count for the backup reminder could not be saved in the file "
                             "\"/p/WK_Increment\".\n\nWhy.\n\nThis launch is not counted and no reminder is shown; "
                             "the file is left as it is."));
}

// ---------------------------------------------------------------- a file that can't be read

TEST_F(BoundKeeperTest, AFileThatCannotBeReadIsKeptForTheRun)
{
    // A folder in the file's place: there, but not a file that can be read.
    ASSERT_TRUE(QDir().mkpath(filePath() + QStringLiteral("/inside")));
    QString why;
    EXPECT_EQ(keeper.load(&why), SettingsKeeper::LoadResult::Unreadable);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(inForce.fileKept());

    // Every OK of the run: in force, nothing written, the reason told.
    for (const char* typed : {"s,u,,f,1,0,1,30", "t,u,pw,f,0,0,0,9"}) {
        why.clear();
        EXPECT_FALSE(keeper.store(QString::fromLatin1(typed), SettingsKeeper::PasswordEdit::Edited, {}, &why));
        EXPECT_EQ(inForce.line(), QString::fromLatin1(typed));
        EXPECT_FALSE(why.isEmpty());
    }
    drain();
    EXPECT_TRUE(QFileInfo(filePath() + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(keeper.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"WorkcardEmailSettings"});
    // The password is the store's business, as ever.
    EXPECT_EQ(store.password, QStringLiteral("pw"));
}

TEST_F(BoundKeeperTest, AFileThatOpensButFailsToReadIsKeptForTheRun)
{
    // A real read failure, whoever runs the test: /proc/self/mem opens as a plain file,
    // but its first bytes can't be read. Not "no file", so nothing is written over it.
    ASSERT_TRUE(QDir().mkpath(keeper.folder));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), filePath()));
    QString why;
    EXPECT_EQ(keeper.load(&why), SettingsKeeper::LoadResult::Unreadable);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(inForce.fileKept());
    EXPECT_FALSE(keeper.store(QStringLiteral("s,u,,f,1,0,1,30"), {}));
    EXPECT_TRUE(QFileInfo(filePath()).isSymLink());
}

// ---------------------------------------------------------------- an older file's password

// An OK that leaves the password field as it was: a password that the settings file
// itself still holds leaves it only once the store has taken it.
TEST_F(BoundKeeperTest, AnUntouchedOkKeepsTheOlderFilesPasswordUntilTheStoreHasIt)
{
    const struct {
        const char* name;
        bool available, silent;
        const char* file; // after the OK and every answer
    } cases[] = {
        {"no store answers", false, false, "n,u,oldpw,f,0,0,0,9"},
        {"a store that never answers", true, true, "n,u,oldpw,f,0,0,0,9"},
        {"a store that takes it", true, false, "n,u,,f,0,0,0,9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(filePath(), "s,u,oldpw,f,1,0,1,30"));
        store.available = c.available;
        store.silent = c.silent;
        store.hasEntry = false;
        store.password.clear();
        inForce.setLine(QString());
        // The OK comes before the store has answered the start's move.
        EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::Loaded);
        EXPECT_TRUE(keeper.store(QStringLiteral("n,u,oldpw,f,0,0,0,9"), SettingsKeeper::PasswordEdit::Untouched,
                                 [] { ADD_FAILURE() << "the password is not lost: no notice"; }));
        drain();
        EXPECT_EQ(fileContent(), QByteArray(c.file));
        EXPECT_EQ(inForce.line(), QStringLiteral("n,u,oldpw,f,0,0,0,9"));
        if (c.available && !c.silent) {
            EXPECT_EQ(store.password, QStringLiteral("oldpw"));
        }
    }
}

TEST_F(BoundKeeperTest, AnUntouchedPasswordTheFileNoLongerHoldsIsNotWrittenToIt)
{
    // The password came from the store (or was typed): it never goes into the file.
    ASSERT_TRUE(writeFile(filePath(), "s,u,,f,1,0,1,30"));
    store.hasEntry = true;
    store.password = QStringLiteral("pw");
    keeper.load();
    drain();
    ASSERT_EQ(inForce.line(), QStringLiteral("s,u,pw,f,1,0,1,30"));
    store.available = false;
    EXPECT_TRUE(keeper.store(QStringLiteral("n,u,pw,f,1,0,1,30"), SettingsKeeper::PasswordEdit::Untouched, {}));
    drain();
    EXPECT_EQ(fileContent(), QByteArray("n,u,,f,1,0,1,30"));
}

TEST_F(KeeperTest, StoreSaysWhetherTheFileWasWritten)
{
    EXPECT_TRUE(keeper.store(QStringLiteral("s,u,,f,1,0,1,30"), {}));
    ASSERT_TRUE(QFile::remove(filePath()));
    ASSERT_TRUE(QDir(keeper.folder).removeRecursively());
    ASSERT_TRUE(writeFile(keeper.folder, "not a folder"));
    EXPECT_FALSE(keeper.store(QStringLiteral("s,u,,f,1,0,1,30"), {}));
}

TEST_F(KeeperTest, TooLargeFileIsNotReadAndChangesNothing)
{
    ASSERT_TRUE(writeFile(filePath(), QByteArray(SettingsFiles::kMaxFileSize + 1, ',')));
    line = QStringLiteral("kept");
    EXPECT_EQ(keeper.load(), SettingsKeeper::LoadResult::TooLarge);
    EXPECT_EQ(line, QStringLiteral("kept"));
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(store.reads, 0);
}

TEST(SettingsFiles, WriteWholeMakesTheFolderAndReplacesTheFile)
{
    auto dir = freshDir();
    const QString path = dir->path() + QStringLiteral("/a/b/WorkcardEmailSettings");
    ASSERT_TRUE(SettingsFiles::writeWhole(path, "first"));
    ASSERT_TRUE(SettingsFiles::writeWhole(path, "second"));
    EXPECT_EQ(readFile(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir->path() + QStringLiteral("/a/b")).entryList(QDir::Files), QStringList{"WorkcardEmailSettings"});
}

TEST(SettingsFiles, FullDiskLeavesTheOldFileWhole)
{
    auto dir = freshDir();
    const QString path = dir->path() + QStringLiteral("/WK_Increment");
    const QByteArray old(100, 'o');
    ASSERT_TRUE(SettingsFiles::writeWhole(path, old));

    // A file-size limit below the new content: the write fails for real.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = SettingsFiles::writeWhole(path, QByteArray(100000, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{"WK_Increment"}) << "no temporary file left";
}

TEST(SettingsFiles, CanWriteTriesWithoutTouching)
{
    auto dir = freshDir();
    const QString path = dir->path() + QStringLiteral("/WK_Increment");
    ASSERT_TRUE(writeFile(path, "7"));
    EXPECT_TRUE(SettingsFiles::canWrite(path));
    EXPECT_EQ(readFile(path), QByteArray("7"));
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{"WK_Increment"});
    ASSERT_TRUE(writeFile(dir->path() + QStringLiteral("/plain"), "x"));
    EXPECT_FALSE(SettingsFiles::canWrite(dir->path() + QStringLiteral("/plain/WK_Increment")));
}

} // namespace
