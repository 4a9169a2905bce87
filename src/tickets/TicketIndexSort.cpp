// The copy's rows in the order of a sorted list column, made by comparing the stored
// bytes, and kept current one row at a time.
//
// The list box compares two cells' texts as QString's case-insensitive compare does:
// UTF-16 unit by unit, each unit case folded (a low surrogate together with the high
// one before it), the first difference decides, and a text that ends first is the
// smaller. compareListText does the same on the UTF-8 bytes without building a string.
//
// The order is made by a radix-like sort: each row gets a key of the first eight
// characters of its text, folded to ASCII; rows are sorted by key, and only rows whose
// keys are equal look further (the next eight characters, or the whole texts).
#include "tickets/TicketIndex.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>

namespace wc {

namespace {

// What follows a key: where the text goes on (a byte offset), or one of these.
constexpr quint32 kEnded = 0xFFFFFFFFu;   // the text ended within the key
constexpr quint32 kStopped = 0xFFFFFFFEu; // a character the key cannot hold: compare whole texts

inline unsigned foldAscii(unsigned char c)
{
    if (c == '\t')
        return ' ';
    return c >= 'A' && c <= 'Z' ? c + 32u : c;
}

// One character of well-formed UTF-8 (the caller made sure of that).
inline char32_t decodePlain(const unsigned char*& p)
{
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    if (b < 0xE0) {
        const char32_t c = (char32_t(b & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        return c;
    }
    if (b < 0xF0) {
        const char32_t c = (char32_t(b & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        p += 3;
        return c;
    }
    const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
        | (p[3] & 0x3F);
    p += 4;
    return c;
}

inline char32_t highSurrogate(char32_t c) { return 0xD800 + ((c - 0x10000) >> 10); }

// A code point of the Basic Multilingual Plane as the compare folds it (a TAB is a
// blank first).
inline char32_t foldBmp(char32_t c) { return QChar::toCaseFolded(c == '\t' ? char32_t(' ') : c); }

// The key of eight characters from byte `from` of well-formed UTF-8: each character
// folded, as one byte while it folds to ASCII; a character that folds beyond ASCII
// (any such unit compares above every ASCII one) ends the key with 0xFF.
quint64 keyOfPlain(const unsigned char* begin, const unsigned char* end, quint32 from, quint32& next)
{
    quint64 key = 0;
    const unsigned char* p = begin + from;
    for (int i = 0; i < 8; ++i) {
        if (p >= end) {
            next = kEnded;
            return key;
        }
        unsigned b;
        if (*p < 0x80) {
            b = foldAscii(*p++);
        } else {
            const unsigned char* q = p;
            const char32_t c = decodePlain(q);
            const char32_t f = c < 0x10000 ? foldBmp(c) : highSurrogate(c);
            if (f >= 0x80) {
                key |= quint64(0xFF) << (56 - 8 * i);
                next = kStopped;
                return key;
            }
            b = unsigned(f);
            p = q;
        }
        key |= quint64(b) << (56 - 8 * i);
    }
    next = p >= end ? kEnded : quint32(p - begin);
    return key;
}

// The texts as the list box compares them, from QStrings (values that are not plain).
int compareQt(QByteArrayView a, QByteArrayView b)
{
    QString sa = QString::fromUtf8(a.data(), a.size());
    QString sb = QString::fromUtf8(b.data(), b.size());
    sa.replace(QLatin1Char('\t'), QLatin1Char(' '));
    sb.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const int c = sa.compare(sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The key of a value that is not plain: from its UTF-16 units as QString reads them.
// Such a key never stands for the whole text (NUL and the end look alike).
quint64 keyOfOther(QByteArrayView bytes)
{
    QString s = QString::fromUtf8(bytes.data(), bytes.size());
    quint64 key = 0;
    char32_t last = 0;
    for (int i = 0; i < 8 && i < s.size(); ++i) {
        char32_t u = s.at(i).unicode();
        if (u == '\t')
            u = ' ';
        char32_t f = u;
        if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(last))
            f = QChar::toCaseFolded(QChar::surrogateToUcs4(char16_t(last), char16_t(u)));
        else
            f = QChar::toCaseFolded(u);
        last = u;
        if (f >= 0x80) {
            key |= quint64(0xFF) << (56 - 8 * i);
            break;
        }
        key |= quint64(f) << (56 - 8 * i);
    }
    return key;
}

} // namespace

int TicketIndex::compareListText(QByteArrayView a, bool plainA, QByteArrayView b, bool plainB)
{
    if (!plainA || !plainB)
        return compareQt(a, b);
    const auto* p = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pe = p + a.size();
    const auto* q = reinterpret_cast<const unsigned char*>(b.data());
    const auto* qe = q + b.size();
    for (;;) {
        if (p >= pe)
            return q >= qe ? 0 : -1;
        if (q >= qe)
            return 1;
        if (*p < 0x80 && *q < 0x80) {
            const unsigned fa = foldAscii(*p++);
            const unsigned fb = foldAscii(*q++);
            if (fa != fb)
                return fa < fb ? -1 : 1;
            continue;
        }
        const char32_t ca = decodePlain(p);
        const char32_t cb = decodePlain(q);
        if (ca == cb)
            continue;
        // The first UTF-16 unit of each: a character of the first plane folded, or the
        // high surrogate (which folding leaves as it is).
        const char32_t fa = ca < 0x10000 ? foldBmp(ca) : highSurrogate(ca);
        const char32_t fb = cb < 0x10000 ? foldBmp(cb) : highSurrogate(cb);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        if (ca < 0x10000)
            continue; // equal once folded; a fold never gives a surrogate, so both are here
        // The same high surrogate: the low units compare as whole code points folded.
        const char32_t ga = QChar::toCaseFolded(ca);
        const char32_t gb = QChar::toCaseFolded(cb);
        if (ga != gb)
            return ga < gb ? -1 : 1;
    }
}

int TicketIndex::compareCells(int rowA, int rowB, int cell) const
{
    char bufA[24];
    char bufB[24];
    bool plainA = true;
    bool plainB = true;
    const QByteArrayView a = cellBytes(rowA, cell, bufA, &plainA);
    const QByteArrayView b = cellBytes(rowB, cell, bufB, &plainB);
    return compareListText(a, plainA, b, plainB);
}

bool TicketIndex::sortsBefore(int rowA, int rowB, int cell, bool descending) const
{
    const int c = compareCells(rowA, rowB, cell);
    if (c != 0)
        return descending ? c > 0 : c < 0;
    return rowA < rowB;
}

// ---------------------------------------------------------------- making an order

struct TicketIndex::SortItem {
    quint64 key;
    quint32 row; // kSameAsBefore is set once the item's place is final
    quint32 next;
};

namespace {
// Rows one thread keys on its own.
constexpr int kRowsPerKeyThread = 65536;
} // namespace

// Sorts items of rows whose texts agree up to where their keys start: by key, and
// where keys are equal by what follows them; equal texts by row. Marks each item whose
// text equals the one before it.
void TicketIndex::sortRange(SortItem* begin, SortItem* end, int cell) const
{
    std::sort(begin, end, [](const SortItem& a, const SortItem& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    for (SortItem* run = begin; run != end;) {
        SortItem* runEnd = run + 1;
        while (runEnd != end && runEnd->key == run->key)
            ++runEnd;
        if (runEnd - run > 1) {
            bool stopped = false;
            for (SortItem* it = run; it != runEnd && !stopped; ++it)
                stopped = it->next == kStopped;
            if (stopped) {
                // Whole texts compared; the run is in row order, and stays so where equal.
                std::stable_sort(run, runEnd, [this, cell](const SortItem& a, const SortItem& b) {
                    return compareCells(int(a.row), int(b.row), cell) < 0;
                });
                for (SortItem* it = run + 1; it != runEnd; ++it) {
                    if (compareCells(int((it - 1)->row & kRowMask), int(it->row), cell) == 0)
                        it->row |= kSameAsBefore;
                }
            } else {
                // Texts that ended are equal and come before those that go on.
                SortItem* goesOn =
                    std::stable_partition(run, runEnd, [](const SortItem& it) { return it.next == kEnded; });
                for (SortItem* it = run + 1; it < goesOn; ++it)
                    it->row |= kSameAsBefore;
                if (runEnd - goesOn > 1) {
                    char buf[24];
                    for (SortItem* it = goesOn; it != runEnd; ++it) {
                        bool plain = true;
                        const QByteArrayView v = cellBytes(int(it->row), cell, buf, &plain);
                        const auto* b = reinterpret_cast<const unsigned char*>(v.data());
                        it->key = keyOfPlain(b, b + v.size(), it->next, it->next);
                    }
                    sortRange(goesOn, runEnd, cell);
                }
            }
        }
        run = runEnd;
    }
}

const std::vector<quint32>& TicketIndex::sortedRows(int cell)
{
    Order& order = m_sorted[std::size_t(cell)];
    if (order.built)
        return order.rows;
    const int n = size();
    std::vector<SortItem> items(static_cast<std::size_t>(n));
    auto keyRows = [&](int from, int to) {
        char buf[24];
        for (int row = from; row < to; ++row) {
            bool plain = true;
            const QByteArrayView v = cellBytes(row, cell, buf, &plain);
            SortItem& it = items[std::size_t(row)];
            it.row = quint32(row);
            if (plain) {
                const auto* b = reinterpret_cast<const unsigned char*>(v.data());
                it.key = keyOfPlain(b, b + v.size(), 0, it.next);
            } else {
                it.key = keyOfOther(v);
                it.next = kStopped;
            }
        }
    };
    const int threads = std::clamp(n / kRowsPerKeyThread, 1, 4);
    if (threads == 1) {
        keyRows(0, n);
    } else {
        std::vector<std::thread> workers;
        const int step = (n + threads - 1) / threads;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back([&, t] { keyRows(t * step, std::min(n, (t + 1) * step)); });
        keyRows(0, std::min(n, step));
        for (std::thread& w : workers)
            w.join();
    }
    sortRange(items.data(), items.data() + items.size(), cell);
    order.rows.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        order.rows[i] = items[i].row;
    order.built = true;
    return order.rows;
}

std::vector<qint64> TicketIndex::sortedIds(int cell, bool descending, const std::vector<int>* rows)
{
    const std::vector<quint32>& order = sortedRows(cell);
    std::vector<qint64> ids;
    ids.reserve(rows ? rows->size() : order.size());
    // The rows asked for, picked out of the column's order.
    std::vector<quint64> picked;
    if (rows) {
        picked.assign((std::size_t(size()) + 63) / 64, 0);
        for (const int r : *rows)
            picked[std::size_t(r) >> 6] |= quint64(1) << (r & 63);
    }
    auto take = [&](quint32 entry) {
        const quint32 r = entry & kRowMask;
        if (!rows || (picked[r >> 6] >> (r & 63) & 1))
            ids.push_back(m_ids[r]);
    };
    if (!descending) {
        for (const quint32 e : order)
            take(e);
        return ids;
    }
    // Runs of equal texts from the last to the first, each in the table's order.
    std::size_t end = order.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (order[start] & kSameAsBefore))
            --start;
        for (std::size_t i = start; i < end; ++i)
            take(order[i]);
        end = start;
    }
    return ids;
}

// ---------------------------------------------------------------- keeping it current

namespace {
// Whether `row` sorts after the order's entry (ascending, equal texts by row).
template <class Compare>
std::size_t placeOf(const std::vector<quint32>& rows, quint32 row, Compare&& compare)
{
    // The first entry that sorts after the row.
    std::size_t lo = 0;
    std::size_t hi = rows.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const quint32 other = rows[mid] & TicketIndex::kRowMask;
        const int c = compare(other, row);
        if (c < 0 || (c == 0 && other < row))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
} // namespace

void TicketIndex::unsortRow(int row)
{
    for (int cell = 0; cell < TicketList::kColumns; ++cell) {
        Order& order = m_sorted[std::size_t(cell)];
        if (!order.built)
            continue;
        std::vector<quint32>& rows = order.rows;
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [row](quint32 e) { return (e & kRowMask) == quint32(row); });
        if (it == rows.end())
            continue;
        const std::size_t at = std::size_t(it - rows.begin());
        const bool wasSame = (*it & kSameAsBefore) != 0;
        rows.erase(it);
        // The entry that followed is equal to the one before it only if both were
        // equal to the row taken out.
        if (at < rows.size() && (rows[at] & kSameAsBefore) && !wasSame)
            rows[at] &= kRowMask;
    }
}

void TicketIndex::renumberRows(int from, int delta)
{
    for (Order& order : m_sorted) {
        if (!order.built)
            continue;
        for (quint32& e : order.rows) {
            if (int(e & kRowMask) >= from)
                e = quint32(int(e & kRowMask) + delta) | (e & kSameAsBefore);
        }
    }
}

void TicketIndex::sortInRow(int row)
{
    for (int cell = 0; cell < TicketList::kColumns; ++cell) {
        Order& order = m_sorted[std::size_t(cell)];
        if (!order.built)
            continue;
        std::vector<quint32>& rows = order.rows;
        auto compare = [this, cell](quint32 a, quint32 b) { return compareCells(int(a), int(b), cell); };
        const std::size_t at = placeOf(rows, quint32(row), compare);
        quint32 entry = quint32(row);
        if (at > 0 && compare(rows[at - 1] & kRowMask, quint32(row)) == 0)
            entry |= kSameAsBefore;
        rows.insert(rows.begin() + std::ptrdiff_t(at), entry);
        if (at + 1 < rows.size()) {
            const quint32 after = rows[at + 1] & kRowMask;
            rows[at + 1] = after | (compare(quint32(row), after) == 0 ? kSameAsBefore : 0);
        }
    }
}

void TicketIndex::sortInNewRows(int first)
{
    const int n = size();
    if (first >= n)
        return;
    if (n - first == 1) {
        sortInRow(first);
        return;
    }
    for (int cell = 0; cell < TicketList::kColumns; ++cell) {
        Order& order = m_sorted[std::size_t(cell)];
        if (!order.built)
            continue;
        // The new rows sorted among themselves, then each one's place among the old
        // ones found by halving, and both merged in one pass.
        std::vector<quint32> added(static_cast<std::size_t>(n - first));
        std::iota(added.begin(), added.end(), quint32(first));
        std::stable_sort(added.begin(), added.end(),
                         [this, cell](quint32 a, quint32 b) { return compareCells(int(a), int(b), cell) < 0; });
        auto compare = [this, cell](quint32 a, quint32 b) { return compareCells(int(a), int(b), cell); };
        const std::vector<quint32>& old = order.rows;
        std::vector<quint32> merged;
        merged.reserve(old.size() + added.size());
        std::size_t from = 0;
        for (const quint32 row : added) {
            const std::size_t at = placeOf(old, row, compare);
            merged.insert(merged.end(), old.begin() + std::ptrdiff_t(from), old.begin() + std::ptrdiff_t(at));
            from = std::max(from, at);
            merged.push_back(row);
        }
        merged.insert(merged.end(), old.begin() + std::ptrdiff_t(from), old.end());
        // Marks where a new row stands or follows.
        for (std::size_t i = 0; i < merged.size(); ++i) {
            const quint32 r = merged[i] & kRowMask;
            const bool touched = int(r) >= first || (i > 0 && int(merged[i - 1] & kRowMask) >= first);
            if (!touched)
                continue;
            const bool same = i > 0 && compare(merged[i - 1] & kRowMask, r) == 0;
            merged[i] = r | (same ? kSameAsBefore : 0);
        }
        order.rows = std::move(merged);
    }
}

} // namespace wc
