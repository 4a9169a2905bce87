/*
 * Keeps every ticket's kept columns as compact byte records in large blocks, with parallel
 * ascending ID and offset vectors indexed by row, and answers list searches by matching those
 * bytes as SQLite's upper() and LIKE would. build reads the table in rowid chunks through
 * appendRecord and store; reload, appendNewer and remove then keep the records and the sorted
 * orders current, calling unsortRow before a record changes or goes and sortInRow after it is
 * stored. A search prepares one Matcher per query, which compares bytes directly when both text
 * and record are plain UTF-8 without wildcards and falls back to likeMatch otherwise. Large tables
 * are filtered on several threads and the parts joined in row order. Replaced records stay in the
 * blocks as garbage until compactIfWasteful copies the live ones into fresh blocks.
 */
#include "tickets/TicketIndex.h"

#include "platform/Database.h"
#include "tickets/Ticket.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>
#include <thread>

#include <QThread>

namespace wc {

namespace {

// The columns read after rowid and ID, in the order of TicketIndex::Column.
const char* const kColumnNames[TicketIndex::kColumnCount] = {
    "FirstName", "LastName", "Company",    "receiveddate", "duedate",      "shippeddate",
    "jobdescription", "City", "State", "PostalCode", "shipcomments",
};

// SQLite refuses a LIKE pattern longer than this many bytes (its default limit).
constexpr int kLikePatternLimit = 50000;
// Rows read per chunk while building: each chunk is its own short read.
constexpr int kChunkRows = 4096;

// Only 'a'..'z' move, each by 32 to its capital; every other byte, including UTF-8 lead and
// continuation bytes, passes unchanged, so upper-casing never alters a multibyte sequence.
inline unsigned char upperAscii(unsigned char b) { return b >= 'a' && b <= 'z' ? b - 32 : b; }

// One character as SQLite's text functions read UTF-8: a lead byte takes every
// continuation byte that follows it; overlong ASCII, surrogates and U+FFFE/U+FFFF read
// as U+FFFD. A stray continuation byte reads as itself.
inline quint32 readChar(const unsigned char*& p, const unsigned char* end)
{
    // Bytes below 0xC0 are ASCII or stray continuation bytes; they return as themselves without
    // consuming more.
    quint32 c = *p++;
    if (c < 0xC0)
        return c;
    // The lead byte's marker bits are subtracted, leaving its payload bits; 0xFE and 0xFF carry
    // none and start from 0.
    if (c < 0xE0)
        c -= 0xC0;
    else if (c < 0xF0)
        c -= 0xE0;
    else if (c < 0xF8)
        c -= 0xF0;
    else if (c < 0xFC)
        c -= 0xF8;
    else if (c < 0xFE)
        c -= 0xFC;
    else
        c = 0;
    // The lead byte sets no length: every following continuation byte is absorbed. C3 A9 gives
    // (3<<6)+0x29 = 0xE9, but C3 A9 A9 goes on to (0xE9<<6)+0x29 = 0x3A69.
    while (p < end && (*p & 0xC0) == 0x80)
        c = (c << 6) + (*p++ & 0x3F);
    // ASCII already returned, so a result below 0x80 came from an overlong multibyte form.
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

inline bool sameChar(quint32 a, quint32 b)
{
    if (a == b)
        return true;
    // Identical code points match, and ASCII letters also match across case; characters beyond
    // ASCII must be identical.
    return a < 0x80 && b < 0x80 && upperAscii((unsigned char)a) == upperAscii((unsigned char)b);
}

// True when the bytes are well-formed, shortest-form UTF-8 without NUL, surrogates,
// U+FFFE/U+FFFF or code points beyond U+10FFFF: then comparing bytes compares
// characters exactly as SQLite reads them.
bool plainUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            if (b == 0)
                return false;
            ++p;
            continue;
        }
        int n;
        quint32 c;
        // C0 and C1 leads can only encode overlong ASCII, and F5 and above would go past U+10FFFF,
        // so these ranges alone are accepted.
        if (b >= 0xC2 && b < 0xE0) {
            n = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            n = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF5) {
            n = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        // A lead plus n continuation bytes needs n + 1 bytes; with n or fewer left, the sequence
        // is cut short.
        if (end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // A two-byte form needs no range check because a C2 lead already guarantees at least 0x80.
        if ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c & 0xFFFFF800) == 0xD800
            || (c & 0xFFFFFFFE) == 0xFFFE)
            return false;
        p += n + 1;
        // readChar would absorb an extra continuation byte into this character, so byte and
        // character comparison would disagree; such input is not plain.
        if (p < end && (*p & 0xC0) == 0x80)
            return false;
    }
    return true;
}

// Base-128, lowest seven bits first, the high bit set on every byte but the last: 300 becomes AC
// 02.
void putVarint(std::string& out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

// Reads what putVarint wrote; it takes no end bound and depends on the record having been built by
// appendRecord.
inline quint64 getVarint(const unsigned char*& p)
{
    quint64 v = 0;
    int shift = 0;
    while (*p & 0x80) {
        v |= quint64(*p++ & 0x7F) << shift;
        shift += 7;
    }
    v |= quint64(*p++) << shift;
    return v;
}

// The bytes of a column in a record (null data for NULL), and whether the record is plain.
inline QByteArrayView fieldOf(const char* record, int column, bool* plain = nullptr)
{
    // The flag byte comes first. All the length varints are read before any data, because the data
    // starts only after the last of them.
    const auto* p = reinterpret_cast<const unsigned char*>(record);
    if (plain)
        *plain = *p != 0;
    ++p;
    std::array<quint64, TicketIndex::kColumnCount> lengths;
    for (int c = 0; c < TicketIndex::kColumnCount; ++c)
        lengths[std::size_t(c)] = getVarint(p);
    // A stored length is size + 1, so NULL (0) and empty (1) both skip no bytes.
    for (int c = 0; c < column; ++c) {
        if (lengths[std::size_t(c)])
            p += lengths[std::size_t(c)] - 1;
    }
    const quint64 l = lengths[std::size_t(column)];
    if (!l)
        return QByteArrayView();
    // With lengths 4 and 0, column 0 is a 3-byte view and column 1 a null view, which callers tell
    // apart from an empty non-null one.
    return QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(l - 1));
}

// Flag byte, header varints and data summed; used to count garbage and to copy a record during
// compaction.
std::size_t recordLength(const char* record)
{
    const auto* p = reinterpret_cast<const unsigned char*>(record) + 1;
    std::size_t data = 0;
    for (int c = 0; c < TicketIndex::kColumnCount; ++c) {
        const quint64 l = getVarint(p);
        data += l ? std::size_t(l - 1) : 0;
    }
    return std::size_t(p - reinterpret_cast<const unsigned char*>(record)) + data;
}

// Case-insensitive (ASCII) search of `needle` (already upper-cased) in `hay`.
bool containsUpper(QByteArrayView hay, const QByteArray& needle)
{
    const qsizetype n = needle.size();
    // An empty needle matches any hay, even an empty one.
    if (n == 0)
        return true;
    if (hay.size() < n)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto* nd = reinterpret_cast<const unsigned char*>(needle.constData());
    const unsigned char first = nd[0];
    const unsigned char firstLower = first >= 'A' && first <= 'Z' ? first + 32 : first;
    // Candidates for the first byte, either case, found by memchr; the next of each
    // case is kept so no stretch is scanned twice.
    const unsigned char* end = h + (hay.size() - n) + 1;
    auto next = [end](const unsigned char* from, unsigned char b) -> const unsigned char* {
        if (from >= end)
            return nullptr;
        return static_cast<const unsigned char*>(std::memchr(from, b, std::size_t(end - from)));
    };
    const unsigned char* up = next(h, first);
    const unsigned char* low = firstLower != first ? next(h, firstLower) : nullptr;
    while (up || low) {
        // The earlier of the two candidates is tried first, so matches are found left to right.
        const unsigned char* at = !low || (up && up < low) ? up : low;
        qsizetype k = 1;
        // The first byte already matched in one case or the other; the rest compares hay bytes
        // folded to upper against the upper-case needle.
        while (k < n && upperAscii(at[k]) == nd[k])
            ++k;
        if (k == n)
            return true;
        // Only the pointer just tried advances; the other candidate stays valid.
        if (at == up)
            up = next(at + 1, first);
        else
            low = next(at + 1, firstLower);
    }
    return false;
}

bool equalsUpper(QByteArrayView a, qsizetype from, const QByteArray& upper)
{
    // The caller guarantees that `from` plus the needle's size fits in `a`; nothing here checks
    // it.
    const auto* h = reinterpret_cast<const unsigned char*>(a.data()) + from;
    const auto* nd = reinterpret_cast<const unsigned char*>(upper.constData());
    for (qsizetype k = 0; k < upper.size(); ++k) {
        if (upperAscii(h[k]) != nd[k])
            return false;
    }
    return true;
}

} // namespace

int TicketIndex::searchColumn(int searchItem)
{
    // Search items 0..6 map to these columns in order; for example item 3 searches State.
    static const int columns[] = {Company, LastName, City, State, PostalCode, JobDescription, ShipComments};
    if (searchItem < 0 || searchItem >= int(std::size(columns)))
        return -1;
    return columns[searchItem];
}

int TicketIndex::rowOf(qint64 id) const
{
    // Binary search works because m_ids stays ascending: build reads by rowid, new IDs go in at
    // their lower_bound, and appendNewer adds only higher IDs.
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end() || *it != id)
        return -1;
    return int(it - m_ids.begin());
}

QByteArrayView TicketIndex::value(int row, Column column) const { return fieldOf(record(row), column); }

QByteArrayView TicketIndex::cellBytes(int row, int cell, char* idText, bool* plain) const
{
    if (cell == 0) {
        // TicketIdText::fromId, into the caller's buffer.
        const qint64 id = m_ids[std::size_t(row)];
        char digits[24];
        int n = 0;
        // The magnitude is computed unsigned, so negating the most negative qint64 cannot
        // overflow.
        quint64 v = id < 0 ? quint64(0) - quint64(id) : quint64(id);
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        // Non-negative IDs are zero-padded to at least five digits (42 becomes "00042", 123456
        // stays as is); negative IDs get a '-' and no padding.
        int at = 0;
        if (id < 0)
            idText[at++] = '-';
        else
            for (int pad = n; pad < 5; ++pad)
                idText[at++] = '0';
        while (n)
            idText[at++] = digits[--n];
        *plain = true;
        return QByteArrayView(idText, at);
    }
    return fieldOf(record(row), listColumn(cell), plain);
}

bool TicketIndex::isPlainUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return plainUtf8(p, p + bytes.size());
}

QString TicketIndex::text(int row, Column column) const
{
    const QByteArrayView v = value(row, column);
    return QString::fromUtf8(v.data(), v.size());
}

QString TicketIndex::listCell(int row, int cell) const
{
    // Out-of-range rows or cells give an empty QString instead of indexing past the vectors.
    if (row < 0 || row >= size() || cell < 0 || cell >= TicketList::kColumns)
        return QString();
    if (cell == 0)
        return TicketIdText::fromId(id(row));
    return text(row, listColumn(cell));
}

QByteArray TicketIndex::upperUtf8(const QString& text)
{
    // Only ASCII bytes change, so each multibyte character of the UTF-8 stays intact.
    QByteArray b = text.toUtf8();
    for (char& c : b)
        c = char(upperAscii((unsigned char)c));
    return b;
}

bool TicketIndex::likeMatch(QByteArrayView pattern, QByteArrayView value)
{
    // LIKE reads both as C strings: each ends at its first NUL.
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    const auto* pe = p + pattern.size();
    if (const void* nul = std::memchr(p, 0, std::size_t(pattern.size())))
        pe = static_cast<const unsigned char*>(nul);
    const auto* s = reinterpret_cast<const unsigned char*>(value.data());
    const auto* se = s + value.size();
    // A null view (a NULL value) has no data to search; se equals s, so it reads as empty.
    if (s) {
        if (const void* nul = std::memchr(s, 0, std::size_t(value.size())))
            se = static_cast<const unsigned char*>(nul);
    }

    // starP and starS remember the last % run and where in the value it began absorbing; on a
    // mismatch the match resumes there with one more character absorbed.
    const unsigned char* starP = nullptr;
    const unsigned char* starS = nullptr;
    for (;;) {
        if (p < pe && *p == '%') {
            while (p < pe && *p == '%')
                ++p;
            starP = p;
            starS = s;
            continue;
        }
        // The value is used up: the loop ends, and the match holds only if just % remains in the
        // pattern.
        if (s >= se)
            break;
        if (p < pe) {
            const unsigned char* p2 = p;
            const unsigned char* s2 = s;
            const quint32 pc = readChar(p2, pe);
            const quint32 sc = readChar(s2, se);
            // '_' consumes one whole character as readChar reads it, so a multibyte character
            // counts once.
            if (pc == '_' || sameChar(pc, sc)) {
                p = p2;
                s = s2;
                continue;
            }
        }
        // Without an earlier %, a mismatch is final.
        if (!starP)
            return false;
        // For "%AB" against "AAB": 'A' matches at 0, then 'A' against 'B' fails; starS moves to 1
        // and "AB" matches from there.
        readChar(starS, se);
        s = starS;
        p = starP;
    }
    while (p < pe && *p == '%')
        ++p;
    return p == pe;
}

namespace {
// A search prepared once for every row it is tried on.
struct Matcher {
    int column = -1;
    SearchOption option = SearchOption::Contains;
    QByteArray upper;   // the text as upper() gives it
    bool bytewise = false; // no wildcard, plain UTF-8: rows of plain UTF-8 compare as bytes
    QByteArray pattern; // the LIKE pattern, for the other rows

    // Every caller passes text already made by upperUtf8, so `upper` is upper-cased UTF-8.
    Matcher(int col, const QByteArray& text, SearchOption opt) : column(col), option(opt), upper(text)
    {
        // % and _ are wildcards, and a NUL ends the LIKE pattern early; any of them forces the
        // LIKE path.
        const bool wild = upper.contains('%') || upper.contains('_') || upper.contains('\0');
        bytewise = !wild && plainUtf8(reinterpret_cast<const unsigned char*>(upper.constData()),
                                      reinterpret_cast<const unsigned char*>(upper.constData()) + upper.size());
        // "AB" gives "%AB%" for Contains, "AB%" for BeginsWith and "%AB" for EndsWith.
        if (option == SearchOption::Contains || option == SearchOption::EndsWith)
            pattern += '%';
        pattern += upper;
        if (option == SearchOption::Contains || option == SearchOption::BeginsWith)
            pattern += '%';
    }

    bool operator()(const char* record) const
    {
        bool plain = false;
        const QByteArrayView v = fieldOf(record, column, &plain);
        if (v.isNull())
            return false; // upper(NULL) compares as NULL: never a match
        // IsExactly always compares folded bytes, whether or not they are plain, and wildcards
        // count as literal characters.
        if (option == SearchOption::IsExactly)
            return v.size() == upper.size() && equalsUpper(v, 0, upper);
        // `plain` is per record: a single non-plain value anywhere in the record sends every
        // column of it through likeMatch.
        if (plain && bytewise) {
            // Whole characters on both sides: comparing bytes is comparing characters.
            switch (option) {
            case SearchOption::BeginsWith:
                return v.size() >= upper.size() && equalsUpper(v, 0, upper);
            case SearchOption::EndsWith:
                return v.size() >= upper.size() && equalsUpper(v, v.size() - upper.size(), upper);
            default:
                return containsUpper(v, upper);
            }
        }
        return TicketIndex::likeMatch(pattern, v);
    }
};

// Rows filtered per thread at a time; below this one thread does it all.
constexpr int kRowsPerThread = 32768;
} // namespace

bool TicketIndex::matches(int row, int searchItem, const QByteArray& upper, SearchOption option) const
{
    const int column = searchColumn(searchItem);
    // A search item without a column matches every row, as in searchesEveryRow.
    if (column < 0)
        return true;
    return Matcher(column, upper, option)(record(row));
}

bool TicketIndex::search(int searchItem, const QString& text, SearchOption option, std::vector<qint64>& out) const
{
    std::vector<int> rows;
    out.clear();
    if (!searchRows(searchItem, text, option, rows))
        return false;
    // Rows ascend and m_ids is ascending, so the IDs come out ascending too.
    out.reserve(rows.size());
    for (const int row : rows)
        out.push_back(m_ids[std::size_t(row)]);
    return true;
}

bool TicketIndex::searchRows(int searchItem, const QString& text, SearchOption option, std::vector<int>& out) const
{
    out.clear();
    const int n = size();
    // No text or no column: every row, 0 .. n-1, with no matching done.
    if (searchesEveryRow(searchItem, text)) {
        out.resize(std::size_t(n));
        std::iota(out.begin(), out.end(), 0);
        return true;
    }
    const QByteArray upper = upperUtf8(text);
    // The + 2 counts the two % a Contains pattern adds; BeginsWith and EndsWith, which add one,
    // are held to the same limit.
    if (option != SearchOption::IsExactly && upper.size() + 2 > kLikePatternLimit)
        return false; // SQLite reports an error for it: let it
    const Matcher match(searchColumn(searchItem), upper, option);
    auto filter = [&](int from, int to, std::vector<int>& into) {
        for (int row = from; row < to; ++row) {
            if (match(record(row)))
                into.push_back(row);
        }
    };
    // A large table is split over a few threads; the parts are joined in order.
    const int threads = std::clamp(n / kRowsPerThread, 1, std::max(1, std::min(4, QThread::idealThreadCount())));
    if (threads == 1) {
        filter(0, n, out);
        return true;
    }
    std::vector<std::vector<int>> parts(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    // Rounded-up part size: 100000 rows over 3 threads gives step 33334 and parts [0,33334),
    // [33334,66668), [66668,100000).
    const int step = (n + threads - 1) / threads;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&, t] { filter(t * step, std::min(n, (t + 1) * step), parts[std::size_t(t)]); });
    // The calling thread filters the first part while the workers run.
    filter(0, std::min(n, step), parts[0]);
    for (std::thread& w : workers)
        w.join();
    std::size_t total = 0;
    for (const auto& p : parts)
        total += p.size();
    out.reserve(total);
    // Joining the parts in thread order keeps the rows ascending.
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return true;
}

QString TicketIndex::selectStatement(const QString& where)
{
    // The order here matches the reads: rowid is field 1, ID field 2, and kept column c is field c
    // + 3 in appendRecord.
    QString sql = QStringLiteral("SELECT rowid, ID");
    for (const char* c : kColumnNames)
        sql += QStringLiteral(", ") + QLatin1String(c);
    sql += QStringLiteral(" FROM Customers");
    if (!where.isEmpty())
        sql += QLatin1Char(' ') + where;
    return sql;
}

void TicketIndex::appendRecord(const RecordSet& rs, std::string& into) const
{
    std::array<QByteArrayView, kColumnCount> values;
    bool plain = true;
    for (int c = 0; c < kColumnCount; ++c) {
        values[std::size_t(c)] = rs.utf8Text(c + 3);
        const QByteArrayView v = values[std::size_t(c)];
        // Once one value fails the check, the rest are not checked; NULL values never make a
        // record not plain.
        if (plain && !v.isNull())
            plain = plainUtf8(reinterpret_cast<const unsigned char*>(v.data()),
                              reinterpret_cast<const unsigned char*>(v.data()) + v.size());
    }
    // The flag, then every length, then every value's bytes: the layout fieldOf and recordLength
    // read.
    into.push_back(plain ? char(1) : char(0));
    for (const QByteArrayView& v : values)
        putVarint(into, v.isNull() ? 0 : quint64(v.size()) + 1);
    for (const QByteArrayView& v : values) {
        if (!v.isNull())
            into.append(v.data(), std::size_t(v.size()));
    }
}

bool TicketIndex::build(Database& db, TicketIndex& out, const std::atomic_bool* cancel)
{
    // Cleared first; on a false return `out` holds whatever rows were read up to that point.
    out = TicketIndex();
    const QString sql = selectStatement(QStringLiteral("WHERE rowid > ? ORDER BY rowid LIMIT %1").arg(kChunkRows));
    // The smallest qint64 makes the first chunk start at the beginning of the table.
    qint64 after = std::numeric_limits<qint64>::min();
    std::string rec;
    for (;;) {
        if (cancel && cancel->load())
            return false;
        int rows = 0;
        {
            // The RecordSet closes at the end of this block, so each chunk is a separate read.
            RecordSet rs = db.select(sql, {after});
            if (db.error())
                return false;
            for (; !rs.isEOF(); rs.moveNext()) {
                const qint64 rowid = rs.idxField(1).integerValue();
                const Field idField = rs.idxField(2);
                // The ID must be an integer equal to the rowid: rowOf and reload look rows up by
                // ID.
                if (idField.value().typeId() != QMetaType::LongLong || idField.integerValue() != rowid)
                    return false; // not the row ID: a table this copy cannot follow
                rec.clear();
                out.appendRecord(rs, rec);
                out.m_offsets.push_back(out.store(rec));
                out.m_ids.push_back(rowid);
                // The next chunk starts after the last rowid read, so each row is read once even
                // across chunks.
                after = rowid;
                ++rows;
            }
            if (rs.error() || db.error())
                return false;
        }
        // A short chunk means the table has ended; a table whose size is an exact multiple of 4096
        // costs one more, empty, query.
        if (rows < kChunkRows)
            break;
    }
    out.m_ids.shrink_to_fit();
    out.m_offsets.shrink_to_fit();
    return true;
}

void TicketIndex::insertAt(int row, qint64 id, std::string&& record)
{
    // Entries at or above `row` move up one before the new row is numbered `row`, so that it joins
    // the orders under its own number.
    renumberRows(row, 1);
    m_ids.insert(m_ids.begin() + row, id);
    m_offsets.insert(m_offsets.begin() + row, store(record));
    sortInRow(row);
}

bool TicketIndex::reload(Database& db, qint64 id)
{
    RecordSet rs = db.select(selectStatement(QStringLiteral("WHERE ID = ?")), {id});
    if (db.error())
        return false;
    // The row is looked up before anything changes.
    const int row = rowOf(id);
    if (rs.isEOF()) {
        // Gone from the table: removed here, or nothing happens if the copy never held it.
        remove(id);
        return !rs.error();
    }
    std::string rec;
    appendRecord(rs, rec);
    if (row >= 0) {
        // unsortRow finds the row's place by its old record, so it must run before the offset is
        // replaced.
        unsortRow(row);
        // The old record stays in the buffer until a compaction.
        m_garbage += recordLength(record(row));
        m_offsets[std::size_t(row)] = store(rec);
        // Compaction keeps row numbers and moves only offsets, so sortInRow can follow it.
        compactIfWasteful();
        sortInRow(row);
    } else {
        // The lower_bound position keeps m_ids ascending.
        const int at = int(std::lower_bound(m_ids.begin(), m_ids.end(), id) - m_ids.begin());
        insertAt(at, id, std::move(rec));
    }
    return true;
}

bool TicketIndex::appendNewer(Database& db)
{
    // With no rows held, the smallest qint64 reads the whole table.
    const qint64 after = m_ids.empty() ? std::numeric_limits<qint64>::min() : m_ids.back();
    RecordSet rs = db.select(selectStatement(QStringLiteral("WHERE ID > ? ORDER BY ID")), {after});
    if (db.error())
        return false;
    const int first = size();
    for (; !rs.isEOF(); rs.moveNext()) {
        std::string rec;
        appendRecord(rs, rec);
        m_offsets.push_back(store(rec));
        // Unlike build, the ID is taken without checking it against the rowid.
        m_ids.push_back(rs.idxField(2).integerValue());
    }
    // The orders take in what was read, even when reading stopped part-way: the copy
    // then holds those rows, and the caller drops it.
    sortInNewRows(first);
    return !rs.error() && !db.error();
}

void TicketIndex::remove(qint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    unsortRow(row);
    m_garbage += recordLength(record(row));
    m_ids.erase(m_ids.begin() + row);
    m_offsets.erase(m_offsets.begin() + row);
    // Entries above the erased row move down one to match the shifted vectors.
    renumberRows(row + 1, -1);
    compactIfWasteful();
}

quint64 TicketIndex::store(const std::string& record)
{
    // 4 MiB blocks.
    constexpr std::size_t kBlockBytes = std::size_t(4) << 20;
    // A record that does not fit the last block starts a new one; a record larger than 4 MiB gets
    // a block of its own size.
    if (m_blocks.empty() || m_blocks.back().used + record.size() > m_blocks.back().capacity) {
        Block b;
        b.capacity = std::max(kBlockBytes, record.size());
        b.data.reset(new char[b.capacity]);
        m_blocks.push_back(std::move(b));
    }
    Block& b = m_blocks.back();
    // The block index goes in the high 32 bits and the offset in the low 32, the split record()
    // undoes.
    const quint64 at = (quint64(m_blocks.size() - 1) << 32) | quint64(b.used);
    std::memcpy(b.data.get() + b.used, record.data(), record.size());
    b.used += record.size();
    // m_stored counts every byte ever stored, including records later replaced, so garbage is a
    // part of it.
    m_stored += record.size();
    return at;
}

void TicketIndex::compactIfWasteful()
{
    // Compaction runs only when garbage is at least 1 MiB and at least half of what is stored: 4
    // MiB garbage of 10 MiB is left alone, 6 MiB of 10 MiB is compacted.
    if (m_garbage < (std::size_t(1) << 20) || m_garbage < m_stored / 2)
        return;
    // `fresh` only lends its store(); rows keep their numbers, so m_ids and the orders stay as
    // they are.
    TicketIndex fresh;
    fresh.m_offsets.reserve(m_offsets.size());
    std::string rec;
    for (std::size_t row = 0; row < m_ids.size(); ++row) {
        const char* r = record(int(row));
        rec.assign(r, recordLength(r));
        fresh.m_offsets.push_back(fresh.store(rec));
    }
    m_blocks = std::move(fresh.m_blocks);
    m_offsets = std::move(fresh.m_offsets);
    m_stored = fresh.m_stored;
    m_garbage = 0;
}

std::size_t TicketIndex::memoryBytes() const
{
    // Capacities are counted, not sizes, so reserved but unused space counts as held.
    std::size_t bytes = m_ids.capacity() * sizeof(qint64) + m_offsets.capacity() * sizeof(quint64);
    for (const Block& b : m_blocks)
        bytes += b.capacity;
    // An order may be put in place on another thread, so the orders are read under the same lock.
    const std::lock_guard<std::mutex> lock(m_ordersLock.mutex);
    for (const Order& o : m_sorted)
        bytes += o.rows.capacity() * sizeof(quint32);
    return bytes;
}

} // namespace wc
