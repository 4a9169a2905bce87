#include "platform/SafeFile.h"

#include "platform/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include <dirent.h>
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

std::function<void()>& targetCheckAction()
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

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// ---------------------------------------------------------------- where a path leads

// How many symbolic links a path may pass through (the system's own limit).
constexpr int kMaxLinks = 40;

const QString kFolderName = QStringLiteral("the name is that of a folder");

// A folder by its device and inode.
struct FolderId {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FolderId&) const = default;
};

// Where a path leads: the folder that holds the last name reached, held open, and that
// name, which was no symbolic link when it was looked at (or had nothing there).
// Everything decided about the path is decided on this one look.
struct Place {
    Place() = default;
    Place(Place&& o) noexcept { *this = std::move(o); }
    Place& operator=(Place&& o) noexcept
    {
        if (this != &o) {
            closeFd(folder);
            folder = std::exchange(o.folder, -1);
            id = o.id;
            name = std::move(o.name);
            entry = o.entry;
            exists = o.exists;
            error = o.error;
            isFolder = o.isFolder;
        }
        return *this;
    }
    ~Place() { closeFd(folder); }

    bool ok() const { return folder >= 0; }
    // The stamp of what has the name (not a link), when something has it.
    Stamp stamp() const { return exists ? stampOfStat(entry) : Stamp{}; }

    int folder = -1;
    FolderId id;
    QByteArray name;
    struct stat entry {};
    bool exists = false;
    int error = 0;         // the system's reason when no place was found
    bool isFolder = false; // the name is that of a folder
};

// The folder and the last part of a path as it is spelled ("." for a bare name).
void splitPath(const QByteArray& path, QByteArray& folder, QByteArray& name)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        folder = QByteArrayLiteral(".");
        name = path;
    } else {
        folder = slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
        name = path.mid(slash + 1);
    }
}

// Opens the folder `folder` and fills in its identity; false (with `error`) when it
// can't be opened as a folder.
bool openFolder(const QByteArray& folder, Place& place)
{
    place.folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (place.folder < 0) {
        place.error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(place.folder, &st) != 0) {
        place.error = errno;
        closeFd(place.folder);
        return false;
    }
    place.id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

// The target of the symbolic link `name` in `folder`; false (with `error`) when it
// can't be read, EINVAL among them: the name is no longer a link.
bool readLink(int folder, const QByteArray& name, qsizetype sizeHint, QByteArray& target, int& error)
{
    target.resize(qMax<qsizetype>(sizeHint, 255) + 1);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n < target.size()) {
            target.resize(n);
            return true;
        }
        target.resize(target.size() * 2); // the link grew meanwhile
    }
}

// Follows `path` through its symbolic links, one name at a time, each looked at in the
// folder held open for it.
Place resolve(const QString& path)
{
    Place failed;
    QByteArray current = QFile::encodeName(path);
    if (current.isEmpty()) {
        failed.error = ENOENT;
        return failed;
    }
    int links = 0;
    int retries = 0;
    for (;;) {
        QByteArray folder, name;
        splitPath(current, folder, name);
        if (name.isEmpty() || name == "." || name == "..") {
            failed.isFolder = true;
            failed.error = EISDIR;
            return failed;
        }
        Place step;
        if (!openFolder(folder, step))
            return step;
        step.name = name;
        if (::fstatat(step.folder, name.constData(), &step.entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                step.error = errno;
                closeFd(step.folder);
            }
            return step; // nothing has the name: the place of a new file
        }
        if (!S_ISLNK(step.entry.st_mode)) {
            step.exists = true;
            step.isFolder = S_ISDIR(step.entry.st_mode);
            return step;
        }
        if (++links > kMaxLinks) {
            failed.error = ELOOP;
            return failed;
        }
        QByteArray target;
        int error = 0;
        if (!readLink(step.folder, name, qsizetype(step.entry.st_size), target, error)) {
            // No longer a link (it was replaced in between): that name is looked at again.
            if (error == EINVAL && ++retries <= kMaxLinks) {
                --links;
                continue;
            }
            failed.error = error;
            return failed;
        }
        current = target.startsWith('/') ? target : folder + '/' + target;
    }
}

// ---------------------------------------------------------------- protected files

// The names beside a database under which SQLite keeps parts of it.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// A name in a folder.
struct NamedPlace {
    FolderId folder;
    QByteArray name;
    bool operator==(const NamedPlace&) const = default;
};

// The places `path` names: as it is spelled (its folder's links followed) and, when
// its last name is a link, the place that leads to. The database's companions are
// made beside the one SQLite opened, which may be either.
QList<NamedPlace> placesOf(const QString& path)
{
    QList<NamedPlace> places;
    QByteArray folder, name;
    splitPath(QFile::encodeName(path), folder, name);
    Place spelled;
    if (!name.isEmpty() && openFolder(folder, spelled))
        places.append({spelled.id, name});
    const Place resolved = resolve(path);
    if (resolved.ok() && !places.contains(NamedPlace{resolved.id, resolved.name}))
        places.append({resolved.id, resolved.name});
    return places;
}

// A protected file: the path it was registered under, the file it then was and the
// places its path then named.
struct ProtectedFile {
    QString path;
    Stamp identity;
    QList<NamedPlace> places;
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

// Whether `name` is that of one of the companions of the file named `protectedName`.
// (The protected file itself is known by its inode: its name, once nothing has it, is
// free for other files.)
bool isCompanionName(const QByteArray& name, const QByteArray& protectedName)
{
    if (!name.startsWith(protectedName))
        return false;
    const QByteArrayView rest = QByteArrayView(name).sliced(protectedName.size());
    return std::any_of(std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes),
                       [&](const char* suffix) { return rest == QByteArrayView(suffix); });
}

// Whether the file `file` (a stamp of an existing file) is `f` or one of its
// companions that are there now.
bool isProtectedFile(const Stamp& file, const ProtectedFile& f)
{
    if (!file.exists)
        return false;
    if (sameFile(file, f.identity) || sameFile(file, stampOf(f.path)))
        return true;
    const QString resolved = QFileInfo(f.path).canonicalFilePath();
    for (const char* suffix : kCompanionSuffixes) {
        if (sameFile(file, stampOf(f.path + QLatin1String(suffix))))
            return true;
        if (!resolved.isEmpty() && sameFile(file, stampOf(resolved + QLatin1String(suffix))))
            return true;
    }
    return false;
}

// Whether the name `name` in the folder `folder` is that of one of `f`'s companions:
// beside a place its path named when registered, or names now.
bool isCompanionPlace(const FolderId& folder, const QByteArray& name, const ProtectedFile& f)
{
    const auto companion = [&](const NamedPlace& p) { return p.folder == folder && isCompanionName(name, p.name); };
    if (std::any_of(f.places.begin(), f.places.end(), companion))
        return true;
    const QList<NamedPlace> now = placesOf(f.path);
    return std::any_of(now.begin(), now.end(), companion);
}

// The reason `f` gives, into `reason` when asked for.
bool refuse(const ProtectedFile& f, QString* reason)
{
    if (reason)
        *reason = f.reason;
    return true;
}

// Whether what a path led to (its place) is protected. Called with the mutex held.
bool placeIsProtected(const Place& place, QString* reason)
{
    const Stamp file = place.stamp();
    for (const ProtectedFile& f : protectedFiles()) {
        if (isCompanionPlace(place.id, place.name, f) || isProtectedFile(file, f))
            return refuse(f, reason);
    }
    return false;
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
    const ProtectedFile f{path, stampOf(path), placesOf(path), reason};
    QMutexLocker lock(&protectedMutex());
    QList<ProtectedFile>& files = protectedFiles();
    files.removeIf([&](const ProtectedFile& g) { return g.path == path; });
    files.append(f);
}

void unprotect(const QString& path)
{
    QMutexLocker lock(&protectedMutex());
    protectedFiles().removeIf([&](const ProtectedFile& f) { return f.path == path; });
}

bool isProtected(const QString& path, QString* reason)
{
    const Place place = resolve(path);
    if (!place.ok())
        return isProtected(stampOf(path), reason);
    QMutexLocker lock(&protectedMutex());
    return placeIsProtected(place, reason);
}

bool isProtected(const Stamp& target, QString* reason)
{
    if (!target.exists)
        return false;
    QMutexLocker lock(&protectedMutex());
    for (const ProtectedFile& f : protectedFiles()) {
        if (isProtectedFile(target, f))
            return refuse(f, reason);
    }
    return false;
}

// ---------------------------------------------------------------- writing

namespace {

const QByteArray kLeftoverMarker = QByteArrayLiteral(".workcard-tmp-");
constexpr int kLeftoverDigits = 8;

QByteArray temporaryName(const QByteArray& target)
{
    const quint32 n = QRandomGenerator::global()->generate();
    return target + kLeftoverMarker + QByteArray::number(n, 16).rightJustified(kLeftoverDigits, '0');
}

bool isLeftoverBytes(QByteArrayView name, QByteArrayView target)
{
    if (name.size() != target.size() + kLeftoverMarker.size() + kLeftoverDigits || !name.startsWith(target)
        || name.sliced(target.size(), kLeftoverMarker.size()) != QByteArrayView(kLeftoverMarker))
        return false;
    for (const char c : name.sliced(target.size() + kLeftoverMarker.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

Writer::Writer(const QString& path, qsizetype chunkSize) : m_path(path), m_chunkSize(qMax<qsizetype>(chunkSize, 1)) {}

Writer::~Writer() { discard(); }

bool Writer::open()
{
    discard();
    m_error = Error::None;
    m_errorString.clear();
    m_stamp = {};
    m_written = 0;

    // One look decides where the new file goes; nothing later follows a link again.
    Place place = resolve(m_path);
    if (place.isFolder) {
        m_errorString = kFolderName;
        m_error = Error::Open;
        return false;
    }
    if (!place.ok())
        return failWith(Error::Open, place.error);
    {
        // A name that leads to a protected file is refused, before anything is made.
        QMutexLocker lock(&protectedMutex());
        if (placeIsProtected(place, &m_errorString)) {
            m_error = Error::Protected;
            return false;
        }
    }
    if (place.exists && ::faccessat(place.folder, place.name.constData(), W_OK, 0) != 0) {
        m_errorString = QStringLiteral("the file can't be written: %1").arg(qt_error_string(errno));
        m_error = Error::Open;
        return false;
    }
    if (const std::function<void()> action = std::exchange(targetCheckAction(), nullptr))
        action();

    m_folder = std::exchange(place.folder, -1);
    m_name = place.name;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_tempName = temporaryName(m_name);
        m_fd = ::openat(m_folder, m_tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        m_tempName.clear();
        return failWith(Error::Open, error);
    }
    // The new file keeps the old one's permissions.
    if (place.exists && S_ISREG(place.entry.st_mode))
        ::fchmod(m_fd, place.entry.st_mode & 07777);
    m_open = true;
    m_faultAfter = takeFault(writeFaultAfter());
    m_syncFault = takeFault(dataSyncFault());
    m_folderSyncFault = takeFault(folderSyncFault());
    m_buffer.reserve(m_chunkSize + 4096);
    return true;
}

void Writer::discard()
{
    closeFd(m_fd);
    if (m_folder >= 0 && !m_tempName.isEmpty())
        ::unlinkat(m_folder, m_tempName.constData(), 0);
    m_tempName.clear();
    closeFd(m_folder);
    m_open = false;
    m_buffer.clear();
}

bool Writer::fail(Error error)
{
    if (m_errorString.isEmpty())
        m_errorString = QStringLiteral("the file could not be written");
    m_error = error;
    discard();
    return false;
}

bool Writer::failWith(Error error, int errnoValue)
{
    m_errorString = qt_error_string(errnoValue);
    return fail(error);
}

bool Writer::writeBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    if (m_faultAfter >= 0 && m_written + m_buffer.size() > m_faultAfter)
        return fail(Error::Write);
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failWith(Error::Write, errno);
        }
        data += n;
        left -= n;
    }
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
    // Every byte reaches the system here, each write checked (a full disk shows here);
    // the sync then shows a disk (or network folder) that can't keep them. Both come
    // before the new file takes the old one's place.
    if (!writeBuffer())
        return false;
    if (!syncData())
        return fail(Error::Write);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return failWith(Error::Write, errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        return failWith(Error::Write, errno);
    // Only now, with the new file's bytes on the disk, is the old one looked at: the
    // rename follows at once. What has the name is looked at, not what a link there
    // leads to: the rename replaces that.
    if (expected) {
        if (const std::function<void()> action = std::exchange(stampCheckAction(), nullptr))
            action();
        struct stat now {};
        const Stamp current = ::fstatat(m_folder, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
            ? stampOfStat(now)
            : Stamp{};
        if (current != *expected) {
            m_errorString = QStringLiteral("the file was changed by another program meanwhile");
            return fail(Error::Changed);
        }
    }
    if (::renameat(m_folder, m_tempName.constData(), m_folder, m_name.constData()) != 0)
        return failWith(Error::Write, errno);
    m_tempName.clear(); // it is the file now
    m_stamp = stampOfStat(st);
    m_open = false;
    // The rename is kept on disk only once the folder is.
    const bool synced = syncFolder();
    closeFd(m_folder);
    if (!synced) {
        m_error = Error::Write;
        return false;
    }
    return true;
}

bool Writer::syncData()
{
    const int error = m_syncFault ? m_syncFault : syncResult(::fdatasync, m_fd);
    if (error == 0)
        return true;
    m_errorString = QStringLiteral("the file's contents could not be stored on the disk: %1").arg(qt_error_string(error));
    return false;
}

bool Writer::syncFolder()
{
    const int error = m_folderSyncFault ? m_folderSyncFault : syncResult(::fsync, m_folder);
    if (error == 0)
        return true;
    m_errorString = QStringLiteral("the file was replaced, but its folder could not be stored on the disk: %1")
                        .arg(qt_error_string(error));
    return false;
}

void Writer::cancel() { discard(); }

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

bool makeFolderOf(const QString& path, QString* errorString)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    if (errorString)
        *errorString = QStringLiteral("its folder could not be made: %1").arg(folder);
    return false;
}

bool isLeftoverName(const QString& name, const QString& target)
{
    return isLeftoverBytes(QFile::encodeName(name), QFile::encodeName(target));
}

int removeLeftovers(const QString& path, qint64 minAgeSeconds)
{
    return removeLeftovers(QStringList{path}, minAgeSeconds);
}

int removeLeftovers(const QStringList& paths, qint64 minAgeSeconds)
{
    // The targets' names by their folder, each folder (held open) once.
    struct Folder {
        Place place;
        QList<QByteArray> names;
    };
    std::vector<Folder> folders;
    const auto add = [&folders](Place&& place) {
        if (!place.ok() || place.isFolder)
            return;
        const auto same = [&](const Folder& f) { return f.place.id == place.id; };
        auto it = std::find_if(folders.begin(), folders.end(), same);
        if (it == folders.end()) {
            QByteArray name = place.name;
            folders.push_back({std::move(place), {name}});
        } else if (!it->names.contains(place.name)) {
            it->names.append(place.name);
        }
    };
    for (const QString& path : paths) {
        // Beside the name as given, and beside the file a link there leads to.
        QByteArray folder, name;
        splitPath(QFile::encodeName(path), folder, name);
        if (name.isEmpty())
            continue;
        Place given;
        if (openFolder(folder, given)) {
            given.name = name;
            add(std::move(given));
        }
        add(resolve(path));
    }

    int removed = 0;
    for (Folder& f : folders) {
        int fd = ::dup(f.place.folder);
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            closeFd(fd);
            continue;
        }
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        QList<QByteArray> found;
        while (const struct dirent* e = ::readdir(dir)) {
            const QByteArrayView name(e->d_name);
            if (std::any_of(f.names.begin(), f.names.end(),
                            [&](const QByteArray& target) { return isLeftoverBytes(name, target); }))
                found.append(name.toByteArray());
        }
        ::closedir(dir);
        for (const QByteArray& name : found) {
            // Looked at, not followed: a link of that name stays, and so does a folder.
            struct stat st {};
            if (::fstatat(f.place.folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (qint64(now.tv_sec) - qint64(st.st_mtim.tv_sec) <= minAgeSeconds)
                continue;
            if (::unlinkat(f.place.folder, name.constData(), 0) == 0)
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
void afterNextTargetCheck(std::function<void()> action) { targetCheckAction() = std::move(action); }

} // namespace wc::SafeFile
