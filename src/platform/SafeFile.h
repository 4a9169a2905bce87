#pragma once

// Files the program writes whole, and text files it reads line by line.
//
// Writing: a file is replaced atomically: the new contents go to a temporary file
// beside it, which takes the file's place only when every byte was written and synced
// to the disk (fdatasync, checked). After the rename the folder is synced too, so a
// power cut after a successful commit brings back neither the old file nor a cut one.
// On any failure before the rename (a full disk, a file-size limit, a folder that
// can't be written, a disk that fails the sync) the old file stays exactly as it was
// and the caller gets an error; a folder that fails its sync after the rename is
// reported too, with the new file in place.
//
// Where the new file goes is decided once, at open(): the target's name is followed
// through any symbolic links to the last name reached, whose folder is held open from
// then on. That name is checked against the protected files (see protect()), the
// temporary file is made in that folder and renamed onto that name. A rename replaces
// whatever then has the name, a link included, rather than following it: a link to a
// protected file that takes the name after the check is replaced like any other file,
// and never leads the write anywhere else.
//
//   SafeFile::Writer out(path);
//   if (!out.open()) ... report out.errorString()
//   for (...) { if (!out.write(line)) ... report; nothing was replaced }
//   if (!out.commit()) ... report; the old file is untouched
//
//   or, for a file held in memory:  if (SafeFile::writeFile(path, bytes) != SafeFile::Error::None) ...
//
// Reading: SafeFile::LineReader gives the lines of a device one at a time, whatever
// their ends (LF, CR LF or a lone CR), skipping a UTF-8 byte-order mark at the start,
// holding one chunk and one line in memory. Each line's encoding is decided on its
// own: UTF-8 when it is valid UTF-8, otherwise Latin-1 (as older programs wrote).

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFile;
class QFileDevice;
class QIODevice;

namespace wc::SafeFile {

enum class Error {
    None,
    Open,      // the file could not be created or opened
    Write,     // writing, flushing, syncing or replacing the file failed
    Read,      // reading failed
    Missing,   // there is no file to read (openToRead() only)
    Protected, // the target is a protected file (see protect()): nothing was touched
    Changed,   // the target is no longer the file expected (commit(expected)): nothing was replaced
};

// Which file a path named at one moment and how it was then: its device and inode
// (a file replaced whole is a new inode), size and time of last change. Two stamps
// of the same path differ when the file was replaced, written, cut or removed since;
// comparing them costs one stat().
struct Stamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since the epoch

    bool operator==(const Stamp&) const = default;
};
// The stamp of the file at `path` (following links); `exists` false when there is
// none or it can't be looked at.
Stamp stampOf(const QString& path);
// The stamp of an open file: exactly the file that is being read or was written.
Stamp stampOf(const QFileDevice& file);

// Files that no whole-file write may replace: the running program registers its open
// database here. With it go its companion files, which SQLite keeps beside it under its
// name followed by "-journal", "-wal" or "-shm" (the rollback journal, the write-ahead
// log and its shared memory): they hold part of the database, and one that is not
// there at the moment may be made at any time. A Writer whose target leads to one of
// them refuses it at open() with Error::Protected and the reason given here as its
// errorString, before anything is made or touched. "Leads to" follows links: the path
// itself, another spelling, a symbolic link (also one to a companion not there now),
// or a hard link (the same inode).
void protect(const QString& path, const QString& reason);
void unprotect(const QString& path);
// True when `path` leads to a protected file or one of its companions, whether or not
// that is there now; `reason`, when given, receives why.
bool isProtected(const QString& path, QString* reason = nullptr);
// The same for the file a stamp was taken of (a protected file or a companion that is
// there now): with stampOf() of an open file, exactly the file that is open.
bool isProtected(const Stamp& file, QString* reason = nullptr);

// Writes a file in chunks and replaces the old one only when all went well.
class Writer {
public:
    explicit Writer(const QString& path, qsizetype chunkSize = 256 * 1024);
    // Drops the temporary file unless commit() succeeded.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Decides where the new file goes (the target's name, links followed) and starts
    // writing there; false (Error::Open) when the file can't be made there (no such
    // folder, a folder at the name, a loop of links, ...), or (Error::Protected) when
    // the target leads to a protected file.
    bool open();
    // Adds bytes; full chunks go to the temporary file. False on a write failure,
    // after which the writing is cancelled and every further call fails.
    bool write(QByteArrayView bytes);
    // Writes what is buffered, checks every write, syncs the data to the disk and
    // checks that, then puts the new file in place and syncs its folder. False when
    // any step failed; when the folder's sync failed, the new file is in place
    // (error() Write) though it may not outlive a power cut.
    // With `expected` (the target as it was last seen; no file: a stamp with `exists`
    // false), the new file takes its place only over that file: what has the target's
    // name is compared after the data sync, right before the rename, and when it
    // differs (another program wrote, made or removed it meanwhile) nothing is
    // replaced, the temporary file is removed and error() is Changed.
    bool commit(const std::optional<Stamp>& expected = std::nullopt);
    // Gives up: the old file stays as it was.
    void cancel();

    Error error() const { return m_error; }
    // The system's description of the failure (empty when there is none).
    QString errorString() const { return m_errorString; }
    // After a successful commit: the stamp of the file written.
    Stamp stamp() const { return m_stamp; }

private:
    bool writeBuffer();
    bool fail(Error error);
    bool failWith(Error error, int errnoValue);
    void discard();
    bool syncData();
    bool syncFolder();

    QString m_path;
    qsizetype m_chunkSize;
    QByteArray m_buffer;
    int m_folder = -1;     // the folder the new file goes into, held open from open() on
    QByteArray m_name;     // the name it takes there
    QByteArray m_tempName; // the temporary file's name there
    int m_fd = -1;         // the temporary file
    qint64 m_written = 0;
    qint64 m_faultAfter = -1;
    int m_syncFault = 0;
    int m_folderSyncFault = 0;
    Error m_error = Error::None;
    QString m_errorString;
    Stamp m_stamp;
    bool m_open = false;
};

// Writes `bytes` as the whole new contents of `path`, atomically. `errorString`,
// when given, receives the system's description of a failure; `stamp`, after a
// success, the stamp of the file written.
Error writeFile(const QString& path, QByteArrayView bytes, QString* errorString = nullptr, Stamp* stamp = nullptr);
// The same, only over the file as it was when its stamp was `expected` (see
// Writer::commit()): Error::Changed, with nothing replaced, when it is no longer that.
Error writeFile(const QString& path, QByteArrayView bytes, const Stamp& expected, QString* errorString = nullptr,
                Stamp* stamp = nullptr);

// Makes the folder that is to hold the file at `path` when it is missing; false, with
// the reason in `errorString`, when it can't be made.
bool makeFolderOf(const QString& path, QString* errorString = nullptr);

// A writer killed between its temporary file and the rename leaves that file beside
// the file it was to replace for good. Its name is the target's name followed by
// ".workcard-tmp-" and eight digits 0-9a-f (WK_Increment.workcard-tmp-3f09a1c2): a
// form of its own, which no user gives a copy. Removes those of the given targets last
// changed more than `minAgeSeconds` ago (a younger one may be another program's write
// still under way), beside each target's name and, for a target that is a link,
// beside the file it leads to (where the writer put it). Only plain files of exactly
// that form are removed: a link of that name is never followed, nor a folder removed,
// nor any other name touched. Returns how many were removed.
int removeLeftovers(const QString& path, qint64 minAgeSeconds = 60);
// The same for several targets, listing each of their folders once.
int removeLeftovers(const QStringList& paths, qint64 minAgeSeconds = 60);
// Whether `name` is the name of such a temporary file of the target named `target`.
bool isLeftoverName(const QString& name, const QString& target);

// Reads a device line by line. A line ends at LF, CR LF or a lone CR; a UTF-8
// byte-order mark at the start is skipped. The last line needs no line end. Holds one
// chunk and one line at a time.
class LineReader {
public:
    explicit LineReader(QIODevice& device, qsizetype chunkSize = 256 * 1024);
    // The next line's bytes, without its line end. Returns false at the end of the
    // device or on a read error (see failed()).
    bool readLine(QByteArray& line);
    // The next line as text, decoded by decodeLine().
    bool readLine(QString& line);
    bool failed() const { return m_failed; }

private:
    bool fill();

    QIODevice& m_device;
    QByteArray m_buffer;
    QByteArray m_bytes; // for readLine(QString&)
    qsizetype m_pos = 0;
    qsizetype m_chunkSize;
    qint64 m_read = 0;
    qint64 m_faultAfter = -1;
    bool m_eof = false;
    bool m_failed = false;
    bool m_started = false;
    bool m_skipLf = false; // the last line ended with a CR at the end of a chunk
};

// Opens `file` for reading; false for a folder (which QFile would open) or a file
// that can't be opened.
bool openForReading(QFile& file);
// The same, telling "no file" from "a file that can't be read": Error::Missing when
// nothing is at the path (nor can be: a part of the path is a plain file), Error::Open
// when something is there that can't be opened for reading (a folder, no right to
// read it, ...), with the reason in `errorString`.
Error openToRead(QFile& file, QString* errorString = nullptr);

// The lines of the text file at `path`, each decoded by decodeLine(), without line
// ends. Error::Open when it is missing, a folder or unreadable, Error::Read when
// reading fails part way; `lines` is empty after a failure.
Error readLines(const QString& path, QStringList& lines);

// True when the bytes are valid UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF, no sequence cut short).
bool isValidUtf8(QByteArrayView bytes);
// One line's text: read as UTF-8 when it is valid UTF-8, otherwise as Latin-1.
QString decodeLine(QByteArrayView line);
// The same decision on bytes: leaves a line that is valid UTF-8 as it is, and turns
// any other into the UTF-8 of its Latin-1 reading.
void makeUtf8(QByteArray& line);

// ---- test seams: make the next Writer's writing, or the next LineReader's reading,
// fail once `bytes` bytes have passed. A negative value turns the seam off.
void failNextWriteAfter(qint64 bytes);
void failNextReadAfter(qint64 bytes);
// Make the next Writer's sync of its data (before the rename), or of its folder
// (after it), fail with the system error `error` (an errno value). 0 turns it off.
void failNextDataSync(int error);
void failNextFolderSync(int error);
// Runs `action` once, in the next commit with an expected stamp, just before it
// compares the stamps (another program writing at the last moment). Null turns it off.
void beforeNextStampCheck(std::function<void()> action);
// Runs `action` once, in the next Writer::open(), right after the target was looked at
// and found not protected and before the temporary file is made (another program
// changing the name in between). Null turns it off.
void afterNextTargetCheck(std::function<void()> action);

} // namespace wc::SafeFile
