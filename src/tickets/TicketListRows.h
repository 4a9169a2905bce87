#pragma once

// What the ticket list shows, in the form TicketListFeed has it at the time:
//   SqlRows      every row of a search, as the list's SELECT gave them, sorted in
//                memory by the list's sort column;
//   PartialRows  the first rows of the unsearched list, in the table's order, read on
//                as the user scrolls;
//   CopyRows     tickets of the copy (TicketIndex), in the list's order; their cells are
//                read from the copy as rows come into view.
// Each gives its rows' count, cells and tickets in the list's order; cells never hold a
// TAB (one shows as a blank).

#include "tickets/TicketIndex.h"
#include "tickets/TicketStore.h"

#include <QHash>

#include <array>
#include <memory>
#include <vector>

namespace wc {

class Database;
class ListBoxModel;
class PartialRows;
class CopyRows;

class ShownRows {
public:
    virtual ~ShownRows() = default;

    virtual int count() const = 0;
    // Cell `column` of list row `row` (both within range).
    virtual QString cell(int row, int column) const = 0;
    virtual qint64 id(int row) const = 0;
    // All rows of the answer are here (false: more are still to be read).
    virtual bool complete() const { return true; }
    virtual std::size_t memoryBytes() const = 0;
    // The form these rows have (nullptr: another one).
    virtual PartialRows* asPartial() { return nullptr; }
    virtual CopyRows* asCopy() { return nullptr; }

    // The order the rows are in: a list cell and its direction (-1: the table's order).
    int orderCell() const { return m_cell; }
    bool orderDescending() const { return m_descending; }
    bool inOrder(int cell, bool descending) const { return m_cell == cell && (cell < 0 || m_descending == descending); }
    // Puts the rows in the list box's order of a cell (equal texts in the table's order);
    // `follow` holds list rows, each made its new row (-1: gone).
    virtual void sort(int cell, bool descending, std::vector<int>& follow) = 0;

protected:
    void setOrder(int cell, bool descending)
    {
        m_cell = cell;
        m_descending = cell >= 0 && descending;
    }

private:
    int m_cell = -1;
    bool m_descending = false;
};

class SqlRows : public ShownRows {
public:
    SqlRows() = default;
    // The rows as the SELECT gave them, sorted by `cell` unless it is -1.
    SqlRows(TicketList rows, int cell, bool descending);

    int count() const override { return int(m_order.size()); }
    QString cell(int row, int column) const override;
    qint64 id(int row) const override { return m_rows.id(m_order[std::size_t(row)]); }
    std::size_t memoryBytes() const override;
    void sort(int cell, bool descending, std::vector<int>& follow) override;

private:
    TicketList m_rows;
    std::vector<int> m_order; // list row -> row of m_rows
};

class PartialRows : public ShownRows {
public:
    // The first rows, and the row ID to read on from.
    PartialRows(TicketList rows, qint64 lastRowId);

    int count() const override { return m_rows.rowCount(); }
    QString cell(int row, int column) const override;
    qint64 id(int row) const override { return m_rows.id(row); }
    bool complete() const override { return false; }
    std::size_t memoryBytes() const override { return m_rows.memoryBytes() + m_fetched.memoryBytes(); }
    // Not every row is here: the sorted rows come with the copy.
    void sort(int, bool, std::vector<int>&) override {}
    PartialRows* asPartial() override { return this; }

    // Reads the next `rows` rows (-1: every row left) into a waiting area, as far as
    // `stepLimit` virtual-machine steps of SQLite when it is > 0.
    enum class Fetch { Read, CutShort, Failed };
    Fetch fetch(Database& db, int rows, qint64 stepLimit = 0);
    int fetchedCount() const { return m_fetched.rowCount(); }
    // Adds the rows waiting below the others; true when they were the last ones.
    bool acceptFetched();
    const TicketList& rows() const { return m_rows; }
    TicketList takeRows() { return std::move(m_rows); }

private:
    TicketList m_rows;
    qint64 m_lastRowId = 0;
    TicketList m_fetched;
    qint64 m_fetchedLastRowId = 0;
    bool m_fetchedComplete = false;
};

class CopyRows : public ShownRows {
public:
    // These tickets of `from`, in the list's order (`cell`, `descending`).
    CopyRows(std::shared_ptr<TicketIndex> from, std::vector<qint64> ids, int cell, bool descending);
    // The first rows of `from`, whose cells are these rows' (read from the database):
    // they stay as they were read until the next refresh.
    CopyRows(std::shared_ptr<TicketIndex> from, const TicketList& firstRows);

    int count() const override { return int(m_ids.size()); }
    QString cell(int row, int column) const override { return cellsOf(row)[std::size_t(column)]; }
    qint64 id(int row) const override { return m_ids[std::size_t(row)]; }
    std::size_t memoryBytes() const override { return m_ids.capacity() * sizeof(qint64); }
    // With the copy's order of that cell, made here if it is not made yet.
    void sort(int cell, bool descending, std::vector<int>& follow) override;
    CopyRows* asCopy() override { return this; }

    // The IDs of these rows of `index` (ascending; every row when `allRows`) in the
    // order of `cell` (-1: the table's).
    static std::vector<qint64> orderedIds(TicketIndex& index, const std::vector<int>& rows, bool allRows, int cell,
                                          bool descending);

    const std::shared_ptr<TicketIndex>& from() const { return m_from; }
    const std::vector<qint64>& ids() const { return m_ids; }
    // The same tickets in the same order, to be shown in `cell`'s order: their texts are
    // read afresh.
    void readAgain(int cell, bool descending);
    // Reads the cells of the first rows, which then stay as read until the next refresh.
    void readAhead();
    // The list's row of a ticket; -1 when not shown.
    int rowOf(qint64 id) const;

    // The list's changes after this program's writes, which `from` has followed already;
    // each moves, adds or takes away only rows of these tickets, through `model`.
    // Saved tickets: shown where they belong, or no more, by this search.
    void showSaved(ListBoxModel& model, const std::vector<qint64>& saved, int searchItem, const QString& text,
                   SearchOption option);
    void showDeleted(ListBoxModel& model, qint64 id);
    // Every row of `from` from the end of the rows shown on (the first rows shown are
    // its first rows).
    void showTheRest(ListBoxModel& model);

private:
    using Cells = std::array<QString, TicketList::kColumns>;
    const Cells& cellsOf(int row) const;
    // Where a row of the copy goes among the rows shown, as if the shown row `without`
    // (if any) were not there.
    int placeOf(int indexRow, int without = -1) const;

    std::shared_ptr<TicketIndex> m_from;
    std::vector<qint64> m_ids;
    mutable QHash<qint64, Cells> m_cache;
};

} // namespace wc
