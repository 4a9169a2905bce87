#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace wc {

class Database;

// Export and import of all tickets as an exchange file (see ExchangeFile), streamed:
// one row or one line at a time, whatever the number of tickets.
namespace ExchangeTransfer {

enum class Result {
    Ok,
    DbError,   // the database failed; its error code and message are on the Database
    OpenError, // the file could not be created (export) or opened (import)
    IoError,   // writing (export) or reading (import) the file failed
};

// Writes every ticket of table Customers to `path`, one line each, in the order the
// database returns them. The query runs before the file is touched, and the file is
// replaced only when everything was written: on any failure a file already at
// `path` stays as it was.
Result exportTickets(Database& db, const QString& path);

// Adds one new ticket for every non-empty line of the file at `path`, all in one
// transaction through one prepared statement. On any failure every ticket of this
// import is rolled back (the database keeps the failing statement's error for the
// report) and no transaction is left open. `imported`, when given, receives the number
// of tickets added.
Result importTickets(Database& db, const QString& path, qint64* imported = nullptr);

// Reads a text device line by line. A line ends at LF, CR LF or a lone CR; a UTF-8
// byte-order mark at the start is skipped. Holds one chunk and one line at a time.
class LineReader {
public:
    explicit LineReader(QIODevice& device, qsizetype chunkSize = 256 * 1024);
    // The next line, without its line end. Returns false at the end of the device or
    // on a read error (see failed()).
    bool readLine(QByteArray& line);
    bool failed() const { return m_failed; }

private:
    bool fill();

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_chunkSize;
    bool m_eof = false;
    bool m_failed = false;
    bool m_started = false;
    bool m_skipLf = false; // the last line ended with a CR at the end of a chunk
};

// True when everything the device holds from its current position is valid UTF-8;
// reads it to the end in chunks. `readError` is set when reading failed.
bool isValidUtf8(QIODevice& device, bool* readError = nullptr);

// ---- test seams: make the next export's writing, or the next import's reading, fail
// once `bytes` bytes have passed. A negative value turns the seam off.
void failNextWriteAfter(qint64 bytes);
void failNextReadAfter(qint64 bytes);

} // namespace ExchangeTransfer
} // namespace wc
