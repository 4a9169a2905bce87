#include "exchange/ExchangeTransfer.h"

#include "exchange/ExchangeFile.h"
#include "platform/Database.h"
#include "platform/SafeFile.h"

#include <QFile>

#include <cstring>

namespace wc::ExchangeTransfer {

namespace {

QString selectSql()
{
    return QStringLiteral("SELECT ") + ExchangeFile::columns().join(QStringLiteral(", "))
        + QStringLiteral(" FROM Customers");
}

QString insertSql()
{
    QStringList marks;
    for (int i = 0; i < ExchangeFile::FieldCount; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO Customers (") + ExchangeFile::columns().join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

enum class Scan { Text, NotText, Utf16, ReadError };

// True when `start`, the first bytes of a file (all of it when `whole`), is UTF-16
// text: it starts with a UTF-16 byte-order mark, or it has the NUL bytes that the high
// halves of ASCII characters give, every one of them at odd places (little-endian) or
// every one at even places (big-endian), and at least one character in four carries
// one (line ends, blanks and the "|,|" of every field do, whatever the script).
bool looksLikeUtf16(QByteArrayView start, bool whole)
{
    if (start.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) // UTF-32's little-endian mark
        return false;
    if (start.startsWith(QByteArrayView("\xFF\xFE", 2)) || start.startsWith(QByteArrayView("\xFE\xFF", 2)))
        return true;
    if (whole && start.size() % 2 != 0)
        return false;
    const qsizetype units = start.size() / 2;
    qsizetype nulAtEven = 0, nulAtOdd = 0;
    for (qsizetype i = 0; i < units * 2; ++i) {
        if (start[i] == '\0')
            ++(i % 2 == 0 ? nulAtEven : nulAtOdd);
    }
    if (nulAtEven > 0 && nulAtOdd > 0)
        return false;
    const qsizetype nuls = nulAtEven + nulAtOdd;
    return nuls > 0 && nuls * 4 >= units;
}

// Reads the file once, a chunk at a time, for a NUL byte, which no text file holds and
// nearly every other file does, and tells UTF-16 text by its first chunk; then puts the
// file back at its start. A file that can't be read again from its start (a pipe) is
// not scanned: its lines are checked as they are read.
Scan scanText(QFile& file)
{
    if (file.isSequential())
        return Scan::Text;
    constexpr qint64 kChunk = 256 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (bool first = true;; first = false) {
        const qint64 n = file.read(chunk.data(), kChunk);
        if (n < 0)
            return Scan::ReadError;
        if (first && looksLikeUtf16(QByteArrayView(chunk.constData(), n), n == file.size()))
            return Scan::Utf16;
        if (n == 0)
            break;
        if (std::memchr(chunk.constData(), '\0', size_t(n)))
            return Scan::NotText;
    }
    return file.seek(0) ? Scan::Text : Scan::ReadError;
}

} // namespace

// ---------------------------------------------------------------- export

bool produce(RecordSet& rows, const AppendRow& appendRow, const std::function<bool(const QByteArray&)>& sink,
             qsizetype chunkSize)
{
    QByteArray chunk;
    chunk.reserve(chunkSize + 4096);
    while (!rows.isEOF()) {
        appendRow(chunk, rows);
        if (chunk.size() >= chunkSize) {
            if (!sink(chunk))
                return false;
            chunk.resize(0);
        }
        rows.moveNext();
    }
    return chunk.isEmpty() || sink(chunk);
}

Result exportRows(Database& db, const QString& sql, const QString& path, const AppendRow& appendRow)
{
    RecordSet rows = db.select(sql);
    if (db.error())
        return Result::DbError;

    SafeFile::Writer file(path);
    if (!file.open())
        return file.error() == SafeFile::Error::Protected ? Result::Protected : Result::OpenError;
    // On any failure the writer's destructor drops what was written.
    if (!produce(rows, appendRow, [&file](const QByteArray& chunk) { return file.write(chunk); }))
        return Result::IoError;
    if (rows.error())
        return Result::DbError;
    rows.close();
    return file.commit() ? Result::Ok : Result::IoError;
}

Result exportTickets(Database& db, const QString& path)
{
    ExchangeFile::RowValues values;
    return exportRows(db, selectSql(), path, [&values](QByteArray& out, const RecordSet& rows) {
        for (int i = 0; i < ExchangeFile::FieldCount; ++i)
            values[i] = rows.utf8Text(i + 1);
        ExchangeFile::appendLine(out, values);
        out.append('\n');
    });
}

// ---------------------------------------------------------------- import

Result importTickets(Database& db, const QString& path, qint64* imported)
{
    if (imported)
        *imported = 0;
    QFile file(path);
    if (!SafeFile::openForReading(file))
        return Result::OpenError;
    // Decided before anything is written: a PDF read as lines would give hundreds of
    // tickets of junk.
    switch (scanText(file)) {
    case Scan::Text:
        break;
    case Scan::NotText:
        return Result::NotText;
    case Scan::Utf16:
        return Result::Utf16Text;
    case Scan::ReadError:
        return Result::IoError;
    }

    if (!db.beginImmediate())
        return Result::DbError;
    Statement insert = db.prepareStatement(insertSql());
    if (!insert.isValid()) {
        db.rollback();
        return Result::DbError;
    }

    SafeFile::LineReader reader(file);
    qint64 count = 0;
    QByteArray line;
    ExchangeFile::Record record;
    for (bool first = true; reader.readLine(line); first = false) {
        // The file could not be scanned (a pipe): its first line tells UTF-16 text,
        // which starts at the file's start as that line does.
        if (first && file.isSequential() && looksLikeUtf16(line, false)) {
            insert.close();
            db.rollback();
            return Result::Utf16Text;
        }
        // The file changed since it was scanned, or could not be scanned.
        if (line.contains('\0')) {
            insert.close();
            db.rollback();
            return Result::NotText;
        }
        // Each line is UTF-8 when it is valid UTF-8, else an older program's Latin-1:
        // a file pieced together from both keeps every line's accents.
        SafeFile::makeUtf8(line);
        if (!ExchangeFile::readLine(line, record))
            continue;
        bool bound = true;
        for (int i = 0; i < ExchangeFile::TextFieldCount; ++i)
            bound = bound && insert.bindText(i + 1, record.texts[i]);
        for (int i = 0; i < ExchangeFile::ListFieldCount; ++i) {
            const int column = ExchangeFile::TextFieldCount + i + 1;
            const int index = record.lists[i];
            bound = bound && (index >= 0 ? insert.bindInteger(column, index) : insert.bindNull(column));
        }
        if (!bound || !insert.execute()) {
            insert.close();
            db.rollback();
            return Result::DbError;
        }
        ++count;
    }
    insert.close();
    if (reader.failed()) {
        db.rollback();
        return Result::IoError;
    }
    if (!db.commit()) {
        db.rollback();
        return Result::DbError;
    }
    if (imported)
        *imported = count;
    return Result::Ok;
}

} // namespace wc::ExchangeTransfer
