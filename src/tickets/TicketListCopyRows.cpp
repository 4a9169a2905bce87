// The ticket list's rows from the copy (TicketIndex): the tickets shown, in the list's
// order, with their cells read from the copy a block at a time as rows come into view;
// after this program's writes only the rows of the tickets written change.
#include "tickets/TicketListRows.h"

#include "platform/ListBox.h"
#include "tickets/Ticket.h"

#include <algorithm>

namespace wc {

namespace {
// Rows whose cells are read from the copy in one go, and how many are kept.
constexpr int kCacheBlock = 64;
constexpr int kCacheLimit = 16384;
// Rows read at each refresh: what the list shows first stays as it was read until the
// next refresh.
constexpr int kReadAheadRows = 128;
} // namespace

std::vector<qint64> CopyRows::orderedIds(TicketIndex& index, const std::vector<int>& rows, bool allRows, int cell,
                                         bool descending)
{
    if (cell >= 0)
        return index.sortedIds(cell, descending, allRows ? nullptr : &rows);
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const int r : rows)
        ids.push_back(index.id(r));
    return ids;
}

CopyRows::CopyRows(std::shared_ptr<TicketIndex> from, std::vector<qint64> ids, int cell, bool descending)
    : m_from(std::move(from)), m_ids(std::move(ids))
{
    setOrder(cell, descending);
}

CopyRows::CopyRows(std::shared_ptr<TicketIndex> from, const TicketList& firstRows) : m_from(std::move(from))
{
    const int k = firstRows.rowCount();
    m_ids.reserve(std::size_t(k));
    for (int r = 0; r < k; ++r) {
        Cells cells;
        for (int c = 0; c < TicketList::kColumns; ++c)
            cells[std::size_t(c)] = ListBoxModel::withoutTabs(firstRows.cell(r, c));
        m_cache.insert(firstRows.id(r), std::move(cells));
        m_ids.push_back(firstRows.id(r));
    }
}

const CopyRows::Cells& CopyRows::cellsOf(int row) const
{
    const qint64 id = m_ids[std::size_t(row)];
    auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd())
        return *it;
    if (m_cache.size() > kCacheLimit)
        m_cache.clear();
    // A block of rows around it, read from the copy in one go.
    const int first = row - row % kCacheBlock;
    const int last = std::min(count(), first + kCacheBlock);
    for (int r = first; r < last; ++r) {
        const qint64 rid = m_ids[std::size_t(r)];
        if (m_cache.contains(rid))
            continue;
        Cells cells;
        const int at = m_from->rowOf(rid);
        cells[0] = TicketIdText::fromId(rid);
        for (int c = 1; c < TicketList::kColumns; ++c)
            cells[std::size_t(c)] = at >= 0 ? ListBoxModel::withoutTabs(m_from->listCell(at, c)) : QString();
        m_cache.insert(rid, std::move(cells));
    }
    return *m_cache.constFind(id);
}

void CopyRows::readAgain(int cell, bool descending)
{
    m_cache.clear();
    setOrder(cell, descending);
}

void CopyRows::readAhead()
{
    const int n = std::min(count(), kReadAheadRows);
    for (int r = 0; r < n; ++r)
        cellsOf(r);
}

void CopyRows::sort(int cell, bool descending, std::vector<int>& follow)
{
    std::vector<qint64> followed;
    for (const int r : follow)
        followed.push_back(r >= 0 && r < count() ? m_ids[std::size_t(r)] : -1);
    // The rows shown, taken in the copy's order of that cell.
    std::vector<int> rows;
    const bool all = m_ids.size() == std::size_t(m_from->size());
    if (!all) {
        rows.reserve(m_ids.size());
        for (const qint64 id : m_ids) {
            const int r = m_from->rowOf(id);
            if (r >= 0)
                rows.push_back(r);
        }
        std::sort(rows.begin(), rows.end());
    }
    m_ids = orderedIds(*m_from, rows, all, cell, descending);
    setOrder(cell, descending);
    for (std::size_t k = 0; k < follow.size(); ++k)
        follow[k] = followed[k] < 0 ? -1 : rowOf(followed[k]);
}

// ---------------------------------------------------------------- after a write

int CopyRows::rowOf(qint64 id) const
{
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

int CopyRows::placeOf(int indexRow, int without) const
{
    if (orderCell() < 0) {
        const qint64 id = m_from->id(indexRow);
        return int(std::lower_bound(m_ids.begin(), m_ids.end(), id) - m_ids.begin());
    }
    // Halving over the rows shown, which are in the copy's order of that cell.
    std::size_t lo = 0;
    std::size_t hi = m_ids.size() - (without >= 0 ? 1 : 0);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const std::size_t shown = without >= 0 && mid >= std::size_t(without) ? mid + 1 : mid;
        const int r = m_from->rowOf(m_ids[shown]);
        if (r >= 0 && m_from->sortsBefore(r, indexRow, orderCell(), orderDescending()))
            lo = mid + 1;
        else
            hi = mid;
    }
    return int(lo);
}

void CopyRows::showSaved(ListBoxModel& model, const std::vector<qint64>& saved, int searchItem, const QString& text,
                         SearchOption option)
{
    const QByteArray upper = TicketIndex::upperUtf8(text);
    const bool wholeList = TicketIndex::searchesEveryRow(searchItem, text);
    for (const qint64 one : saved) {
        const int at = m_from->rowOf(one);
        const bool shows = at >= 0 && (wholeList || m_from->matches(at, searchItem, upper, option));
        const int row = rowOf(one);
        m_cache.remove(one);
        if (row >= 0 && shows && orderCell() < 0) {
            model.sourceRowsChanged(row, row);
        } else if (row >= 0 && shows) {
            // Its place in the sorted rows, found without it.
            const int pos = placeOf(at, row);
            model.moveSourceRow(row, pos, [&] {
                if (pos < row)
                    std::rotate(m_ids.begin() + pos, m_ids.begin() + row, m_ids.begin() + row + 1);
                else if (pos > row)
                    std::rotate(m_ids.begin() + row, m_ids.begin() + row + 1, m_ids.begin() + pos + 1);
            });
        } else if (row >= 0) {
            model.removeSourceRows(row, 1, [&] { m_ids.erase(m_ids.begin() + row); });
        } else if (shows) {
            const int pos = placeOf(at);
            model.insertSourceRows(pos, 1, [&] { m_ids.insert(m_ids.begin() + pos, one); });
        }
    }
}

void CopyRows::showDeleted(ListBoxModel& model, qint64 id)
{
    const int row = rowOf(id);
    m_cache.remove(id);
    if (row >= 0)
        model.removeSourceRows(row, 1, [&] { m_ids.erase(m_ids.begin() + row); });
}

void CopyRows::showTheRest(ListBoxModel& model)
{
    const std::vector<qint64>& all = m_from->ids();
    const int k = count();
    model.insertSourceRows(k, int(all.size()) - k, [&] { m_ids = all; });
}

} // namespace wc
