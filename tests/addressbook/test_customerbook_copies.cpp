// Two running copies of the program saving one address book: this test program, run
// again, is the other copy. Saves started at the same instant lose no customer added or
// deleted by either, and the lock of a copy that was killed holds up nobody.
#include "TestEnv.h"

#include "addressbook/CustomerBook.h"
#include "addressbook/CustomerFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace wc::test {
namespace {

// ---------------------------------------------------------------- the other copy

constexpr const char* kCopyVariable = "WORKCARD_TEST_ADDRESS_BOOK_COPY";

CustomerContact customer(const QString& company) { return CustomerContact::fromList({company, QStringLiteral("Ann")}); }

// The other copy: a book over the file at `path`, read once as a window reads it,
// then driven line by line from standard input, each answer a line on standard output:
//   +NAME   adds a customer NAME          -NAME  deletes the first customer NAME
//   save    saves as the window's OK does; answers "saved N" (CustomerBook::Saved::Result)
//   hold    takes the save lock, answers "held" and keeps it until killed
int runCopy(const QString& path)
{
    CustomerBook book(path);
    book.reload();
    std::puts("ready");
    std::fflush(stdout);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        const QString line = QString::fromUtf8(buffer).trimmed();
        if (line.startsWith(QLatin1Char('+'))) {
            book.changes().append(customer(line.mid(1)));
        } else if (line.startsWith(QLatin1Char('-'))) {
            const QList<CustomerContact> rows = book.changes().rows();
            for (int row = 0; row < rows.size(); ++row) {
                if (rows.at(row).Company == line.mid(1)) {
                    book.changes().remove(row);
                    break;
                }
            }
        } else if (line == QLatin1String("save")) {
            std::printf("saved %d\n", int(book.save().result));
            std::fflush(stdout);
        } else if (line == QLatin1String("hold")) {
            QLockFile lock(CustomerFile::lockPath(path));
            if (!lock.tryLock(0))
                return 2;
            std::puts("held");
            std::fflush(stdout);
            while (std::fgets(buffer, sizeof buffer, stdin)) {
            }
            return 0;
        }
    }
    return 0;
}

// Run as the other copy, this program does that and nothing else: decided before
// main(), so none of the test program's own set-up runs.
[[maybe_unused]] const bool kIsOtherCopy = [] {
    const QByteArray path = qgetenv(kCopyVariable);
    if (path.isEmpty())
        return false;
    const int code = runCopy(QString::fromLocal8Bit(path));
    std::fflush(stdout);
    std::_Exit(code);
}();

// The other copy, started over the address book at `path`.
class OtherCopy {
public:
    explicit OtherCopy(const QString& path)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kCopyVariable), path);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList{});
    }
    ~OtherCopy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(60000);
        }
    }
    void send(const QByteArray& lines) { m_process.write(lines); }
    bool flush() { return m_process.bytesToWrite() == 0 || m_process.waitForBytesWritten(60000); }
    // Its next answer; empty when it gave none within a minute.
    QByteArray answer()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return {};
        }
        return m_process.readLine().trimmed();
    }
    // Kills it at once, as a crash or kill -9 would.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(60000);
    }
    // Tells it the input is over and waits for it to end; its exit code.
    int finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
};

// ---------------------------------------------------------------- the tests

// Each round, both copies add a customer of their own (and every third round delete
// one they added two rounds before) and are told to save at the same instant, so
// their saves fall together. At the end every customer whose save succeeded is in the
// file, and every one whose deletion was saved is gone. The file's folder does not
// exist at first: the first saves make it.
TEST(TwoCopiesOfTheProgram, SavingAtTheSameInstantLoseNothing)
{
    constexpr int kRounds = 80;
    const std::unique_ptr<QTemporaryDir> dir = freshDir();
    const QString path = CustomerFile::path(dir->filePath(QStringLiteral("Workcard")));
    OtherCopy copies[2] = {OtherCopy(path), OtherCopy(path)};
    for (OtherCopy& copy : copies)
        ASSERT_EQ(copy.answer(), "ready");

    QSet<QString> kept;    // added by a save that succeeded, and not deleted since
    QSet<QString> deleted; // deleted by a save that succeeded
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
        QStringList added[2], removed[2];
        for (int c = 0; c < 2; ++c) {
            added[c] << QStringLiteral("Copy%1 round %2").arg(c).arg(round);
            if (round >= 2 && round % 3 == 2)
                removed[c] << QStringLiteral("Copy%1 round %2").arg(c).arg(round - 2);
            QByteArray lines;
            for (const QString& name : added[c])
                lines += "+" + name.toUtf8() + "\n";
            for (const QString& name : removed[c])
                lines += "-" + name.toUtf8() + "\n";
            copies[c].send(lines);
            ASSERT_TRUE(copies[c].flush());
        }
        // Told together: each saves as soon as it reads its line.
        for (OtherCopy& copy : copies)
            copy.send("save\n");
        for (OtherCopy& copy : copies)
            ASSERT_TRUE(copy.flush());
        for (int c = 0; c < 2; ++c) {
            const QByteArray answer = copies[c].answer();
            ASSERT_TRUE(answer.startsWith("saved ")) << "round " << round << ": " << answer.constData();
            if (answer.mid(6).toInt() != int(CustomerBook::Saved::Result::Written)) {
                ++failed;
                continue;
            }
            for (const QString& name : removed[c]) {
                kept.remove(name);
                deleted.insert(name);
            }
            for (const QString& name : added[c])
                kept.insert(name);
        }
    }
    for (OtherCopy& copy : copies)
        EXPECT_EQ(copy.finish(), 0);
    EXPECT_EQ(failed, 0) << "a save waits for the other copy's to end";

    QSet<QString> inFile;
    for (const CustomerContact& c : CustomerFile::read(path))
        inFile.insert(c.Company);
    QStringList lost, back;
    for (const QString& name : kept) {
        if (!inFile.contains(name))
            lost << name;
    }
    for (const QString& name : deleted) {
        if (inFile.contains(name))
            back << name;
    }
    lost.sort();
    back.sort();
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " added and lost: " << lost.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(back.isEmpty()) << back.size() << " deleted and back: "
                                << back.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(inFile.size(), kept.size());
    EXPECT_FALSE(QFile::exists(CustomerFile::lockPath(path)));
}

// A copy killed while it held the lock leaves the lock file behind; the next save
// takes it over and writes.
TEST(TwoCopiesOfTheProgram, TheLockOfAKilledCopyIsTakenOver)
{
    const std::unique_ptr<QTemporaryDir> dir = freshDir();
    const QString path = CustomerFile::path(dir->path());
    ASSERT_TRUE(CustomerFile::write(path, {customer(QStringLiteral("A"))}));
    {
        OtherCopy copy(path);
        ASSERT_EQ(copy.answer(), "ready");
        copy.send("hold\n");
        ASSERT_EQ(copy.answer(), "held");
        copy.kill();
    }
    ASSERT_TRUE(QFile::exists(CustomerFile::lockPath(path)));

    CustomerBook book(path);
    ASSERT_EQ(book.reload().result, CustomerBook::Taken::Result::Replaced);
    book.changes().append(customer(QStringLiteral("M")));
    const CustomerBook::Saved saved = book.save();
    EXPECT_EQ(saved.result, CustomerBook::Saved::Result::Written) << saved.errorString.toStdString();
    EXPECT_EQ(CustomerFile::read(path), (QList<CustomerContact>{customer(QStringLiteral("A")),
                                                                customer(QStringLiteral("M"))}));
    EXPECT_FALSE(QFile::exists(CustomerFile::lockPath(path)));
}

} // namespace
} // namespace wc::test
