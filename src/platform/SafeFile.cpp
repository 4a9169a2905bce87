#include "platform/SafeFile.h"

#include "platform/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wc::SafeFile {

namespace {

qint64& writeFaultAfter()
{
    static qint64 bytes = -1;
    return bytes;
}

qint64& readFaultAfter()
{
    static qint64 bytes = -1;
    return bytes;
}

int& dataSyncFault()
{
    static int error = 0;
    return error;
}

int& folderSyncFault()
{
    static int error = 0;
    return error;
}

std::function<void()>& stampCheckAction()
{
    static std::function<void()> action;
    return action;
}

// Takes a pending test fault, turning the seam off.
qint64 takeFault(qint64& slot)
{
    const qint64 v = slot;
    slot = -1;
    return v;
}

int takeFault(int& slot)
{
    const int v = slot;
    slot = 0;
    return v;
}

Stamp stampOfStat(const struct stat& st)
{
    Stamp s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// fsync-style call `sync` on `fd`, tried again when a signal interrupts it; returns
// 0 or the errno value. EINVAL says the file system does not sync this kind of file
// at all: there is nothing more to wait for then.
template <class Sync>
int syncResult(Sync sync, int fd)
{
    int r;
    do {
        r = sync(fd);
    } while (r != 0 && errno == EINTR);
    if (r == 0 || errno == EINVAL)
        return 0;
    return errno;
}

// Where QSaveFile puts the file: it writes through a link to the file the link names.
QString finalFolder(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.absolutePath();
}

// A protected file: the path it was registered under and the file it then was.
struct ProtectedFile {
    QString path;
    Stamp identity;
    QString reason;
};

QMutex& protectedMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<ProtectedFile>& protectedFiles()
{
    static QList<ProtectedFile> files;
    return files;
}

} // namespace

// ---------------------------------------------------------------- stamps

Stamp stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOfStat(st);
}

Stamp stampOf(const QFileDevice& file)
{
    struct stat st {};
    const int fd = file.handle();
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return stampOfStat(st);
}

// ---------------------------------------------------------------- protected files

void protect(const QString& path, const QString& reason)
{
    QMutexLocker lock(&protectedMutex());
    QList<ProtectedFile>& files = protectedFiles();
    files.removeIf([&](const ProtectedFile& f) { return f.path == path; });
    files.append({path, stampOf(path), reason});
}

void unprotect(const QString& path)
{
    QMutexLocker lock(&protectedMutex());
    protectedFiles().removeIf([&](const ProtectedFile& f) { return f.path == path; });
}

bool isProtected(const QString& path, QString* reason) { return isProtected(stampOf(path), reason); }

bool isProtected(const Stamp& target, QString* reason)
{
    if (!target.exists)
        return false;
    QMutexLocker lock(&protectedMutex());
    for (const ProtectedFile& f : protectedFiles()) {
        // The file registered (still the one open even when its name has moved), or
        // whatever file now has its name.
        if (sameFile(target, f.identity) || sameFile(target, stampOf(f.path))) {
            if (reason)
                *reason = f.reason;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- writing

Writer::Writer(const QString& path, qsizetype chunkSize) : m_file(path), m_chunkSize(qMax<qsizetype>(chunkSize, 1))
{
}

Writer::~Writer()
{
    if (m_open)
        m_file.cancelWriting();
}

bool Writer::open()
{
    m_error = Error::None;
    m_errorString.clear();
    // QSaveFile writes through a link to the file it names: a link (or any other
    // path) to a protected file would replace that file.
    if (isProtected(m_file.fileName(), &m_errorString)) {
        m_error = Error::Protected;
        return false;
    }
    // QSaveFile would write "into" a folder's name and fail only at the end.
    if (QFileInfo(m_file.fileName()).isDir()) {
        m_errorString = QStringLiteral("the name is that of a folder");
        m_error = Error::Open;
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_errorString = m_file.errorString();
        m_error = Error::Open;
        return false;
    }
    m_open = true;
    m_faultAfter = takeFault(writeFaultAfter());
    m_syncFault = takeFault(dataSyncFault());
    m_folderSyncFault = takeFault(folderSyncFault());
    m_folder = finalFolder(m_file.fileName());
    m_stamp = {};
    m_written = 0;
    m_buffer.reserve(m_chunkSize + 4096);
    return true;
}

bool Writer::fail(Error error)
{
    if (m_errorString.isEmpty())
        m_errorString = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                                : QStringLiteral("the file could not be written");
    m_error = error;
    if (m_open) {
        m_file.cancelWriting();
        m_open = false;
    }
    m_buffer.clear();
    return false;
}

bool Writer::writeBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    if (m_faultAfter >= 0 && m_written + m_buffer.size() > m_faultAfter)
        return fail(Error::Write);
    if (m_file.write(m_buffer) != m_buffer.size())
        return fail(Error::Write);
    m_written += m_buffer.size();
    m_buffer.resize(0);
    return true;
}

bool Writer::write(QByteArrayView bytes)
{
    if (!m_open) {
        if (m_error == Error::None)
            m_error = Error::Write;
        return false;
    }
    m_buffer.append(bytes.data(), bytes.size());
    return m_buffer.size() < m_chunkSize || writeBuffer();
}

bool Writer::commit(const std::optional<Stamp>& expected)
{
    if (!m_open) {
        if (m_error == Error::None)
            m_error = Error::Write;
        return false;
    }
    if (!writeBuffer())
        return false;
    // The last bytes reach the system here, and a full disk shows here; the sync then
    // shows a disk (or network folder) that can't keep them. Both are checked before
    // the new file takes the old one's place.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(Error::Write);
    if (!syncData())
        return fail(Error::Write);
    // Only now, with the new file's bytes on the disk, is the old one looked at: the
    // rename follows at once.
    if (expected) {
        if (const std::function<void()> action = std::exchange(stampCheckAction(), nullptr))
            action();
        if (stampOf(m_file.fileName()) != *expected) {
            m_errorString = QStringLiteral("the file was changed by another program meanwhile");
            return fail(Error::Changed);
        }
    }
    m_stamp = stampOf(m_file);
    m_open = false;
    if (!m_file.commit()) {
        m_errorString = m_file.errorString();
        m_error = Error::Write;
        m_stamp = {};
        return false;
    }
    // The rename is kept on disk only once the folder is.
    if (!syncFolder()) {
        m_error = Error::Write;
        return false;
    }
    return true;
}

bool Writer::syncData()
{
    const int error = m_syncFault ? m_syncFault : syncResult(::fdatasync, m_file.handle());
    if (error == 0)
        return true;
    m_errorString = QStringLiteral("the file's contents could not be stored on the disk: %1").arg(qt_error_string(error));
    return false;
}

bool Writer::syncFolder()
{
    int error = m_folderSyncFault;
    if (error == 0) {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
        } else {
            error = syncResult(::fsync, fd);
            ::close(fd);
        }
    }
    if (error == 0)
        return true;
    m_errorString = QStringLiteral("the file was replaced, but its folder could not be stored on the disk: %1")
                        .arg(qt_error_string(error));
    return false;
}

void Writer::cancel()
{
    if (m_open) {
        m_file.cancelWriting();
        m_open = false;
    }
    m_buffer.clear();
}

namespace {

Error writeWhole(const QString& path, QByteArrayView bytes, const std::optional<Stamp>& expected,
                 QString* errorString, Stamp* stamp)
{
    Writer out(path);
    const bool ok = out.open() && out.write(bytes) && out.commit(expected);
    if (errorString)
        *errorString = ok ? QString() : out.errorString();
    if (stamp)
        *stamp = ok ? out.stamp() : Stamp{};
    return ok ? Error::None : out.error();
}

} // namespace

Error writeFile(const QString& path, QByteArrayView bytes, QString* errorString, Stamp* stamp)
{
    return writeWhole(path, bytes, std::nullopt, errorString, stamp);
}

Error writeFile(const QString& path, QByteArrayView bytes, const Stamp& expected, QString* errorString, Stamp* stamp)
{
    return writeWhole(path, bytes, expected, errorString, stamp);
}

// ---------------------------------------------------------------- leftovers

bool isLeftoverName(const QString& name, const QString& target)
{
    if (name.size() != target.size() + 7 || !name.startsWith(target) || name.at(target.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = target.size() + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

int removeLeftovers(const QString& path, qint64 minAgeSeconds)
{
    return removeLeftovers(QStringList{path}, minAgeSeconds);
}

int removeLeftovers(const QStringList& paths, qint64 minAgeSeconds)
{
    // The targets' names by their folder, each folder in the order first named.
    QStringList folders;
    QHash<QString, QStringList> targets;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString target = info.fileName();
        if (target.isEmpty())
            continue;
        const QString folder = info.absolutePath();
        if (!targets.contains(folder))
            folders.append(folder);
        QStringList& names = targets[folder];
        if (!names.contains(target))
            names.append(target);
    }
    int removed = 0;
    for (const QString& folderPath : folders) {
        const QDir folder(folderPath);
        const QStringList ours = targets.value(folderPath);
        const QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        for (const QString& name : names) {
            const auto isOurs = [&](const QString& target) { return isLeftoverName(name, target); };
            if (std::none_of(ours.begin(), ours.end(), isOurs))
                continue;
            const QByteArray file = QFile::encodeName(folder.filePath(name));
            // lstat: a link of that name is looked at, not what it leads to.
            struct stat st {};
            if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (qint64(now.tv_sec) - qint64(st.st_mtim.tv_sec) <= minAgeSeconds)
                continue;
            if (::unlink(file.constData()) == 0)
                ++removed;
        }
    }
    return removed;
}

// ---------------------------------------------------------------- reading lines

LineReader::LineReader(QIODevice& device, qsizetype chunkSize)
    : m_device(device), m_chunkSize(qMax<qsizetype>(chunkSize, 1)), m_faultAfter(takeFault(readFaultAfter()))
{
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    m_buffer.resize(m_chunkSize);
    const qint64 n = m_device.read(m_buffer.data(), m_chunkSize);
    m_read += qMax<qint64>(n, 0);
    if (n < 0 || (m_faultAfter >= 0 && m_read > m_faultAfter)) {
        m_failed = true;
        m_eof = true;
        m_buffer.resize(0);
        m_pos = 0;
        return false;
    }
    m_buffer.resize(n);
    m_pos = 0;
    if (n == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

bool LineReader::readLine(QByteArray& line)
{
    line.resize(0);
    if (m_failed)
        return false;
    if (!m_started) {
        m_started = true;
        // A UTF-8 byte-order mark says only how the file is encoded.
        if (m_device.peek(3) == QByteArrayView("\xEF\xBB\xBF", 3))
            m_device.skip(3);
    }
    bool any = false; // something of a line (text or its end) was found
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill())
            return any && !m_failed;
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        if (m_skipLf) {
            m_skipLf = false;
            if (data[m_pos] == '\n') {
                ++m_pos;
                continue;
            }
        }
        qsizetype end = m_pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end > m_pos) {
            const qsizetype old = line.size();
            line.resize(old + (end - m_pos));
            std::memcpy(line.data() + old, data + m_pos, size_t(end - m_pos));
            any = true;
        }
        if (end == size) {
            m_pos = end;
            continue; // the line goes on in the next chunk
        }
        if (data[end] == '\r') {
            if (end + 1 < size) {
                if (data[end + 1] == '\n')
                    ++end;
            } else {
                m_skipLf = true; // an LF may start the next chunk
            }
        }
        m_pos = end + 1;
        return true;
    }
}

bool LineReader::readLine(QString& line)
{
    if (!readLine(m_bytes)) {
        line.clear();
        return false;
    }
    line = decodeLine(m_bytes);
    return true;
}

bool openForReading(QFile& file)
{
    if (QFileInfo(file.fileName()).isDir())
        return false;
    return file.open(QIODevice::ReadOnly);
}

Error openToRead(QFile& file, QString* errorString)
{
    auto failed = [&](Error error, const QString& why) {
        if (errorString)
            *errorString = why;
        return error;
    };
    struct stat st {};
    if (::stat(QFile::encodeName(file.fileName()).constData(), &st) != 0) {
        const int error = errno;
        // No file, or a plain file where a folder of the path should be: nothing to read.
        if (error == ENOENT || error == ENOTDIR)
            return failed(Error::Missing, qt_error_string(error));
        return failed(Error::Open, qt_error_string(error));
    }
    if (S_ISDIR(st.st_mode))
        return failed(Error::Open, QStringLiteral("the name is that of a folder"));
    if (!file.open(QIODevice::ReadOnly))
        return failed(Error::Open, file.errorString());
    if (errorString)
        errorString->clear();
    return Error::None;
}

Error readLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile file(path);
    if (!openForReading(file))
        return Error::Open;
    LineReader reader(file);
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    if (reader.failed()) {
        lines.clear();
        return Error::Read;
    }
    return Error::None;
}

// ---------------------------------------------------------------- encodings

bool isValidUtf8(QByteArrayView bytes)
{
    // How many continuation bytes are still due, and the range the next one must lie
    // in (narrower after E0, ED, F0 and F4, which rules out overlong forms, surrogates
    // and values past U+10FFFF).
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (need == 0) {
            // Plain ASCII, eight bytes at a time.
            while (end - p >= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ULL)
                    break;
                p += 8;
            }
            if (p == end)
                break;
            const unsigned char c = *p++;
            if (c < 0x80)
                continue;
            lo = 0x80;
            hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2;
                if (c == 0xE0)
                    lo = 0xA0;
                else if (c == 0xED)
                    hi = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3;
                if (c == 0xF0)
                    lo = 0x90;
                else if (c == 0xF4)
                    hi = 0x8F;
            } else {
                return false;
            }
        } else {
            const unsigned char c = *p++;
            if (c < lo || c > hi)
                return false;
            lo = 0x80;
            hi = 0xBF;
            --need;
        }
    }
    return need == 0;
}

QString decodeLine(QByteArrayView line)
{
    return isValidUtf8(line) ? QString::fromUtf8(line) : QString::fromLatin1(line);
}

void makeUtf8(QByteArray& line)
{
    if (!isValidUtf8(line))
        line = QString::fromLatin1(line).toUtf8();
}

void failNextWriteAfter(qint64 bytes) { writeFaultAfter() = bytes; }
void failNextReadAfter(qint64 bytes) { readFaultAfter() = bytes; }
void failNextDataSync(int error) { dataSyncFault() = error; }
void failNextFolderSync(int error) { folderSyncFault() = error; }
void beforeNextStampCheck(std::function<void()> action) { stampCheckAction() = std::move(action); }

} // namespace wc::SafeFile
