#include "exchange/ExchangeTransfer.h"

#include "exchange/ExchangeFile.h"
#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace wc::ExchangeTransfer {

namespace {

constexpr qsizetype kWriteChunk = 256 * 1024;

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

// Takes a pending test fault, turning the seam off.
qint64 takeFault(qint64& slot)
{
    const qint64 v = slot;
    slot = -1;
    return v;
}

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

// The export's writer: buffers lines and hands them to the save file in chunks.
class ChunkWriter {
public:
    explicit ChunkWriter(QSaveFile& file) : m_file(file), m_faultAfter(takeFault(writeFaultAfter()))
    {
        m_buffer.reserve(kWriteChunk + 4096);
    }
    QByteArray& buffer() { return m_buffer; }
    bool flushIfFull() { return m_buffer.size() < kWriteChunk || flush(); }
    bool flush()
    {
        if (m_buffer.isEmpty())
            return true;
        if (m_faultAfter >= 0 && m_written + m_buffer.size() > m_faultAfter)
            return false;
        if (m_file.write(m_buffer) != m_buffer.size())
            return false;
        m_written += m_buffer.size();
        m_buffer.resize(0);
        return true;
    }

private:
    QSaveFile& m_file;
    QByteArray m_buffer;
    qint64 m_written = 0;
    qint64 m_faultAfter;
};

} // namespace

// ---------------------------------------------------------------- export

Result exportTickets(Database& db, const QString& path)
{
    RecordSet rows = db.select(selectSql());
    if (db.error())
        return Result::DbError;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::OpenError;

    ChunkWriter writer(file);
    ExchangeFile::RowValues values;
    while (!rows.isEOF()) {
        for (int i = 0; i < ExchangeFile::FieldCount; ++i)
            values[i] = rows.utf8Text(i + 1);
        ExchangeFile::appendLine(writer.buffer(), values);
        writer.buffer().append('\n');
        if (!writer.flushIfFull()) {
            file.cancelWriting();
            return Result::IoError;
        }
        rows.moveNext();
    }
    if (rows.error()) {
        file.cancelWriting();
        return Result::DbError;
    }
    rows.close();
    if (!writer.flush()) {
        file.cancelWriting();
        return Result::IoError;
    }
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

    // A file that is not valid UTF-8 was written by an older program: read it as Latin-1.
    bool readError = false;
    const bool utf8 = isValidUtf8(file, &readError);
    if (readError || !file.seek(0))
        return Result::IoError;

    if (!db.begin())
        return Result::DbError;
    Statement insert = db.prepareStatement(insertSql());
    if (!insert.isValid()) {
        db.rollback();
        return Result::DbError;
    }

    LineReader reader(file);
    const qint64 faultAfter = takeFault(readFaultAfter());
    qint64 bytesRead = 0;
    qint64 count = 0;
    QByteArray line;
    ExchangeFile::Record record;
    bool readFailed = false;
    while (reader.readLine(line)) {
        bytesRead += line.size() + 1;
        if (faultAfter >= 0 && bytesRead > faultAfter) {
            readFailed = true;
            break;
        }
        if (!utf8)
            line = QString::fromLatin1(line).toUtf8();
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
    if (readFailed || reader.failed()) {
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

// ---------------------------------------------------------------- reading lines

LineReader::LineReader(QIODevice& device, qsizetype chunkSize)
    : m_device(device), m_chunkSize(qMax<qsizetype>(chunkSize, 1))
{
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    m_buffer.resize(m_chunkSize);
    const qint64 n = m_device.read(m_buffer.data(), m_chunkSize);
    if (n < 0) {
        m_failed = true;
        m_eof = true;
        m_buffer.resize(0);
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

// ---------------------------------------------------------------- UTF-8 check

bool isValidUtf8(QIODevice& device, bool* readError)
{
    if (readError)
        *readError = false;
    // The state between bytes: how many continuation bytes are still due, and the
    // range the next one must lie in (narrower after E0, ED, F0 and F4, which rules out
    // overlong forms, surrogates and values past U+10FFFF).
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(chunk.data(), chunk.size());
        if (n < 0) {
            if (readError)
                *readError = true;
            return false;
        }
        if (n == 0)
            return need == 0;
        const auto* p = reinterpret_cast<const unsigned char*>(chunk.constData());
        const auto* end = p + n;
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
    }
}

void failNextWriteAfter(qint64 bytes) { writeFaultAfter() = bytes; }
void failNextReadAfter(qint64 bytes) { readFaultAfter() = bytes; }

} // namespace wc::ExchangeTransfer
