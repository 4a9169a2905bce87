#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace wc {

class Database;
class RecordSet;

// Export and import of all tickets as an exchange file (see ExchangeFile), streamed:
// one row or one line at a time, whatever the number of tickets. The file is written
// and read through SafeFile (atomic replace; any line end; each line UTF-8 or, when it
// is not valid UTF-8, Latin-1), whose test seams make a write or a read fail.
namespace ExchangeTransfer {

enum class Result {
    Ok,
    DbError,   // the database failed; its error code and message are on the Database
    OpenError, // the file could not be created (export) or opened (import)
    IoError,   // writing (export) or reading (import) the file failed
    NotText,   // the file holds NUL bytes, as no text file does (import)
    Utf16Text, // the file is UTF-16 text, which the import does not read (import)
    Protected, // the file is the open database or one of its own files: untouched (export)
};

// How the current row of a record set becomes bytes of a file (its line end included).
using AppendRow = std::function<void(QByteArray& out, const RecordSet& rows)>;

// The bytes of every row of `rows`, handed to `sink` in order as chunks of about
// `chunkSize` bytes (nothing when there are no rows). Returns false as soon as the
// sink refuses a chunk; a read failure shows on rows.error().
bool produce(RecordSet& rows, const AppendRow& appendRow, const std::function<bool(const QByteArray&)>& sink,
             qsizetype chunkSize = 256 * 1024);

// Writes the rows of the query `sql` to `path` through SafeFile::Writer. The query
// runs before the file is touched, and the file is replaced only when everything was
// written: on any failure a file already at `path` stays as it was.
Result exportRows(Database& db, const QString& sql, const QString& path, const AppendRow& appendRow);

// Writes every ticket of table Customers to `path`, one line each, in the order the
// database returns them, by exportRows().
Result exportTickets(Database& db, const QString& path);

// Adds one new ticket for every non-empty line of the file at `path`, all in one
// transaction through one prepared statement. A file that is UTF-16 text (by its
// byte-order mark, or by the NUL bytes of its ASCII characters at every other place)
// is refused with Utf16Text, and any other file that is not text (a PDF, a picture, a
// database: anything holding a NUL byte) with NotText, both before the database is
// touched. On any failure every ticket of this import is rolled back (the database
// keeps the failing statement's error for the report) and no transaction is left
// open. `imported`, when given, receives the number of tickets added.
Result importTickets(Database& db, const QString& path, qint64* imported = nullptr);

} // namespace ExchangeTransfer
} // namespace wc
