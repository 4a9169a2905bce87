#pragma once

// A compact copy, in memory, of the ticket columns the list shows and searches: the
// ID, the seven list texts and the four searched columns the list does not show. It
// answers the list's search without reading the database file, with exactly the rows
// and order the list's SELECT gives (see TicketStore::listStatement):
//   - rows in the table's own order (ascending ID, which is the row ID);
//   - upper() folds ASCII letters only and LIKE compares the rest as they stand;
//   - % and _ in the text are LIKE wildcards, nothing escapes them;
//   - a NULL value matches nothing, an empty text matches everything.
// Values are kept as the bytes SQLite gives for them (UTF-8), one record per ticket.
//
// The copy is built from a connection of its own, in chunks, so no read lock is held
// long (TicketIndex::build runs off the GUI thread); afterwards it is kept current one
// ticket at a time (reload, remove).
//
// It also orders its rows as the list box sorts a column (sortedRows): by the cell's
// text compared as QString's case-insensitive compare does, a TAB read as a blank,
// equal texts in the table's order. The order of a column is made once, comparing the
// stored bytes (no string is built for a row), and then follows every change one row
// at a time.

#include "tickets/TicketStore.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wc {

class Database;
class RecordSet;

class TicketIndex {
public:
    enum Column {
        FirstName,
        LastName,
        Company,
        ReceivedDate,
        DueDate,
        ShippedDate,
        JobDescription,
        City,
        State,
        PostalCode,
        ShipComments,
        kColumnCount
    };
    // The column of list cell 1 .. 7 (cell 0 is the ID text).
    static Column listColumn(int cell) { return Column(cell - 1); }
    // The column a search item searches; -1 for an index outside the search items.
    static int searchColumn(int searchItem);
    // A search that lists every ticket (no text, or no column to search).
    static bool searchesEveryRow(int searchItem, const QString& text)
    {
        return text.isEmpty() || searchColumn(searchItem) < 0;
    }

    int size() const { return int(m_ids.size()); }
    bool empty() const { return m_ids.empty(); }
    qint64 id(int row) const { return m_ids[std::size_t(row)]; }
    const std::vector<qint64>& ids() const { return m_ids; }
    // The row holding that ID, -1 when none.
    int rowOf(qint64 id) const;

    // A value as stored: its UTF-8 bytes, a null view for NULL.
    QByteArrayView value(int row, Column column) const;
    QString text(int row, Column column) const;
    // List cell 0 .. 7 of a row, as the list shows it.
    QString listCell(int row, int cell) const;

    // The IDs of the tickets the list's SELECT gives for this search, in its order.
    // False when the copy cannot answer it as SQLite would (a pattern longer than
    // SQLite's LIKE allows): then the caller asks the database.
    bool search(int searchItem, const QString& text, SearchOption option, std::vector<qint64>& out) const;
    // The same as rows of the copy, ascending.
    bool searchRows(int searchItem, const QString& text, SearchOption option, std::vector<int>& out) const;
    // Whether one row matches the search (the same rules).
    bool matches(int row, int searchItem, const QByteArray& upperText, SearchOption option) const;
    // The search text as upper() makes it: UTF-8 with ASCII letters upper-cased.
    static QByteArray upperUtf8(const QString& text);

    // Reading. The SELECT a record is read from: ID and the kept columns, in order,
    // with `where` appended ("WHERE ID = ?", ...).
    static QString selectStatement(const QString& where = QString());
    // Reads the whole table in chunks through its own use of `db`; false on a database
    // error (left on `db`), when cancelled, or when the IDs are not the row IDs in
    // ascending order (a table this copy cannot follow).
    static bool build(Database& db, TicketIndex& out, const std::atomic_bool* cancel = nullptr);
    // Reads the ticket with that ID again from `db`: updates, inserts or removes its
    // record. False on a database error.
    bool reload(Database& db, qint64 id);
    // Reads the tickets with an ID above the highest one held (an import's new rows).
    bool appendNewer(Database& db);
    void remove(qint64 id);

    // Bytes held.
    std::size_t memoryBytes() const;

    // ---- Sorting by a list cell (0 .. 7; cell 0 is the ID text).
    // Each entry of an order is a row, with kSameAsBefore set when its text equals the
    // entry before it: a list sorted the other way round takes such runs of equal texts
    // whole, in the table's order.
    static constexpr quint32 kSameAsBefore = 0x80000000u;
    static constexpr quint32 kRowMask = 0x7FFFFFFFu;
    // The rows in ascending order of the cell; made at first use, then kept.
    const std::vector<quint32>& sortedRows(int cell);
    // Makes the order of a cell unless it is there already. The sort looks at `stop`
    // between its passes: once it is set, the sort ends at the next pass and keeps
    // nothing (false).
    bool makeSortedRows(int cell, const std::atomic_bool& stop);
    // The IDs of these rows (ascending; nullptr: every row) as a list sorted by the cell
    // shows them.
    std::vector<qint64> sortedIds(int cell, bool descending, const std::vector<int>* rows);
    // Drops every order made (they are made again when asked for).
    void forgetSortedRows();
    bool hasSortedRows(int cell) const { return cell >= 0 && cell < TicketList::kColumns && m_sorted[std::size_t(cell)].built; }
    // Compares two rows by a cell as the list box compares the cells' texts (< 0, 0, > 0).
    int compareCells(int rowA, int rowB, int cell) const;
    // Whether row a comes before row b in a list sorted by the cell (equal texts: the
    // table's order, in either direction).
    bool sortsBefore(int rowA, int rowB, int cell, bool descending) const;
    // The list box's comparison of two stored values (UTF-8): the sign of QString's
    // case-insensitive compare of their texts with each TAB made a blank. `plain`: the
    // bytes are well-formed UTF-8 without NUL (a faster path); exposed for tests.
    static int compareListText(QByteArrayView a, bool plainA, QByteArrayView b, bool plainB);
    // Whether bytes are plain in that sense.
    static bool isPlainUtf8(QByteArrayView bytes);
    // ---- test seam: a large table's order is made on a few threads; this many rows (0:
    // the usual number) make a table large.
    static void setRowsPerSortThreadForTest(int rows);
    // ---- test seam: called with the stop flag each time a sort looks at it, on the
    // thread that looks (nullptr: none). Set it while no sort runs.
    using SortCheckHook = std::function<void(const std::atomic_bool& stop)>;
    static void setSortCheckHookForTest(SortCheckHook hook);

    // A LIKE of SQLite on UTF-8 values that were upper-cased by upper(): exposed for tests.
    static bool likeMatch(QByteArrayView pattern, QByteArrayView value);

private:
    // A cell's stored bytes and whether its record is plain; cell 0 is the ID text,
    // written into `idText` (at least 24 bytes).
    QByteArrayView cellBytes(int row, int cell, char* idText, bool* plain) const;
public:
    // One row while an order is made (see TicketIndexSort.cpp).
    struct SortItem {
        quint64 key;
        quint32 row;
        quint32 next;
    };

private:
    // Both false when `stop` was found set (the items are then left half sorted).
    bool sortLevel(SortItem* begin, SortItem* end, int cell, const std::atomic_bool& stop) const;
    bool settleRuns(SortItem* begin, SortItem* end, int cell, const std::atomic_bool& stop) const;
    // Keeping the orders current: a row leaves them (before its record changes or goes),
    // rows are renumbered from `from` on, a row joins them (after its record is stored).
    void unsortRow(int row);
    void renumberRows(int from, int delta);
    void sortInRow(int row);
    void sortInNewRows(int first);

    // One record: a flag byte (1: every value is plain, well-formed UTF-8 without NUL),
    // then per column a varint of (length + 1), 0 for NULL, then the bytes.
    void appendRecord(const RecordSet& rs, std::string& into) const;
    void insertAt(int row, qint64 id, std::string&& record);
    const char* record(int row) const
    {
        const quint64 at = m_offsets[std::size_t(row)];
        return m_blocks[std::size_t(at >> 32)].data.get() + (at & 0xFFFFFFFFu);
    }
    // Copies a record into the blocks; gives its place (block << 32 | offset). Records
    // never move once stored, so adding one never copies the others.
    quint64 store(const std::string& record);
    void compactIfWasteful();

    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };
    std::vector<qint64> m_ids;
    std::vector<quint64> m_offsets;
    std::vector<Block> m_blocks;
    std::size_t m_stored = 0;  // bytes of records in the blocks
    std::size_t m_garbage = 0; // of which replaced or removed
    struct Order {
        bool built = false;
        std::vector<quint32> rows;
    };
    std::array<Order, TicketList::kColumns> m_sorted;
    // An order is made on the copy's own thread while the GUI thread may ask for
    // memoryBytes(): a finished order is put in place, and its size read, under this
    // lock. (Everything else of the copy is touched by one thread at a time.)
    struct OrdersLock {
        OrdersLock() = default;
        OrdersLock(OrdersLock&&) noexcept {}
        OrdersLock& operator=(OrdersLock&&) noexcept { return *this; }
        mutable std::mutex mutex;
    };
    OrdersLock m_ordersLock;
};

} // namespace wc
