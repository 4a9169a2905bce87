// Whole files written atomically, and text read line by line.
#include "platform/SafeFile.h"

#include "FileSizeLimit.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace wc;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = test::freshDir();
        ASSERT_TRUE(m_dir->isValid());
    }
    void TearDown() override
    {
        SafeFile::failNextWriteAfter(-1);
        SafeFile::failNextReadAfter(-1);
        SafeFile::failNextDataSync(0);
        SafeFile::failNextFolderSync(0);
        SafeFile::beforeNextStampCheck(nullptr);
        SafeFile::afterNextTargetCheck(nullptr);
        for (const QString& p : m_protected)
            SafeFile::unprotect(p);
    }
    QString path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
    int fileCount() const { return int(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size()); }
    // Protects `file` for this test only.
    void protect(const QString& file, const QString& reason)
    {
        SafeFile::protect(file, reason);
        m_protected.append(file);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_protected;
};

QByteArray bytesOf(qsizetype size)
{
    QByteArray b;
    b.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        b.append(char('a' + i % 26));
    return b;
}

} // namespace

// ---------------------------------------------------------------- writing

TEST_F(SafeFileTest, WritesANewFileAndReplacesAnOldOne)
{
    const QString out = path(QStringLiteral("out.txt"));
    EXPECT_EQ(SafeFile::writeFile(out, "first\n"), SafeFile::Error::None);
    EXPECT_EQ(test::readFile(out), QByteArray("first\n"));
    EXPECT_EQ(SafeFile::writeFile(out, QByteArray()), SafeFile::Error::None);
    EXPECT_EQ(test::readFile(out), QByteArray());
    EXPECT_TRUE(QFile::exists(out));

    // In chunks far smaller than the whole.
    const QByteArray big = bytesOf(100000);
    SafeFile::Writer w(out, 1000);
    ASSERT_TRUE(w.open());
    for (qsizetype i = 0; i < big.size(); i += 777)
        ASSERT_TRUE(w.write(QByteArrayView(big).sliced(i, qMin<qsizetype>(777, big.size() - i))));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(w.error(), SafeFile::Error::None);
    EXPECT_EQ(test::readFile(out), big);
    EXPECT_EQ(fileCount(), 1);
}

TEST_F(SafeFileTest, AFullDiskLeavesTheOldFileByteForByte)
{
    // A real write failure: the file-size limit stops the temporary file part way,
    // both in a chunk written on the way and in the last flush before the commit,
    // which Qt's own commit would let pass.
    const QString out = path(QStringLiteral("out.txt"));
    const QByteArray old = "the earlier file\r\nwith two lines\n";
    struct Case {
        qsizetype size;
        qsizetype chunk;
    };
    for (const Case c : {Case{6000, 256 * 1024}, Case{200000, 4096}, Case{5000, 1}}) {
        ASSERT_TRUE(test::writeFile(out, old));
        QString message;
        SafeFile::Error error = SafeFile::Error::None;
        {
            test::FileSizeLimit limit(2048);
            ASSERT_TRUE(limit.ok());
            SafeFile::Writer w(out, c.chunk);
            bool ok = w.open();
            for (qsizetype i = 0; ok && i < c.size; i += 100)
                ok = w.write(bytesOf(100));
            ok = ok && w.commit();
            error = w.error();
            message = w.errorString();
            EXPECT_FALSE(ok) << c.size;
        }
        EXPECT_EQ(error, SafeFile::Error::Write) << c.size;
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(test::readFile(out), old) << c.size;
        EXPECT_EQ(fileCount(), 1) << "no temporary file is left";
    }
    {
        test::FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(SafeFile::writeFile(out, bytesOf(3000)), SafeFile::Error::Write);
        // Within the limit all is well.
        EXPECT_EQ(SafeFile::writeFile(path(QStringLiteral("small.txt")), bytesOf(1000)), SafeFile::Error::None);
    }
    EXPECT_EQ(test::readFile(out), old);
    EXPECT_EQ(test::readFile(path(QStringLiteral("small.txt"))), bytesOf(1000));
}

TEST_F(SafeFileTest, AnInjectedFailureLeavesTheOldFileAndIsUsedUp)
{
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(test::writeFile(out, "keep me\n"));
    for (qint64 after : {qint64(0), qint64(10), qint64(5000)}) {
        SafeFile::failNextWriteAfter(after);
        SafeFile::Writer w(out, 1024);
        ASSERT_TRUE(w.open());
        bool ok = true;
        for (int i = 0; ok && i < 100; ++i)
            ok = w.write(bytesOf(100));
        ok = ok && w.commit();
        EXPECT_FALSE(ok) << after;
        EXPECT_EQ(w.error(), SafeFile::Error::Write);
        EXPECT_FALSE(w.write("more")); // nothing more after a failure
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(test::readFile(out), QByteArray("keep me\n"));
    }
    EXPECT_EQ(fileCount(), 1);
    EXPECT_EQ(SafeFile::writeFile(out, "new\n"), SafeFile::Error::None);
    EXPECT_EQ(test::readFile(out), QByteArray("new\n"));
}

// A disk that takes the bytes but fails to keep them (fdatasync fails: a failing
// disk, a network home folder) is a failed write: before the rename the old file
// stays; after it (the folder's sync) the new file is in place but not reported saved.
TEST_F(SafeFileTest, AFailedSyncIsAFailedWrite)
{
    const QString out = path(QStringLiteral("out.txt"));
    struct Case {
        const char* name;
        bool folder;
        int error;
    };
    for (const Case c : {Case{"data EIO", false, EIO}, Case{"data ENOSPC", false, ENOSPC},
                         Case{"data EDQUOT", false, EDQUOT}, Case{"folder EIO", true, EIO}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::writeFile(out, "the earlier file\n"));
        if (c.folder)
            SafeFile::failNextFolderSync(c.error);
        else
            SafeFile::failNextDataSync(c.error);
        SafeFile::Writer w(out, 1024);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write(bytesOf(5000)));
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.error(), SafeFile::Error::Write);
        EXPECT_TRUE(w.errorString().contains(qt_error_string(c.error))) << w.errorString().toStdString();
        EXPECT_EQ(test::readFile(out), c.folder ? bytesOf(5000) : QByteArray("the earlier file\n"));
        EXPECT_EQ(fileCount(), 1) << "no temporary file is left";
    }
    // writeFile() tells it too; the seams are used up by one writer each.
    SafeFile::failNextDataSync(EIO);
    QString message;
    EXPECT_EQ(SafeFile::writeFile(out, "new\n", &message), SafeFile::Error::Write);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(test::readFile(out), bytesOf(5000));
    EXPECT_EQ(SafeFile::writeFile(out, "new\n", &message), SafeFile::Error::None);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(test::readFile(out), QByteArray("new\n"));
}

// A stamp names the file at a path as it was: a file replaced whole, written in
// place or removed has another.
TEST_F(SafeFileTest, StampsTellAChangedFile)
{
    const QString out = path(QStringLiteral("out.txt"));
    EXPECT_FALSE(SafeFile::stampOf(out).exists);
    EXPECT_EQ(SafeFile::stampOf(out), SafeFile::Stamp{});

    SafeFile::Stamp written;
    ASSERT_EQ(SafeFile::writeFile(out, "one\n", nullptr, &written), SafeFile::Error::None);
    EXPECT_TRUE(written.exists);
    EXPECT_EQ(written.size, 4);
    EXPECT_EQ(SafeFile::stampOf(out), written) << "the stamp of the file written is the file's";
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(SafeFile::stampOf(f), written);
    }

    // Replaced whole with the same bytes at once: another file.
    SafeFile::Stamp again;
    ASSERT_EQ(SafeFile::writeFile(out, "one\n", nullptr, &again), SafeFile::Error::None);
    EXPECT_NE(again, written);
    EXPECT_EQ(SafeFile::stampOf(out), again);

    // Written in place: a new length, or the same length at a later time.
    ASSERT_TRUE(test::writeFile(out, "three\n"));
    const SafeFile::Stamp longer = SafeFile::stampOf(out);
    EXPECT_NE(longer, again);
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QDateTime before = f.fileTime(QFileDevice::FileModificationTime);
        ASSERT_TRUE(f.write("THREE\n") == 6 && f.flush());
        ASSERT_TRUE(f.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime));
    }
    EXPECT_NE(SafeFile::stampOf(out), longer);

    ASSERT_TRUE(QFile::remove(out));
    EXPECT_FALSE(SafeFile::stampOf(out).exists);
    EXPECT_FALSE(SafeFile::Writer(out).stamp().exists);
}

// A commit over the file as it was last seen replaces only that file: another
// writer's file, made in between or at the last moment, stays as it is, and no
// temporary file is left.
TEST_F(SafeFileTest, ACommitOverAnExpectedFileLeavesAnotherWritersFile)
{
    const QString out = path(QStringLiteral("out.txt"));
    SafeFile::Stamp seen;
    ASSERT_EQ(SafeFile::writeFile(out, "mine\n", SafeFile::Stamp{}, nullptr, &seen), SafeFile::Error::None)
        << "no file, none expected";
    EXPECT_EQ(seen, SafeFile::stampOf(out));

    // Another writer between open and commit.
    {
        SafeFile::Writer w(out, 1024);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write(bytesOf(5000)));
        ASSERT_EQ(SafeFile::writeFile(out, "theirs\n"), SafeFile::Error::None);
        EXPECT_FALSE(w.commit(seen));
        EXPECT_EQ(w.error(), SafeFile::Error::Changed);
        EXPECT_FALSE(w.errorString().isEmpty());
        EXPECT_FALSE(w.stamp().exists);
        EXPECT_EQ(test::readFile(out), QByteArray("theirs\n"));
        EXPECT_EQ(fileCount(), 1) << "no temporary file is left";
    }

    // At the last moment, after the new file's data was synced: the file removed, or
    // made where none was expected.
    seen = SafeFile::stampOf(out);
    SafeFile::beforeNextStampCheck([&] { ASSERT_TRUE(QFile::remove(out)); });
    QString why;
    SafeFile::Stamp stamp = seen;
    EXPECT_EQ(SafeFile::writeFile(out, "late\n", seen, &why, &stamp), SafeFile::Error::Changed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(stamp.exists);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(fileCount(), 0);
    SafeFile::beforeNextStampCheck([&] { ASSERT_TRUE(test::writeFile(out, "made\n")); });
    EXPECT_EQ(SafeFile::writeFile(out, "late\n", SafeFile::Stamp{}), SafeFile::Error::Changed);
    EXPECT_EQ(test::readFile(out), QByteArray("made\n"));
    EXPECT_EQ(fileCount(), 1);

    // The seam is used up; the file as expected is replaced.
    seen = SafeFile::stampOf(out);
    EXPECT_EQ(SafeFile::writeFile(out, "new\n", seen, &why, &stamp), SafeFile::Error::None);
    EXPECT_TRUE(why.isEmpty());
    EXPECT_EQ(stamp, SafeFile::stampOf(out));
    EXPECT_EQ(test::readFile(out), QByteArray("new\n"));
    EXPECT_EQ(fileCount(), 1);
}

TEST_F(SafeFileTest, CancelOrAnEarlyEndKeepsTheOldFile)
{
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(test::writeFile(out, "keep me\n"));
    {
        SafeFile::Writer w(out);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write("half"));
        w.cancel();
        EXPECT_FALSE(w.commit());
    }
    {
        SafeFile::Writer w(out);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write("never committed"));
    }
    EXPECT_EQ(test::readFile(out), QByteArray("keep me\n"));
    EXPECT_EQ(fileCount(), 1);
}

TEST_F(SafeFileTest, PlacesThatCannotHoldAFile)
{
    const QString blocker = path(QStringLiteral("plain-file"));
    ASSERT_TRUE(test::writeFile(blocker, "x"));
    QString message;
    EXPECT_EQ(SafeFile::writeFile(blocker + QStringLiteral("/out.txt"), "a", &message), SafeFile::Error::Open);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(SafeFile::writeFile(m_dir->path(), "a"), SafeFile::Error::Open); // a folder
    EXPECT_EQ(test::readFile(blocker), QByteArray("x"));
}

// ---------------------------------------------------------------- protected files

// A protected file (the open database) is never replaced, whatever path leads to it:
// the writer refuses before it makes anything, with the reason given.
TEST_F(SafeFileTest, AProtectedFileIsNeverWrittenOverByAnyPath)
{
    const QString folder = m_dir->path();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("data")));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("prefs")));
    const QString db = folder + QStringLiteral("/data/WorkcardDB.rsd");
    const QByteArray dbBytes("SQLite format 3\0 and the rest", 29);
    ASSERT_TRUE(test::writeFile(db, dbBytes));
    const QString prefs = folder + QStringLiteral("/prefs/");
    ASSERT_TRUE(QFile::link(db, prefs + QStringLiteral("WK_Increment")));
    ASSERT_TRUE(QFile::link(prefs + QStringLiteral("WK_Increment"), prefs + QStringLiteral("WorkcardCustomers")));
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(prefs + QStringLiteral("hard")).constData()),
              0);
    const QString reason = QStringLiteral("This file is the test's database.");
    protect(db, reason);

    const QString paths[] = {
        db,                                            // its own name
        folder + QStringLiteral("/prefs/../data/WorkcardDB.rsd"), // another spelling
        prefs + QStringLiteral("WK_Increment"),        // a symbolic link to it
        prefs + QStringLiteral("WorkcardCustomers"),   // a link to that link
        prefs + QStringLiteral("hard"),                // a hard link: the same inode
    };
    for (const QString& target : paths) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_TRUE(SafeFile::isProtected(target));
        QString why;
        EXPECT_EQ(SafeFile::writeFile(target, "1", &why), SafeFile::Error::Protected);
        EXPECT_EQ(why, reason);
        SafeFile::Writer w(target);
        EXPECT_FALSE(w.open());
        EXPECT_EQ(w.error(), SafeFile::Error::Protected);
        EXPECT_EQ(w.errorString(), reason);
        EXPECT_FALSE(w.write("more"));
        EXPECT_FALSE(w.commit());
    }
    EXPECT_EQ(test::readFile(db), dbBytes);
    EXPECT_TRUE(QFileInfo(prefs + QStringLiteral("WK_Increment")).isSymLink());
    // Nothing was made beside either name: no temporary file.
    EXPECT_EQ(QDir(folder + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"WorkcardDB.rsd"});
    EXPECT_EQ(QDir(prefs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"WK_Increment", "WorkcardCustomers", "hard"}));

    // Other files are written as ever; a copy of the bytes is another file.
    const QString copy = folder + QStringLiteral("/data/copy.rsd");
    ASSERT_TRUE(test::writeFile(copy, dbBytes));
    EXPECT_FALSE(SafeFile::isProtected(copy));
    EXPECT_EQ(SafeFile::writeFile(copy, "new"), SafeFile::Error::None);
    EXPECT_EQ(SafeFile::writeFile(prefs + QStringLiteral("WK_Increment.new"), "new"), SafeFile::Error::None);

    // A file put in the protected one's place later is protected too (another copy of
    // the program made the database anew).
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(test::writeFile(db, dbBytes));
    EXPECT_EQ(SafeFile::writeFile(prefs + QStringLiteral("WK_Increment"), "1"), SafeFile::Error::Protected);
    EXPECT_EQ(test::readFile(db), dbBytes);

    SafeFile::unprotect(db);
    EXPECT_FALSE(SafeFile::isProtected(prefs + QStringLiteral("WK_Increment")));
}

TEST_F(SafeFileTest, AProtectedFileThatMovedStaysProtected)
{
    // The open file keeps its inode when its name changes: that file stays protected.
    const QString db = path(QStringLiteral("db.rsd"));
    ASSERT_TRUE(test::writeFile(db, "db"));
    protect(db, QStringLiteral("no"));
    ASSERT_TRUE(QFile::rename(db, path(QStringLiteral("moved.rsd"))));
    EXPECT_EQ(SafeFile::writeFile(path(QStringLiteral("moved.rsd")), "x"), SafeFile::Error::Protected);
    EXPECT_EQ(test::readFile(path(QStringLiteral("moved.rsd"))), QByteArray("db"));
    // Nothing at the registered name: nothing more is refused there.
    EXPECT_EQ(SafeFile::writeFile(db, "x"), SafeFile::Error::None);
}

// A target that is a link to an ordinary file updates the file it leads to: the link
// stays a link, the new file takes the old one's place in that file's folder, and no
// temporary file is left in either folder. The old file's permissions are kept.
TEST_F(SafeFileTest, ALinkToAnOrdinaryFileUpdatesTheFileItLeadsTo)
{
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("prefs")));
    const QString real = path(QStringLiteral("real/customers.txt"));
    const QString link = path(QStringLiteral("prefs/WorkcardCustomers"));
    ASSERT_TRUE(test::writeFile(real, "old\n"));
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // A relative link, through a second link.
    ASSERT_TRUE(QFile::link(QStringLiteral("../real/customers.txt"), path(QStringLiteral("prefs/middle"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("middle"), link));

    SafeFile::Stamp stamp;
    ASSERT_EQ(SafeFile::writeFile(link, "new\n", nullptr, &stamp), SafeFile::Error::None);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("prefs/middle"))).isSymLink());
    EXPECT_EQ(test::readFile(real), QByteArray("new\n"));
    EXPECT_EQ(stamp, SafeFile::stampOf(real));
    // (The owner's rights and the others', without Qt's "current user" bits.)
    const QFile::Permissions ownerGroupOther = QFile::Permissions::fromInt(0xF0FF);
    EXPECT_EQ(QFile::permissions(real) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(path(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"customers.txt"});
    EXPECT_EQ(QDir(path(QStringLiteral("prefs"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                            QDir::Name),
              (QStringList{"WorkcardCustomers", "middle"}));

    // Over the file as it was seen through the link.
    ASSERT_EQ(SafeFile::writeFile(link, "newer\n", SafeFile::stampOf(link)), SafeFile::Error::None);
    EXPECT_EQ(test::readFile(real), QByteArray("newer\n"));

    // A dangling link makes the file it names.
    ASSERT_TRUE(QFile::remove(real));
    ASSERT_EQ(SafeFile::writeFile(link, "made\n"), SafeFile::Error::None);
    EXPECT_EQ(test::readFile(real), QByteArray("made\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A loop of links is no place for a file.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop2"), path(QStringLiteral("prefs/loop1"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop1"), path(QStringLiteral("prefs/loop2"))));
    EXPECT_EQ(SafeFile::writeFile(path(QStringLiteral("prefs/loop1")), "x"), SafeFile::Error::Open);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("prefs/loop1"))).isSymLink());
}

namespace {

// Makes `link` a symbolic link to `to` in one step, as a sync tool or another program
// swapping the name would: whatever was at `link` is replaced at once.
bool swapInLink(const QString& to, const QString& link)
{
    const QByteArray staging = QFile::encodeName(link + QStringLiteral(".swap-link"));
    ::unlink(staging.constData());
    return ::symlink(QFile::encodeName(to).constData(), staging.constData()) == 0
        && ::rename(staging.constData(), QFile::encodeName(link).constData()) == 0;
}

// The same with a plain file holding `bytes`.
bool swapInFile(const QString& file, const QByteArray& bytes)
{
    const QByteArray staging = QFile::encodeName(file + QStringLiteral(".swap-file"));
    const int fd = ::open(staging.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written && ::rename(staging.constData(), QFile::encodeName(file).constData()) == 0;
}

} // namespace

// The writer decides once where the new file goes: a link to the protected file that
// takes the target's name after that decision (between the check and the write, or
// the rename) is replaced like any other file, and the protected file stays as it was.
TEST_F(SafeFileTest, ALinkSwappedInAfterTheCheckNeverReachesAProtectedFile)
{
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("prefs")));
    const QString db = path(QStringLiteral("data/WorkcardDB.rsd"));
    const QByteArray dbBytes("SQLite format 3\0 the tickets", 28);
    ASSERT_TRUE(test::writeFile(db, dbBytes));
    protect(db, QStringLiteral("the database"));
    const QString other = path(QStringLiteral("other.txt"));

    struct Case {
        const char* name;
        bool targetIsLink; // the target leads to `other` through a link at first
        bool inChunks;     // a Writer fed in small chunks rather than writeFile()
    };
    for (const Case c : {Case{"plain file, whole", false, false}, Case{"plain file, in chunks", false, true},
                         Case{"link, whole", true, false}, Case{"link, in chunks", true, true}}) {
        SCOPED_TRACE(c.name);
        const QString target = path(QStringLiteral("prefs/WK_Increment"));
        QFile::remove(target);
        ASSERT_TRUE(test::writeFile(other, "other\n"));
        if (c.targetIsLink) {
            ASSERT_TRUE(QFile::link(other, target));
        } else {
            ASSERT_TRUE(test::writeFile(target, "7"));
        }
        bool swapped = false;
        SafeFile::afterNextTargetCheck([&] { swapped = swapInLink(db, target); });

        const QByteArray content = bytesOf(3000);
        if (c.inChunks) {
            SafeFile::Writer w(target, 100);
            ASSERT_TRUE(w.open()) << w.errorString().toStdString();
            for (int i = 0; i < content.size(); i += 7)
                ASSERT_TRUE(w.write(QByteArrayView(content).sliced(i, qMin<qsizetype>(7, content.size() - i))));
            EXPECT_TRUE(w.commit()) << w.errorString().toStdString();
        } else {
            EXPECT_EQ(SafeFile::writeFile(target, content), SafeFile::Error::None);
        }
        ASSERT_TRUE(swapped);
        EXPECT_EQ(test::readFile(db), dbBytes);
        EXPECT_TRUE(SafeFile::isProtected(db));
        if (c.targetIsLink) {
            // The file the target led to when the writer looked got the bytes; the
            // link swapped in meanwhile is left alone.
            EXPECT_EQ(test::readFile(other), content);
            EXPECT_TRUE(QFileInfo(target).isSymLink());
        } else {
            // The link swapped in was replaced by the new file.
            EXPECT_FALSE(QFileInfo(target).isSymLink());
            EXPECT_EQ(test::readFile(target), content);
        }
        EXPECT_EQ(QDir(path(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"WorkcardDB.rsd"});
    }
}

// The same race for real: another thread swaps the target's name between a plain
// file and a link to the protected file while the writer writes again and again. Each
// write either refuses (it saw the link) or replaces whatever has the name; the
// protected file never changes.
TEST_F(SafeFileTest, ALinkSwappedBackAndForthNeverLetsAWriteReachAProtectedFile)
{
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("prefs")));
    const QString db = path(QStringLiteral("data/WorkcardDB.rsd"));
    const QByteArray dbBytes("SQLite format 3\0 the tickets", 28);
    ASSERT_TRUE(test::writeFile(db, dbBytes));
    const SafeFile::Stamp dbStamp = SafeFile::stampOf(db);
    protect(db, QStringLiteral("the database"));
    const QString target = path(QStringLiteral("prefs/WorkcardEmailSettings"));
    ASSERT_TRUE(test::writeFile(target, "s,u,,f,0,0,0,30"));

    // Each write starts with a plain file at the name; once the writer has begun, the
    // swapper swaps the link in, at a different moment of each write (from its very
    // start to some tens of microseconds into it), then puts the file back.
    std::atomic<bool> stop{false};
    std::atomic<int> begun{0};
    std::atomic<int> ready{0}; // the write the file was put back for
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        for (int round = 1; !stop.load(); ++round) {
            while (!swapInFile(target, "s,u,,f,0,0,0,30") && !stop.load()) {
            }
            ready.store(round);
            while (!stop.load() && begun.load() < round)
                std::this_thread::yield();
            // A pause of varying length, so that the swap falls at every moment of a write.
            for (int spin = 0; spin < (round % 128) * 150; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
            if (swapInLink(db, target))
                swaps.fetch_add(1);
        }
    });
    int written = 0, refused = 0, other = 0;
    for (int i = 1; i <= 300; ++i) {
        while (ready.load() < i)
            std::this_thread::yield();
        begun.store(i);
        switch (SafeFile::writeFile(target, QByteArray::number(i))) {
        case SafeFile::Error::None:
            ++written;
            break;
        case SafeFile::Error::Protected:
            ++refused;
            break;
        default:
            ++other;
            break;
        }
        if (SafeFile::stampOf(db) != dbStamp)
            break; // the protected file was replaced: no need to go on
    }
    stop.store(true);
    swapper.join();

    EXPECT_EQ(SafeFile::stampOf(db), dbStamp) << "written " << written << ", refused " << refused;
    EXPECT_EQ(test::readFile(db), dbBytes);
    EXPECT_EQ(other, 0);
    EXPECT_GT(swaps.load(), 0);
    EXPECT_EQ(QDir(path(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"WorkcardDB.rsd"});
}

// The database keeps part of itself in companion files beside it (its rollback
// journal, or its write-ahead log and shared memory): a write that leads to one of
// them is refused like one that leads to the database, whether or not the companion
// exists at the moment, and nothing is made or changed.
TEST_F(SafeFileTest, TheProtectedFilesCompanionsAreProtectedToo)
{
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("prefs")));
    const QString db = path(QStringLiteral("data/WorkcardDB.rsd"));
    const QByteArray dbBytes("SQLite format 3\0 the tickets", 28);
    ASSERT_TRUE(test::writeFile(db, dbBytes));
    const QString reason = QStringLiteral("This file is the test's database.");
    protect(db, reason);
    const QString prefs = path(QStringLiteral("prefs/"));

    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        for (const bool exists : {true, false}) {
            const QString companion = db + QLatin1String(suffix);
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(companion, exists ? "there" : "not there").toStdString());
            const QByteArray companionBytes = QByteArray("companion ") + suffix;
            QFile::remove(companion);
            if (exists) {
                ASSERT_TRUE(test::writeFile(companion, companionBytes));
            }
            const QString link = prefs + QStringLiteral("WorkcardEmailSettings");
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(companion, link));

            for (const QString& target : {link, companion}) {
                QString why;
                EXPECT_TRUE(SafeFile::isProtected(target, &why)) << target.toStdString();
                EXPECT_EQ(why, reason);
                why.clear();
                EXPECT_EQ(SafeFile::writeFile(target, "s,u,,f,0,0,0,30", &why), SafeFile::Error::Protected);
                EXPECT_EQ(why, reason);
                SafeFile::Writer w(target);
                EXPECT_FALSE(w.open());
                EXPECT_EQ(w.error(), SafeFile::Error::Protected);
            }
            if (exists) {
                EXPECT_EQ(test::readFile(companion), companionBytes);
                // A file opened through the link is the companion itself.
                QFile opened(link);
                ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
                QString why;
                EXPECT_TRUE(SafeFile::isProtected(SafeFile::stampOf(opened), &why));
                EXPECT_EQ(why, reason);
            } else {
                EXPECT_FALSE(QFileInfo::exists(companion));
            }
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            QStringList expected{"WorkcardDB.rsd"};
            if (exists)
                expected.append(QFileInfo(companion).fileName());
            EXPECT_EQ(QDir(path(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                                   QDir::Name),
                      expected);
            QFile::remove(companion);
        }
    }
    EXPECT_EQ(test::readFile(db), dbBytes);

    // Names that only look alike are other files.
    for (const QString& name : {path(QStringLiteral("data/WorkcardDB.rsd-journal2")),
                                path(QStringLiteral("data/WorkcardDB.rs-journal")),
                                path(QStringLiteral("data/other.rsd-journal")),
                                path(QStringLiteral("prefs/WorkcardDB.rsd-journal")),
                                path(QStringLiteral("prefs/WorkcardDB.rsd"))}) {
        EXPECT_FALSE(SafeFile::isProtected(name)) << name.toStdString();
        EXPECT_EQ(SafeFile::writeFile(name, "x"), SafeFile::Error::None) << name.toStdString();
    }
    SafeFile::unprotect(db);
    EXPECT_FALSE(SafeFile::isProtected(db + QStringLiteral("-journal")));
}

// ---------------------------------------------------------------- leftovers


TEST(SafeFileLeftovers, TheWritersTemporaryNamesExactly)
{
    const QString target = QStringLiteral("WK_Increment");
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"WK_Increment.workcard-tmp-0123abcd", true},
        {"WK_Increment.workcard-tmp-ffffffff", true},
        {"WK_Increment.workcard-tmp-00000000", true},
        // Names a user gives a copy, Qt's own temporary names among them.
        {"WK_Increment.backup", false},
        {"WK_Increment.before", false},
        {"WK_Increment.AbCdEf", false},
        {"WK_Increment.bak", false},
        {"WK_Increment", false},
        // Near misses.
        {"WK_Increment.workcard-tmp-0123abc", false},
        {"WK_Increment.workcard-tmp-0123abcde", false},
        {"WK_Increment.workcard-tmp-0123ABCD", false},
        {"WK_Increment.workcard-tmp-0123abcg", false},
        {"WK_Increment.workcard-tmp-", false},
        {"WK_Increment.workcard-tmp-0123abcd.bak", false},
        {"WK_Increment.Workcard-tmp-0123abcd", false},
        {"WK_Increment-workcard-tmp-0123abcd", false},
        {"xWK_Increment.workcard-tmp-0123abcd", false},
        {"wk_increment.workcard-tmp-0123abcd", false},
        {"Other.workcard-tmp-0123abcd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFile::isLeftoverName(QString::fromUtf8(c.name), target), c.leftover) << c.name;
}

// The name of the writer's temporary file while it writes: one new file beside the
// target.
static QString temporaryNameWhileWriting(const QString& target)
{
    const QDir folder = QFileInfo(target).absoluteDir();
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    SafeFile::Writer w(target);
    if (!w.open())
        return QString();
    QStringList now = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : before)
        now.removeOne(name);
    return now.size() == 1 ? now.first() : QString();
}

TEST_F(SafeFileTest, OldLeftoversBesideTheFileAreRemovedAndNothingElse)
{
    const QString target = path(QStringLiteral("WK_Increment"));
    ASSERT_TRUE(test::writeFile(target, "7"));
    ASSERT_TRUE(test::setChangedAgo(target, 3600));

    // The writer's own temporary names are the ones removed, and each writer has one
    // of its own.
    const QString real = temporaryNameWhileWriting(target);
    ASSERT_TRUE(SafeFile::isLeftoverName(real, QStringLiteral("WK_Increment"))) << real.toStdString();
    EXPECT_NE(temporaryNameWhileWriting(target), real);
    EXPECT_EQ(fileCount(), 1) << "the writers left nothing";

    const auto make = [&](const QString& name, qint64 age) {
        const QString p = path(name);
        EXPECT_TRUE(test::writeFile(p, name.toUtf8()));
        EXPECT_TRUE(test::setChangedAgo(p, age));
        return p;
    };
    const QString killed = make(real, 120);
    const QString oldOne = make(QStringLiteral("WK_Increment.workcard-tmp-0123abcd"), 61);
    const QString kept[] = {
        make(QStringLiteral("WK_Increment.workcard-tmp-4567cdef"), 30), // maybe another copy's write under way
        // A user's own copies, however old: the backup reminder asks for them.
        make(QStringLiteral("WK_Increment.backup"), 86400),
        make(QStringLiteral("WK_Increment.before"), 86400),
        make(QStringLiteral("WK_Increment.AbCdEf"), 86400),
        make(QStringLiteral("WK_Increment.bak"), 3600),
        make(QStringLiteral("WK_Increment.workcard-tmp-0123abcd.bak"), 3600),
        make(QStringLiteral("Other.workcard-tmp-0123abcd"), 3600), // another file's
    };

    // Old entries of the form that are no plain file: a folder and links, one of them
    // to a plain file outside the folder, are neither removed nor followed.
    auto outside = test::freshDir();
    const QString outsideFile = outside->path() + QStringLiteral("/WK_Increment.workcard-tmp-99999999");
    ASSERT_TRUE(test::writeFile(outsideFile, "outside"));
    ASSERT_TRUE(test::setChangedAgo(outsideFile, 3600));
    const QString folderLeft = path(QStringLiteral("WK_Increment.workcard-tmp-00000001"));
    ASSERT_TRUE(QDir().mkpath(folderLeft + QStringLiteral("/inside")));
    ASSERT_TRUE(test::writeFile(folderLeft + QStringLiteral("/WK_Increment.workcard-tmp-0123abcd"), "in a folder"));
    ASSERT_TRUE(test::setChangedAgo(folderLeft, 3600));
    const QString linkOut = path(QStringLiteral("WK_Increment.workcard-tmp-00000002"));
    ASSERT_TRUE(QFile::link(outsideFile, linkOut));
    ASSERT_TRUE(test::setChangedAgo(linkOut, 3600));
    const QString linkToFolder = path(QStringLiteral("WK_Increment.workcard-tmp-00000003"));
    ASSERT_TRUE(QFile::link(outside->path(), linkToFolder));
    ASSERT_TRUE(test::setChangedAgo(linkToFolder, 3600));

    EXPECT_EQ(SafeFile::removeLeftovers(target), 2);

    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(oldOne));
    for (const QString& p : kept)
        EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
    EXPECT_EQ(test::readFile(target), QByteArray("7"));
    EXPECT_TRUE(QFileInfo(folderLeft + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(test::readFile(folderLeft + QStringLiteral("/WK_Increment.workcard-tmp-0123abcd")),
              QByteArray("in a folder"));
    EXPECT_TRUE(QFileInfo(linkOut).isSymLink());
    EXPECT_EQ(test::readFile(outsideFile), QByteArray("outside"));
    EXPECT_TRUE(QFileInfo(linkToFolder).isSymLink());
    EXPECT_TRUE(QFileInfo(outside->path()).isDir());

    // Nothing left to remove; nothing at all beside a file in a missing folder.
    EXPECT_EQ(SafeFile::removeLeftovers(target), 0);
    EXPECT_EQ(SafeFile::removeLeftovers(path(QStringLiteral("no/such/WK_Increment"))), 0);
}

// A target that is a link gets its temporary file beside the file it leads to: that
// is where a killed write leaves it, and where it is removed.
TEST_F(SafeFileTest, LeftoversBesideTheFileALinkLeadsToAreRemovedToo)
{
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("prefs")));
    const QString real = path(QStringLiteral("real/customers.txt"));
    const QString link = path(QStringLiteral("prefs/WorkcardCustomers"));
    ASSERT_TRUE(test::writeFile(real, "a\n"));
    ASSERT_TRUE(QFile::link(real, link));

    const QString name = temporaryNameWhileWriting(real);
    ASSERT_TRUE(SafeFile::isLeftoverName(name, QStringLiteral("customers.txt"))) << name.toStdString();
    const QString killed = path(QStringLiteral("real/") + name);
    const QString copy = path(QStringLiteral("real/customers.txt.backup"));
    for (const QString& p : {killed, copy}) {
        ASSERT_TRUE(test::writeFile(p, "x"));
        ASSERT_TRUE(test::setChangedAgo(p, 3600));
    }
    EXPECT_EQ(SafeFile::removeLeftovers(QStringList{link}), 1);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(test::readFile(real), QByteArray("a\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// ---------------------------------------------------------------- reading lines

TEST(SafeFileLineReader, LinesAcrossChunkBoundaries)
{
    const QByteArray bytes = "\xEF\xBB\xBF" "one\r\ntwo\rthree\n\nfour\r\r\nfive";
    const QList<QByteArray> expected = {"one", "two", "three", "", "four", "", "five"};
    for (qsizetype chunk : {1, 2, 3, 4, 5, 7, 64}) {
        QBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        SafeFile::LineReader reader(buffer, chunk);
        QList<QByteArray> got;
        QByteArray line;
        while (reader.readLine(line))
            got << line;
        EXPECT_FALSE(reader.failed());
        EXPECT_EQ(got, expected) << "chunk " << chunk;
    }
}

TEST(SafeFileLineReader, EachLineDecodedOnItsOwn)
{
    const QByteArray bytes = "\xEF\xBB\xBF" "M\xC3\xBCller\r\nM\xFCller\rS\xF8n \xC3\xA9\n\xE6\x9D\xB1\xE4\xBA\xAC\n\nend";
    const QStringList expected = {QStringLiteral("Müller"), QStringLiteral("Müller"), QStringLiteral("Søn Ã©"),
                                  QStringLiteral("東京"), QString(), QStringLiteral("end")};
    for (qsizetype chunk : {1, 3, 64}) {
        QBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        SafeFile::LineReader reader(buffer, chunk);
        QStringList got;
        QString line;
        while (reader.readLine(line))
            got << line;
        EXPECT_EQ(got, expected) << "chunk " << chunk;
    }
    QByteArray latin = "na\xEFve";
    SafeFile::makeUtf8(latin);
    EXPECT_EQ(latin, QByteArray("na\xC3\xAFve"));
    QByteArray utf8 = "na\xC3\xAFve";
    SafeFile::makeUtf8(utf8);
    EXPECT_EQ(utf8, QByteArray("na\xC3\xAFve"));
}

TEST(SafeFileLineReader, ReadFailures)
{
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes += "line " + QByteArray::number(i) + "\n";
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    SafeFile::failNextReadAfter(bytes.size() / 2);
    SafeFile::LineReader reader(buffer, 64);
    QByteArray line;
    int lines = 0;
    while (reader.readLine(line))
        ++lines;
    EXPECT_TRUE(reader.failed());
    EXPECT_LT(lines, 100);
    EXPECT_FALSE(reader.readLine(line));

    // A device that fails its first read.
    QFile mem(QStringLiteral("/proc/self/mem"));
    ASSERT_TRUE(mem.open(QIODevice::ReadOnly));
    SafeFile::LineReader memReader(mem);
    EXPECT_FALSE(memReader.readLine(line));
    EXPECT_TRUE(memReader.failed());
}

TEST_F(SafeFileTest, ReadLinesOfAFile)
{
    const QString in = path(QStringLiteral("in.txt"));
    ASSERT_TRUE(test::writeFile(in, "\xEF\xBB\xBF" "one\r\ntwo\rCaf\xE9\n\nZo\xC3\xAB"));
    QStringList lines;
    EXPECT_EQ(SafeFile::readLines(in, lines), SafeFile::Error::None);
    EXPECT_EQ(lines, (QStringList{"one", "two", QStringLiteral("Café"), "", QStringLiteral("Zoë")}));

    ASSERT_TRUE(test::writeFile(in, ""));
    EXPECT_EQ(SafeFile::readLines(in, lines), SafeFile::Error::None);
    EXPECT_TRUE(lines.isEmpty());

    // Missing, a folder, a failed read: no lines, whatever was there before.
    lines = QStringList{QStringLiteral("stale")};
    EXPECT_EQ(SafeFile::readLines(path(QStringLiteral("nothing")), lines), SafeFile::Error::Open);
    EXPECT_TRUE(lines.isEmpty());
    lines = QStringList{QStringLiteral("stale")};
    EXPECT_EQ(SafeFile::readLines(m_dir->path(), lines), SafeFile::Error::Open);
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_TRUE(test::writeFile(in, "a\nb\nc\n"));
    SafeFile::failNextReadAfter(2);
    EXPECT_EQ(SafeFile::readLines(in, lines), SafeFile::Error::Read);
    EXPECT_TRUE(lines.isEmpty());
}

// Reading tells "no file" from "a file that can't be read".
TEST_F(SafeFileTest, OpenToReadTellsMissingFromUnreadable)
{
    const QString in = path(QStringLiteral("in.txt"));
    ASSERT_TRUE(test::writeFile(in, "x"));
    const QString plain = path(QStringLiteral("plain"));
    ASSERT_TRUE(test::writeFile(plain, "x"));
    struct Case {
        const char* name;
        QString path;
        SafeFile::Error error;
    };
    const Case cases[] = {
        {"a file", in, SafeFile::Error::None},
        {"nothing there", path(QStringLiteral("nothing")), SafeFile::Error::Missing},
        {"in a missing folder", path(QStringLiteral("no/such/file")), SafeFile::Error::Missing},
        {"under a plain file", plain + QStringLiteral("/in.txt"), SafeFile::Error::Missing},
        {"a folder", m_dir->path(), SafeFile::Error::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(c.path);
        QString why = QStringLiteral("stale");
        EXPECT_EQ(SafeFile::openToRead(file, &why), c.error);
        EXPECT_EQ(file.isOpen(), c.error == SafeFile::Error::None);
        EXPECT_EQ(why.isEmpty(), c.error == SafeFile::Error::None) << why.toStdString();
    }
}

TEST(SafeFileUtf8Check, ValidAndInvalidSequences)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii text, longer than eight bytes", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC euro", true},
        {"\xF0\x9F\x98\x80 smile", true},
        {"\xF4\x8F\xBF\xBF", true},        // U+10FFFF
        {"\xEF\xBB\xBF" "bom", true},
        {"M\xFCller", false},              // Latin-1
        {"\xC0\xAF", false},               // overlong
        {"\xE0\x80\xAF", false},           // overlong
        {"\xED\xA0\x80", false},           // surrogate
        {"\xF4\x90\x80\x80", false},       // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"abc\xC3", false},                // cut short at the end
        {"\xE2\x82 x", false},
        {"\x80", false},                   // stray continuation
        {"twelve bytes\xE9", false},       // after a run of ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeFile::isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
        EXPECT_EQ(SafeFile::decodeLine(c.bytes),
                  c.valid ? QString::fromUtf8(c.bytes) : QString::fromLatin1(c.bytes))
            << c.bytes.toHex().constData();
    }
}
