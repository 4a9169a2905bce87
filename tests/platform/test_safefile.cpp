// Whole files written atomically, and text read line by line.
#include "platform/SafeFile.h"

#include "FileSizeLimit.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>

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
    }
    QString path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
    int fileCount() const { return int(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size()); }

    std::unique_ptr<QTemporaryDir> m_dir;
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
    SafeFile::protect(db, reason);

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
    SafeFile::protect(db, QStringLiteral("no"));
    ASSERT_TRUE(QFile::rename(db, path(QStringLiteral("moved.rsd"))));
    EXPECT_EQ(SafeFile::writeFile(path(QStringLiteral("moved.rsd")), "x"), SafeFile::Error::Protected);
    EXPECT_EQ(test::readFile(path(QStringLiteral("moved.rsd"))), QByteArray("db"));
    // Nothing at the registered name: nothing more is refused there.
    EXPECT_EQ(SafeFile::writeFile(db, "x"), SafeFile::Error::None);
    SafeFile::unprotect(db);
}

// ---------------------------------------------------------------- leftovers


TEST(SafeFileLeftovers, TheWritersTemporaryNamesExactly)
{
    const QString target = QStringLiteral("WK_Increment");
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"WK_Increment.AbCdEf", true},  {"WK_Increment.zzzzzz", true},   {"WK_Increment.QWERTY", true},
        {"WK_Increment", false},        {"WK_Increment.AbCdE", false},   {"WK_Increment.AbCdEfG", false},
        {"WK_Increment.AbC1Ef", false}, {"WK_Increment.Ab-dEf", false},  {"WK_Increment-AbCdEf", false},
        {"WK_Increment.AbCdEf.bak", false}, {"xWK_Increment.AbCdEf", false}, {"wk_increment.AbCdEf", false},
        {"WK_Increment.AbCdé1", false}, {"WK_Increment..AbCdE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFile::isLeftoverName(QString::fromUtf8(c.name), target), c.leftover) << c.name;
}

TEST_F(SafeFileTest, OldLeftoversBesideTheFileAreRemovedAndNothingElse)
{
    const QString target = path(QStringLiteral("WK_Increment"));
    ASSERT_TRUE(test::writeFile(target, "7"));
    ASSERT_TRUE(test::setChangedAgo(target, 3600));

    // A real leftover: Qt's own temporary file beside the target, named as QSaveFile
    // names its temporary file, left behind.
    QString real;
    {
        QTemporaryFile tmp(target);
        tmp.setAutoRemove(false);
        ASSERT_TRUE(tmp.open());
        real = tmp.fileName();
    }
    ASSERT_TRUE(SafeFile::isLeftoverName(QFileInfo(real).fileName(), QStringLiteral("WK_Increment")));
    ASSERT_TRUE(test::setChangedAgo(real, 120));

    const auto make = [&](const char* name, qint64 age) {
        const QString p = path(QString::fromLatin1(name));
        EXPECT_TRUE(test::writeFile(p, name));
        EXPECT_TRUE(test::setChangedAgo(p, age));
        return p;
    };
    const QString oldOne = make("WK_Increment.AbCdEf", 61);
    const QString young = make("WK_Increment.GhIjKl", 30); // maybe another copy's write under way
    const QString kept[] = {
        young,
        make("WK_Increment.AbC1Ef", 3600),     // a digit: not the writer's
        make("WK_Increment.AbCdEfG", 3600),    // seven letters
        make("WK_Increment.bak", 3600),        // three
        make("WK_Increment.AbCdEf.bak", 3600), // something after it
        make("Other.AbCdEf", 3600),            // another file's
    };

    // Old entries of the pattern that are no plain file: a folder and links, one of
    // them to a plain file outside the folder, are neither removed nor followed.
    auto outside = test::freshDir();
    const QString outsideFile = outside->path() + QStringLiteral("/WK_Increment.Outsde");
    ASSERT_TRUE(test::writeFile(outsideFile, "outside"));
    ASSERT_TRUE(test::setChangedAgo(outsideFile, 3600));
    const QString folderLeft = path(QStringLiteral("WK_Increment.Folder"));
    ASSERT_TRUE(QDir().mkpath(folderLeft + QStringLiteral("/inside")));
    ASSERT_TRUE(test::writeFile(folderLeft + QStringLiteral("/WK_Increment.AbCdEf"), "in a folder"));
    ASSERT_TRUE(test::setChangedAgo(folderLeft, 3600));
    const QString linkOut = path(QStringLiteral("WK_Increment.LinkOu"));
    ASSERT_TRUE(QFile::link(outsideFile, linkOut));
    ASSERT_TRUE(test::setChangedAgo(linkOut, 3600));
    const QString linkToFolder = path(QStringLiteral("WK_Increment.LinkDr"));
    ASSERT_TRUE(QFile::link(outside->path(), linkToFolder));
    ASSERT_TRUE(test::setChangedAgo(linkToFolder, 3600));

    EXPECT_EQ(SafeFile::removeLeftovers(target), 2);

    EXPECT_FALSE(QFileInfo::exists(real));
    EXPECT_FALSE(QFileInfo::exists(oldOne));
    for (const QString& p : kept)
        EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
    EXPECT_EQ(test::readFile(target), QByteArray("7"));
    EXPECT_TRUE(QFileInfo(folderLeft + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(test::readFile(folderLeft + QStringLiteral("/WK_Increment.AbCdEf")), QByteArray("in a folder"));
    EXPECT_TRUE(QFileInfo(linkOut).isSymLink());
    EXPECT_EQ(test::readFile(outsideFile), QByteArray("outside"));
    EXPECT_TRUE(QFileInfo(linkToFolder).isSymLink());
    EXPECT_TRUE(QFileInfo(outside->path()).isDir());

    // Nothing left to remove; nothing at all beside a file in a missing folder.
    EXPECT_EQ(SafeFile::removeLeftovers(target), 0);
    EXPECT_EQ(SafeFile::removeLeftovers(path(QStringLiteral("no/such/WK_Increment"))), 0);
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
