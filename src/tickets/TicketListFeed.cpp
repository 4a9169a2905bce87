#include "tickets/TicketListFeed.h"

#include "platform/Database.h"
#include "tickets/TicketListRows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <limits>
#include <optional>

namespace wc {

namespace {
// Rows of the first query: a screen and a half of the list.
constexpr int kFirstRows = 64;
// Rows read per step while the user scrolls before the copy is there.
constexpr int kPageRows = 1024;

std::atomic<qint64> g_quickStepsForTest{0};

qint64 quickSteps()
{
    const qint64 t = g_quickStepsForTest.load();
    return t > 0 ? t : TicketListFeed::kQuickSteps;
}
} // namespace

void TicketListFeed::setQuickStepsForTest(qint64 steps) { g_quickStepsForTest = steps; }

void TicketListFeed::setRowsSortedAsideForTest(int rows) { TicketListCopy::setRowsSortedAsideForTest(rows); }

TicketListFeed::TicketListFeed(QObject* parent)
    : QObject(parent),
      m_shown(std::make_unique<SqlRows>()),
      m_copy(std::make_unique<TicketListCopy>([this] { return sortCell(); }))
{
    connect(m_copy.get(), &TicketListCopy::arrived, this, &TicketListFeed::copyArrived);
    connect(m_copy.get(), &TicketListCopy::failed, this, &TicketListFeed::copyFailed);
}

TicketListFeed::~TicketListFeed()
{
    // (The copy stops its reading or sorting as it goes.)
    if (m_list && m_list->listModel()->source() == this)
        m_list->setRowSource(nullptr);
}

void TicketListFeed::attach(ListBox* list)
{
    m_list = list;
    m_list->setRowSource(this);
}

int TicketListFeed::sortCell() const
{
    if (!m_list)
        return -1;
    const int c = m_list->sortColumn();
    return c >= 0 && c < TicketList::kColumns ? c : -1;
}

bool TicketListFeed::sortDescending() const
{
    return m_list && m_list->listModel()->sortOrder() == Qt::DescendingOrder;
}

bool TicketListFeed::indexReady() const { return m_copy->ready(); }

bool TicketListFeed::copyInProgress() const { return m_copy->busy(); }

int TicketListFeed::knownCount() const
{
    if (m_waiting || !m_shown->complete())
        return -1;
    return rowCount();
}

int TicketListFeed::rowOf(qint64 id) const
{
    if (CopyRows* copy = m_shown->asCopy())
        return copy->rowOf(id);
    for (int row = 0, n = m_shown->count(); row < n; ++row) {
        if (m_shown->id(row) == id)
            return row;
    }
    return -1;
}

class TicketListFeed::CountWatch {
public:
    // Only the outermost of nested watches tells.
    explicit CountWatch(TicketListFeed& feed) : m_feed(feed), m_known(feed.knownCount() >= 0)
    {
        ++m_feed.m_countWatches;
    }
    ~CountWatch()
    {
        if (--m_feed.m_countWatches == 0 && !m_known && m_feed.knownCount() >= 0)
            emit m_feed.countKnown();
    }
    CountWatch(const CountWatch&) = delete;
    CountWatch& operator=(const CountWatch&) = delete;

private:
    TicketListFeed& m_feed;
    bool m_known;
};

bool TicketListFeed::waitForIndex(int ms) { return m_copy->waitUntilReady(ms); }

bool TicketListFeed::waitForAnswer(int ms)
{
    QDeadlineTimer deadline(ms);
    if (m_list)
        m_list->runDeferredRefresh();
    while (m_waiting && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_waiting)
            QThread::msleep(1);
    }
    return !m_waiting;
}

std::size_t TicketListFeed::memoryBytes() const
{
    std::size_t bytes = m_shown->memoryBytes() + m_copy->memoryBytes();
    // Rows shown from a copy that is no longer the current one (or is away being sorted).
    if (const CopyRows* shown = m_shown->asCopy(); shown && shown->from() != m_copy->index())
        bytes += shown->from()->memoryBytes();
    return bytes;
}

// ---------------------------------------------------------------- showing

void TicketListFeed::showRows(std::unique_ptr<ShownRows> rows)
{
    m_list->listModel()->resetSource([&] { m_shown = std::move(rows); });
    m_waiting = false;
}

bool TicketListFeed::showFromCopy()
{
    if (!m_copy->ready() || !m_list)
        return false;
    TicketIndex& index = *m_copy->index();
    std::vector<int> rows;
    if (!index.searchRows(m_searchItem, m_text, m_option, rows))
        return false;
    const bool all = rows.size() == std::size_t(index.size());
    showIds(CopyRows::orderedIds(index, rows, all, sortCell(), sortDescending()));
    m_waiting = false;
    return true;
}

void TicketListFeed::showIds(std::vector<qint64> ids)
{
    CopyRows* shown = m_shown->asCopy();
    if (shown && shown->from() == m_copy->index() && ids == shown->ids()) {
        // The same rows: their texts are read afresh, nothing is rebuilt.
        shown->readAgain(sortCell(), sortDescending());
        m_list->listModel()->sourceRowsChanged(0, shown->count() - 1);
        m_list->deselectSilently();
    } else {
        auto rows = std::make_unique<CopyRows>(m_copy->index(), std::move(ids), sortCell(), sortDescending());
        shown = rows.get();
        m_list->listModel()->resetSource([&] { m_shown = std::move(rows); });
    }
    shown->readAhead();
}

void TicketListFeed::finishPartial()
{
    auto rows = std::make_unique<SqlRows>(m_shown->asPartial()->takeRows(), -1, false);
    m_shown = std::move(rows);
}

CopyRows* TicketListFeed::shownFromCopy() const
{
    CopyRows* shown = m_shown->asCopy();
    if (!shown || !m_copy->ready() || shown->from() != m_copy->index() || m_waiting)
        return nullptr;
    return shown;
}

bool TicketListFeed::refresh(Database& db, int searchItem, const QString& text, SearchOption option)
{
    const CountWatch watch(*this);
    m_db = &db;
    m_reselect = -1; // a refresh leaves no row selected
    ++m_refreshes;
    m_unshownSaves.clear();
    if (m_list)
        m_list->dropDeferredRefresh();
    m_searchItem = searchItem;
    m_text = text;
    m_option = option;
    if (!m_list)
        return true;

    const bool current = m_copy->current(db);
    if (current && showFromCopy())
        return true;

    TicketStore store(db);
    if (TicketIndex::searchesEveryRow(searchItem, text) && sortCell() < 0) {
        // The first screen now, the rest as the user scrolls or as the copy arrives.
        qint64 last = 0;
        StoreResult<TicketList> r = store.listPage(std::numeric_limits<qint64>::min(), kFirstRows, &last);
        if (r.failed())
            return false;
        if (r.value.rowCount() >= kFirstRows)
            showRows(std::make_unique<PartialRows>(std::move(r.value), last));
        else
            showRows(std::make_unique<SqlRows>(std::move(r.value), -1, false));
        m_copy->ensure(db);
        return true;
    }

    // A search, or a sorted list: the database answers at once when that is quick. A
    // longer answer (a large table) waits for the copy, and the list keeps its rows.
    m_copy->ensure(db);
    const bool mayWait = !current && m_copy->busy();
    StoreResult<TicketList> r;
    bool cutShort = false;
    {
        std::optional<Database::StepLimit> limit;
        if (mayWait)
            limit.emplace(db, quickSteps());
        r = store.listTickets(searchItem, text, option);
        cutShort = limit && limit->reached();
    }
    if (cutShort) {
        m_waiting = true;
        return true;
    }
    if (r.failed())
        return false;
    showRows(std::make_unique<SqlRows>(std::move(r.value), sortCell(), sortDescending()));
    return true;
}

// ---------------------------------------------------------------- the copy arrives

void TicketListFeed::copyArrived()
{
    const CountWatch watch(*this);
    PartialRows* partial = m_shown->asPartial();
    if (m_list && partial && !m_waiting && sortCell() < 0) {
        // The unsearched list read so far is the start of the copy's list: the rest is
        // added below it, and the selection stays.
        const std::vector<qint64>& all = m_copy->index()->ids();
        const TicketList& first = partial->rows();
        const int k = first.rowCount();
        bool prefix = std::size_t(k) <= all.size();
        for (int r = 0; prefix && r < k; ++r)
            prefix = first.id(r) == all[std::size_t(r)];
        if (prefix) {
            // The same rows with the same cells, then the rest.
            auto rows = std::make_unique<CopyRows>(m_copy->index(), first);
            CopyRows& shown = *rows;
            m_shown = std::move(rows);
            shown.showTheRest(*m_list->listModel());
        } else {
            showFromCopy();
        }
    } else if (m_list && (m_waiting || partial)) {
        // The answer that waited for the copy; a sort keeps the row selected.
        const qint64 reselect = m_reselect;
        m_reselect = -1;
        if (!showFromCopy()) {
            if (m_db)
                refresh(*m_db, m_searchItem, m_text, m_option);
        } else if (reselect >= 0) {
            m_list->selectSilently(m_shown->asCopy()->rowOf(reselect));
        }
    }
    emit indexBuilt();
    emit copyAttemptEnded();
}

void TicketListFeed::copyFailed()
{
    const CountWatch watch(*this);
    emit copyAttemptEnded();
    // The database answers what waited for the copy.
    if (m_waiting && m_list && m_db)
        refresh(*m_db, m_searchItem, m_text, m_option);
}

// ---------------------------------------------------------------- this program's writes

bool TicketListFeed::ticketSaved(Database& db, qint64 id, bool listToo)
{
    const CountWatch watch(*this);
    m_db = &db;
    m_copy->saved(db, id);
    if (!m_list)
        return true;
    // Without `listToo` the list shows it later (showUnshownSaves(), or the next
    // refresh), with every save made meanwhile.
    m_unshownSaves.push_back(id);
    return !listToo || showSaves(db);
}

bool TicketListFeed::showUnshownSaves(Database& db)
{
    m_db = &db;
    if (!m_list || m_unshownSaves.empty())
        return true;
    return keepingSelection([&] {
        const CountWatch watch(*this);
        return showSaves(db);
    });
}

bool TicketListFeed::refreshKeepingSelection(Database& db)
{
    return keepingSelection([&] { return refresh(db, m_searchItem, m_text, m_option); });
}

bool TicketListFeed::keepingSelection(const std::function<bool()>& show)
{
    // (Asking the list for its selection runs a refresh it put off first.)
    const int row = m_list ? m_list->listIndex() : -1;
    const bool wasSelected = row >= 0 && row < rowCount();
    const qint64 selected = wasSelected ? m_shown->id(row) : 0;
    const bool ok = show();
    if (!m_list || !wasSelected)
        return ok;
    // A list read a screen at a time starts again at its first screen: it reads on as
    // far as the row was. (Asking the list for its count reads a rest that is quick to
    // read first, so the row is looked for after that.)
    m_list->listCount();
    int now = rowOf(selected);
    ListBoxModel* model = m_list->listModel();
    while (now < 0 && m_list->listCount() <= row && model->canFetchMore({})) {
        const int before = m_list->listCount();
        model->fetchMore({});
        if (m_list->listCount() == before)
            break; // nothing more could be read
        now = rowOf(selected);
    }
    m_list->selectSilently(now);
    return ok;
}

bool TicketListFeed::showSaves(Database& db)
{
    std::vector<qint64> saved = std::move(m_unshownSaves);
    m_unshownSaves.clear();
    CopyRows* shown = shownFromCopy();
    if (!shown || !shown->inOrder(sortCell(), sortDescending()))
        return refresh(db, m_searchItem, m_text, m_option);
    // Only the saved tickets' rows change: updated, moved, added or taken away.
    shown->showSaved(*m_list->listModel(), saved, m_searchItem, m_text, m_option);
    m_list->deselectSilently();
    return true;
}

bool TicketListFeed::ticketDeleted(Database& db, qint64 id)
{
    const CountWatch watch(*this);
    m_db = &db;
    m_copy->deleted(db, id);
    if (!m_list)
        return true;
    CopyRows* shown = shownFromCopy();
    if (!shown || !m_unshownSaves.empty())
        return refresh(db, m_searchItem, m_text, m_option);
    shown->showDeleted(*m_list->listModel(), id);
    m_list->deselectSilently();
    return true;
}

void TicketListFeed::ticketsImported(Database& db)
{
    m_db = &db;
    m_copy->imported(db);
}

// ---------------------------------------------------------------- rows for the list box

int TicketListFeed::rowCount() const { return m_shown->count(); }

QString TicketListFeed::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= TicketList::kColumns)
        return QString();
    return m_shown->cell(row, column);
}

bool TicketListFeed::sortWaitsForCopy(int cell) const
{
    if (m_shown->asPartial())
        return true; // not every row is read yet
    const CopyRows* shown = m_shown->asCopy();
    if (!shown)
        return false; // every row of the search is here
    if (!m_copy->ready())
        return m_copy->busy(); // a copy is on its way (read, or sorted) and sorts these rows
    // The order of a large copy is made off the GUI thread.
    const TicketIndex& index = *m_copy->index();
    return shown->from() == m_copy->index() && !index.hasSortedRows(cell)
        && index.size() > TicketListCopy::rowsSortedAside();
}

void TicketListFeed::sortRows(int column, bool descending, std::vector<int>& follow)
{
    const CountWatch watch(*this);
    if (column < 0 || column >= TicketList::kColumns || m_shown->inOrder(column, descending))
        return;
    if (sortWaitsForCopy(column)) {
        // The rows stay as they are until the sorted ones come; the row selected now is
        // selected again then.
        if (m_copy->ready()) {
            m_reselect = selectedId();
            m_copy->sortAway(column);
        } else {
            if (!m_waiting)
                m_reselect = selectedId();
            m_copy->ensure();
        }
        m_waiting = true;
        return;
    }
    m_shown->sort(column, descending, follow);
}

qint64 TicketListFeed::selectedId() const
{
    if (!m_list)
        return -1;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int row = rows.first().row();
    if (row < 0 || row >= rowCount())
        return -1;
    return m_shown->id(row);
}

bool TicketListFeed::canFetchMore() const { return m_shown->asPartial() != nullptr; }

int TicketListFeed::fetchMore()
{
    PartialRows* partial = m_shown->asPartial();
    if (!partial || !m_db)
        return 0;
    if (partial->fetch(*m_db, kPageRows) != PartialRows::Fetch::Read) {
        finishPartial(); // what was read stays; the next refresh reports
        return 0;
    }
    return takenOrNone(*partial);
}

int TicketListFeed::fetchAll()
{
    PartialRows* partial = m_shown->asPartial();
    if (!partial || !m_db)
        return 0;
    // The rest, when the database gives it quickly or no copy will bring it.
    m_copy->ensure();
    switch (partial->fetch(*m_db, -1, m_copy->busy() ? quickSteps() : 0)) {
    case PartialRows::Fetch::Read:
        return takenOrNone(*partial);
    case PartialRows::Fetch::CutShort:
        return 0; // the copy brings it
    case PartialRows::Fetch::Failed:
        break;
    }
    finishPartial();
    return 0;
}

int TicketListFeed::takenOrNone(PartialRows& partial)
{
    if (partial.fetchedCount() > 0)
        return partial.fetchedCount();
    // Nothing more to read: the rows shown are the whole list.
    acceptFetched();
    return 0;
}

void TicketListFeed::acceptFetched()
{
    PartialRows* partial = m_shown->asPartial();
    if (partial && partial->acceptFetched()) {
        const CountWatch watch(*this);
        finishPartial();
    }
}

} // namespace wc
