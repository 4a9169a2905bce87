// The copy's rows in the order of a sorted list column, made by comparing the stored
// bytes, and kept current one row at a time.
//
// The list box compares two cells' texts as QString's case-insensitive compare does:
// UTF-16 unit by unit, each unit case folded (a low surrogate together with the high
// one before it), the first difference decides, and a text that ends first is the
// smaller. compareListText does the same on the UTF-8 bytes without building a string.
//
// The order is made by a radix-like sort: each row gets a key of the first eight
// characters of its text, folded, while they fold to ASCII; rows are sorted by key, and
// only rows whose keys are equal look further: the next eight characters, or from a
// character beyond ASCII on, four folded UTF-16 units at a time. Only texts with
// characters beyond the first plane, or bytes that are not plain UTF-8, are compared
// whole. Large tables are sorted on a few threads.
//
// A sort can be stopped (the program quits while a large copy is being sorted): it
// looks at its stop flag between its passes (keying, sorting and merging the parts,
// each level of the runs), so it ends within one pass of being told.
#include "tickets/TicketIndex.h"

#include <QChar>
#include <QString>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>

namespace wc {

namespace {

// What follows a key: where the text goes on (a byte offset; with kWide, in wide
// keys), or one of these.
constexpr quint32 kEnded = 0xFFFFFFFFu;   // the text ended within the key
constexpr quint32 kStopped = 0xFFFFFFFEu; // a character the keys cannot hold: compare whole texts
constexpr quint32 kWide = 0x40000000u;    // (values are shorter than 2^30 bytes)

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
// folded, as one byte while it folds to ASCII. A character that folds beyond ASCII
// (any such unit compares above every ASCII one) ends the key with 0xFF; the keys
// after it are wide ones, from that character on.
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
                next = quint32(p - begin) | kWide;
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

// A wide key: four UTF-16 units from byte `from`, each folded as the compare folds it.
// A character beyond the first plane gives its high surrogate (which folding leaves
// as it is) and ends the keys: what follows it is compared whole.
quint64 keyOfWide(const unsigned char* begin, const unsigned char* end, quint32 from, quint32& next)
{
    quint64 key = 0;
    const unsigned char* p = begin + from;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) {
            next = kEnded;
            return key;
        }
        const char32_t c = decodePlain(p);
        if (c >= 0x10000) {
            key |= quint64(highSurrogate(c)) << (48 - 16 * i);
            next = kStopped;
            return key;
        }
        key |= quint64(c < 0x80 ? foldAscii((unsigned char)c) : foldBmp(c)) << (48 - 16 * i);
    }
    next = p >= end ? kEnded : quint32(p - begin) | kWide;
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

namespace {
// Below twice this many rows one thread makes an order alone.
constexpr int kRowsPerSortThread = 65536;
std::atomic<int> g_rowsPerSortThread{kRowsPerSortThread};

// (An object, not a function, so that the sort inlines it.)
struct ByKeyThenRow {
    bool operator()(const TicketIndex::SortItem& a, const TicketIndex::SortItem& b) const
    {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    }
};
constexpr ByKeyThenRow byKeyThenRow;

const std::atomic_bool kNeverStop{false};

TicketIndex::SortCheckHook& sortCheckHook()
{
    static TicketIndex::SortCheckHook hook;
    return hook;
}

// Whether the sort is to end now (between two of its passes).
bool stopRequested(const std::atomic_bool& stop)
{
    if (const TicketIndex::SortCheckHook& hook = sortCheckHook())
        hook(stop);
    return stop.load(std::memory_order_relaxed);
}

// Runs work(i) for i in [0, count) on `threads` threads (the caller's among them).
template <class Work>
void onThreads(int threads, int count, Work&& work)
{
    std::atomic<int> nextItem{0};
    auto loop = [&] {
        for (int i = nextItem++; i < count; i = nextItem++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(threads, count); ++t)
        helpers.emplace_back(loop);
    loop();
    for (std::thread& h : helpers)
        h.join();
}
} // namespace

void TicketIndex::setRowsPerSortThreadForTest(int rows)
{
    g_rowsPerSortThread = rows > 0 ? rows : kRowsPerSortThread;
}

void TicketIndex::setSortCheckHookForTest(SortCheckHook hook) { sortCheckHook() = std::move(hook); }

// Sorts items by key, then each run of equal keys by what follows.
bool TicketIndex::sortLevel(SortItem* begin, SortItem* end, int cell, const std::atomic_bool& stop) const
{
    std::sort(begin, end, byKeyThenRow);
    return settleRuns(begin, end, cell, stop);
}

// Items sorted by key (equal keys in row order): each run of equal keys is ordered by
// what follows the keys, and each item whose text equals the one before it is marked.
bool TicketIndex::settleRuns(SortItem* begin, SortItem* end, int cell, const std::atomic_bool& stop) const
{
    if (stopRequested(stop))
        return false;
    // The runs whose texts go on past their keys, to be keyed again.
    std::vector<std::pair<SortItem*, SortItem*>> goOn;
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
                // Texts that ended are equal and come before those that go on, in row order.
                SortItem* goesOn =
                    std::partition(run, runEnd, [](const SortItem& it) { return it.next == kEnded; });
                if (goesOn - run > 1)
                    std::sort(run, goesOn, [](const SortItem& a, const SortItem& b) { return a.row < b.row; });
                for (SortItem* it = run + 1; it < goesOn; ++it)
                    it->row |= kSameAsBefore;
                if (runEnd - goesOn > 1)
                    goOn.emplace_back(goesOn, runEnd);
            }
        }
        run = runEnd;
    }
    if (goOn.empty())
        return true;
    if (stopRequested(stop))
        return false;
    // The next keys, the items in order; their records lie anywhere in memory, so each
    // is asked for a few items ahead (across runs).
    struct Cursor {
        const std::vector<std::pair<SortItem*, SortItem*>>& runs;
        std::size_t run = 0;
        SortItem* at;
        explicit Cursor(const std::vector<std::pair<SortItem*, SortItem*>>& r) : runs(r), at(r.front().first) {}
        bool done() const { return run == runs.size(); }
        void step()
        {
            if (++at == runs[run].second && ++run < runs.size())
                at = runs[run].first;
        }
    };
    constexpr int kAhead = 8;
    Cursor offsets(goOn);
    Cursor records(goOn);
    for (int i = 0; i < 2 * kAhead && !offsets.done(); ++i, offsets.step())
        __builtin_prefetch(&m_offsets[offsets.at->row]);
    for (int i = 0; i < kAhead && !records.done(); ++i, records.step())
        ;
    char buf[24];
    for (Cursor it(goOn); !it.done(); it.step()) {
        if (!offsets.done()) {
            __builtin_prefetch(&m_offsets[offsets.at->row]);
            offsets.step();
        }
        if (!records.done()) {
            const char* r = record(int(records.at->row));
            __builtin_prefetch(r);
            __builtin_prefetch(r + 64);
            records.step();
        }
        SortItem* item = it.at;
        bool plain = true;
        const QByteArrayView v = cellBytes(int(item->row), cell, buf, &plain);
        const auto* bytes = reinterpret_cast<const unsigned char*>(v.data());
        const quint32 from = item->next & ~kWide;
        item->key = (item->next & kWide) ? keyOfWide(bytes, bytes + v.size(), from, item->next)
                                         : keyOfPlain(bytes, bytes + v.size(), from, item->next);
    }
    for (const auto& [from, to] : goOn) {
        if (!sortLevel(from, to, cell, stop))
            return false;
    }
    return true;
}

const std::vector<quint32>& TicketIndex::sortedRows(int cell)
{
    makeSortedRows(cell, kNeverStop);
    return m_sorted[std::size_t(cell)].rows;
}

void TicketIndex::forgetSortedRows()
{
    const std::lock_guard<std::mutex> lock(m_ordersLock.mutex);
    m_sorted = {};
}

bool TicketIndex::makeSortedRows(int cell, const std::atomic_bool& stop)
{
    if (m_sorted[std::size_t(cell)].built)
        return true;
    const int n = size();
    const int ideal = std::max(1, QThread::idealThreadCount());
    const int threads = n < 2 * g_rowsPerSortThread.load() ? 1 : ideal >= 4 ? 4 : ideal >= 2 ? 2 : 1;
    std::vector<SortItem> items(static_cast<std::size_t>(n));
    const int step = (n + threads - 1) / threads;
    auto partBegin = [&](int t) { return items.data() + std::min(n, t * step); };
    // Each thread keys a part of the rows, and sorts it by key when there are several.
    onThreads(threads, threads, [&](int t) {
        char buf[24];
        SortItem* to = partBegin(t + 1);
        for (SortItem* it = partBegin(t); it != to; ++it) {
            const int row = int(it - items.data());
            bool plain = true;
            const QByteArrayView v = cellBytes(row, cell, buf, &plain);
            it->row = quint32(row);
            if (plain) {
                const auto* b = reinterpret_cast<const unsigned char*>(v.data());
                it->key = keyOfPlain(b, b + v.size(), 0, it->next);
            } else {
                it->key = keyOfOther(v);
                it->next = kStopped;
            }
        }
        if (threads > 1 && !stopRequested(stop))
            std::sort(partBegin(t), to, byKeyThenRow);
    });
    if (stopRequested(stop))
        return false;
    if (threads == 1) {
        if (!sortLevel(items.data(), items.data() + items.size(), cell, stop))
            return false;
    } else {
        // The sorted parts merged pairwise, then the runs of equal keys ordered on
        // every thread.
        std::vector<SortItem> merged(items.size());
        for (int width = 1; width < threads; width *= 2) {
            if (stopRequested(stop))
                return false;
            onThreads(threads, threads / (2 * width), [&](int k) {
                SortItem* a = partBegin(2 * k * width);
                SortItem* mid = partBegin((2 * k + 1) * width);
                SortItem* b = partBegin((2 * k + 2) * width);
                std::merge(a, mid, mid, b, merged.data() + (a - items.data()), byKeyThenRow);
            });
            items.swap(merged);
        }
        // Parts of about equal size that end where a run of equal keys ends.
        constexpr int kParts = 32;
        std::vector<SortItem*> bounds{items.data()};
        SortItem* end = items.data() + items.size();
        for (int k = 1; k < kParts; ++k) {
            SortItem* at = std::max(bounds.back(), items.data() + std::size_t(n) * std::size_t(k) / kParts);
            while (at != end && at != items.data() && at->key == (at - 1)->key)
                ++at;
            bounds.push_back(at);
        }
        bounds.push_back(end);
        std::atomic_bool stopped{false};
        onThreads(threads, kParts, [&](int k) {
            if (!stopped && bounds[std::size_t(k)] != bounds[std::size_t(k) + 1]
                && !settleRuns(bounds[std::size_t(k)], bounds[std::size_t(k) + 1], cell, stop))
                stopped = true;
        });
        if (stopped)
            return false;
    }
    std::vector<quint32> rows(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        rows[i] = items[i].row;
    items = {};
    const std::lock_guard<std::mutex> lock(m_ordersLock.mutex);
    Order& order = m_sorted[std::size_t(cell)];
    order.rows = std::move(rows);
    order.built = true;
    return true;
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
// The first entry of an order that does not sort before `row` (ascending, equal texts
// by row): where the row stands, or is to stand.
template <class Compare>
std::size_t placeOf(const std::vector<quint32>& rows, quint32 row, Compare&& compare)
{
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
        // Its place, found by halving while its record is still the one it was sorted by.
        auto compare = [this, cell](quint32 a, quint32 b) { return compareCells(int(a), int(b), cell); };
        std::size_t at = placeOf(rows, quint32(row), compare);
        auto it = rows.begin() + std::ptrdiff_t(at);
        if (it == rows.end() || (*it & kRowMask) != quint32(row))
            it = std::find_if(rows.begin(), rows.end(), [row](quint32 e) { return (e & kRowMask) == quint32(row); });
        if (it == rows.end())
            continue;
        at = std::size_t(it - rows.begin());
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
