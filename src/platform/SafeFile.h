#pragma once

// Files the program writes whole, and text files it reads line by line.
//
// Writing: a file is replaced atomically (QSaveFile): the new contents go to a
// temporary file beside it, which takes the file's place only when every byte was
// written and flushed. On any failure (a full disk, a file-size limit, a folder that
// can't be written) the old file stays exactly as it was and the caller gets an error.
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
#include <QSaveFile>
#include <QString>
#include <QStringList>

class QFile;
class QIODevice;

namespace wc::SafeFile {

enum class Error {
    None,
    Open,  // the file could not be created or opened
    Write, // writing, flushing or replacing the file failed
    Read,  // reading failed
};

// Writes a file in chunks and replaces the old one only when all went well.
class Writer {
public:
    explicit Writer(const QString& path, qsizetype chunkSize = 256 * 1024);
    // Drops the temporary file unless commit() succeeded.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts writing; false (Error::Open) when the file can't be made there.
    bool open();
    // Adds bytes; full chunks go to the temporary file. False on a write failure,
    // after which the writing is cancelled and every further call fails.
    bool write(QByteArrayView bytes);
    // Writes what is buffered, flushes and checks the file's error, then puts the new
    // file in place. Qt 6.4's QSaveFile::commit() ignores an error of its own final
    // flush and would replace the old file with a cut one: so the flush comes first.
    bool commit();
    // Gives up: the old file stays as it was.
    void cancel();

    Error error() const { return m_error; }
    // The system's description of the failure (empty when there is none).
    QString errorString() const { return m_errorString; }

private:
    bool writeBuffer();
    bool fail(Error error);

    QSaveFile m_file;
    QByteArray m_buffer;
    qsizetype m_chunkSize;
    qint64 m_written = 0;
    qint64 m_faultAfter = -1;
    Error m_error = Error::None;
    QString m_errorString;
    bool m_open = false;
};

// Writes `bytes` as the whole new contents of `path`, atomically. `errorString`,
// when given, receives the system's description of a failure.
Error writeFile(const QString& path, QByteArrayView bytes, QString* errorString = nullptr);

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

} // namespace wc::SafeFile
