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

enum class Scan { Text, NotText, ReadError };

// Reads the file once, a chunk at a time, for a NUL byte, which no text file holds and
// nearly every other file does; then puts it back at its start. A file that can't be
// read again from its start (a pipe) is not scanned: its lines are checked as they are
// read.
Scan scanForNul(QFile& file)
{
    if (file.isSequential())
        return Scan::Text;
    constexpr qint64 kChunk = 256 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), kChunk);
        if (n < 0)
            return Scan::ReadError;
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
        return Result::OpenError;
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
    switch (scanForNul(file)) {
    case Scan::Text:
        break;
    case Scan::NotText:
        return Result::NotText;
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
    while (reader.readLine(line)) {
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
