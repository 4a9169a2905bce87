#include "exchange/ExchangeTransfer.h"

#include "exchange/ExchangeFile.h"
#include "platform/Database.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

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

} // namespace

// ---------------------------------------------------------------- export

Result exportTickets(Database& db, const QString& path)
{
    RecordSet rows = db.select(selectSql());
    if (db.error())
        return Result::DbError;

    SafeFile::Writer file(path);
    if (!file.open())
        return Result::OpenError;

    ExchangeFile::RowValues values;
    QByteArray line;
    while (!rows.isEOF()) {
        for (int i = 0; i < ExchangeFile::FieldCount; ++i)
            values[i] = rows.utf8Text(i + 1);
        line.resize(0);
        ExchangeFile::appendLine(line, values);
        line.append('\n');
        if (!file.write(line))
            return Result::IoError;
        rows.moveNext();
    }
    if (rows.error()) {
        file.cancel();
        return Result::DbError;
    }
    rows.close();
    return file.commit() ? Result::Ok : Result::IoError;
}

// ---------------------------------------------------------------- import

Result importTickets(Database& db, const QString& path, qint64* imported)
{
    if (imported)
        *imported = 0;
    if (QFileInfo(path).isDir())
        return Result::OpenError;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::OpenError;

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
