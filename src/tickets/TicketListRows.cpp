// The ticket list's rows as the database gave them: every row of a search (SqlRows),
// or the first rows of the unsearched list, read on as the user scrolls (PartialRows).
#include "tickets/TicketListRows.h"

#include "platform/Database.h"
#include "platform/ListBox.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace wc {

namespace {
// The list box's order of two cells' texts as shown (a TAB shows as a blank).
bool shownBefore(QStringView a, QStringView b, bool descending)
{
    if (!a.contains(QLatin1Char('\t')) && !b.contains(QLatin1Char('\t')))
        return listBoxBefore(a, b, descending);
    return listBoxBefore(ListBoxModel::withoutTabs(a.toString()), ListBoxModel::withoutTabs(b.toString()), descending);
}
} // namespace

// ---------------------------------------------------------------- every row of a search

SqlRows::SqlRows(TicketList rows, int cell, bool descending) : m_rows(std::move(rows))
{
    m_order.resize(std::size_t(m_rows.rowCount()));
    std::iota(m_order.begin(), m_order.end(), 0);
    if (cell >= 0) {
        std::vector<int> none;
        sort(cell, descending, none);
    }
}

QString SqlRows::cell(int row, int column) const
{
    return ListBoxModel::withoutTabs(m_rows.cell(m_order[std::size_t(row)], column));
}

std::size_t SqlRows::memoryBytes() const { return m_rows.memoryBytes() + m_order.capacity() * sizeof(int); }

void SqlRows::sort(int cell, bool descending, std::vector<int>& follow)
{
    std::vector<int> followed;
    for (const int r : follow)
        followed.push_back(r >= 0 && r < count() ? m_order[std::size_t(r)] : -1);
    // Equal texts in the table's order, in either direction.
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        return shownBefore(m_rows.cellView(a, cell), m_rows.cellView(b, cell), descending);
    });
    setOrder(cell, descending);
    for (std::size_t k = 0; k < follow.size(); ++k) {
        const auto it = std::find(m_order.begin(), m_order.end(), followed[k]);
        follow[k] = followed[k] < 0 || it == m_order.end() ? -1 : int(it - m_order.begin());
    }
}

// ---------------------------------------------------------------- the first rows

PartialRows::PartialRows(TicketList rows, qint64 lastRowId) : m_rows(std::move(rows)), m_lastRowId(lastRowId) {}

QString PartialRows::cell(int row, int column) const { return ListBoxModel::withoutTabs(m_rows.cell(row, column)); }

PartialRows::Fetch PartialRows::fetch(Database& db, int rows, qint64 stepLimit)
{
    TicketStore store(db);
    qint64 last = m_lastRowId;
    StoreResult<TicketList> r;
    bool cutShort = false;
    {
        std::optional<Database::StepLimit> limit;
        if (stepLimit > 0)
            limit.emplace(db, stepLimit);
        r = store.listPage(m_lastRowId, rows, &last);
        cutShort = limit && limit->reached();
    }
    if (cutShort)
        return Fetch::CutShort;
    if (r.failed())
        return Fetch::Failed;
    m_fetched = std::move(r.value);
    m_fetchedLastRowId = last;
    m_fetchedComplete = rows < 0 || m_fetched.rowCount() < rows;
    return Fetch::Read;
}

bool PartialRows::acceptFetched()
{
    const int n = m_fetched.rowCount();
    for (int r = 0; r < n; ++r) {
        m_rows.beginRow(m_fetched.id(r));
        for (int c = 0; c < TicketList::kColumns; ++c)
            m_rows.appendCell(m_fetched.cellView(r, c));
    }
    m_lastRowId = m_fetchedLastRowId;
    m_fetched = TicketList();
    const bool last = m_fetchedComplete;
    m_fetchedComplete = false;
    return last;
}

} // namespace wc
