/*
 * Small file and process helpers for tests, all working under the temporary home that the test
 * entry point records through setHomeDir before any test runs.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace wc::test {

namespace {
QString& homeStorage()
{
    // A function-local static, so it exists on first use whatever order the files are initialised
    // in.
    static QString home;
    return home;
}
} // namespace

void setHomeDir(const QString& dir) { homeStorage() = dir; }

QString homeDir() { return homeStorage(); }

std::unique_ptr<QTemporaryDir> freshDir()
{
    // The folder sits inside the test home, and QTemporaryDir deletes it when the returned pointer
    // is dropped.
    auto dir = std::make_unique<QTemporaryDir>(homeDir() + QStringLiteral("/tmp-XXXXXX"));
    return dir;
}

QString sourcePicturesDir() { return QStringLiteral(WORKCARD_SOURCE_DIR "/resources/pictures"); }

QString pdfText(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure.
    return f.write(bytes) == bytes.size();
}

bool setChangedAgo(const QString& path, qint64 seconds)
{
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    // Access and modification times both get the same moment; with AT_SYMLINK_NOFOLLOW a link is
    // changed itself.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace wc::test
