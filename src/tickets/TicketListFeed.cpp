#include "tickets/TicketListFeed.h"

#include "platform/Database.h"
#include "tickets/Ticket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace wc {

namespace {
// Rows of the first query: a screen and a half of the list.
constexpr int kFirstRows = 64;
// Rows read per step while the user scrolls before the copy is there.
constexpr int kPageRows = 1024;
// Rows whose cells are read in one go from the copy, and how many are kept.
constexpr int kCacheBlock = 64;
constexpr int kCacheLimit = 16384;
// Rows read into the cache at each refresh: what the list shows first stays as it
// was read until the next refresh.
constexpr int kPrefetchRows = 128;

QString withoutTabs(QString text)
{
    if (text.contains(QLatin1Char('\t')))
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

bool emptySearch(int searchItem, const QString& text)
{
    return text.isEmpty() || TicketIndex::searchColumn(searchItem) < 0;
}

std::atomic<qint64> g_quickStepsForTest{0};

qint64 quickSteps()
{
    const qint64 t = g_quickStepsForTest.load();
    return t > 0 ? t : TicketListFeed::kQuickSteps;
}

std::atomic<int> g_rowsSortedAsideForTest{0};

int rowsSortedAside()
{
    const int t = g_rowsSortedAsideForTest.load();
    return t > 0 ? t : TicketListFeed::kRowsSortedAside;
}

// The list box's order of two cells' texts as shown (a TAB shows as a blank).
bool shownBefore(QStringView a, QStringView b, bool descending)
{
    if (!a.contains(QLatin1Char('\t')) && !b.contains(QLatin1Char('\t')))
        return listBoxBefore(a, b, descending);
    return listBoxBefore(withoutTabs(a.toString()), withoutTabs(b.toString()), descending);
}
} // namespace

void TicketListFeed::setQuickStepsForTest(qint64 steps) { g_quickStepsForTest = steps; }

void TicketListFeed::setRowsSortedAsideForTest(int rows) { g_rowsSortedAsideForTest = rows; }

TicketListFeed::TicketListFeed(QObject* parent) : QObject(parent)
{
    // The copy is not finished at quit: stop reading before the program ends.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { stopBuilding(); });
}

TicketListFeed::~TicketListFeed()
{
    stopBuilding();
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

int TicketListFeed::knownCount() const
{
    if (m_waiting || m_mode == Mode::Partial)
        return -1;
    return rowCount();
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

// ---------------------------------------------------------------- the copy

bool TicketListFeed::readCounters(Database& db, Counters& out)
{
    RecordSet rs = db.select(QStringLiteral("SELECT total_changes(), (SELECT data_version FROM pragma_data_version), "
                                            "(SELECT schema_version FROM pragma_schema_version)"));
    if (db.error() || rs.isEOF())
        return false;
    out.totalChanges = rs.idxField(1).integerValue();
    out.dataVersion = rs.idxField(2).integerValue();
    out.schemaVersion = rs.idxField(3).integerValue();
    return true;
}

bool TicketListFeed::indexCurrent(Database& db)
{
    m_db = &db;
    if (!m_index)
        return false;
    Counters now;
    if (readCounters(db, now) && now == m_counters)
        return true;
    // Written by another program, or by a part of this one that did not say: read
    // it all again, and ask the database meanwhile.
    dropIndex();
    startBuilding(db.databaseFile());
    return false;
}

bool TicketListFeed::onlyOwnWrites(Database& db)
{
    // total_changes() counts this connection's own writes; data_version moves only
    // when another connection committed, and schema_version when a table changed.
    Counters now;
    if (!readCounters(db, now) || now.dataVersion != m_counters.dataVersion
        || now.schemaVersion != m_counters.schemaVersion)
        return false;
    m_counters = now;
    return true;
}

void TicketListFeed::dropIndex()
{
    // The rows shown keep the copy they were read from (m_shownFrom) until the next
    // refresh.
    m_index.reset();
}

void TicketListFeed::ensureBuilding()
{
    if (m_index || m_building || !m_db)
        return;
    if (m_buildFailed) {
        Counters now;
        if (!readCounters(*m_db, now) || now == m_failedCounters)
            return;
        m_buildFailed = false; // the file changed: it may be copied now
    }
    startBuilding(m_db->databaseFile());
}

void TicketListFeed::startBuilding(const QString& path)
{
    stopBuilding();
    if (!m_db || path.isEmpty())
        return;
    if (!readCounters(*m_db, m_counters))
        return;
    m_cancel = false;
    m_building = true;
    m_pendingIds.clear();
    m_pendingImport = false;
    // The order of the list's sort column is made there too, off the GUI thread.
    const int cell = sortCell();
    m_builder = std::thread([this, path, cell] {
        auto index = std::make_shared<TicketIndex>();
        bool ok = false;
        {
            Database db;
            db.setDatabaseFile(path);
            // A connection of its own that only reads.
            if (db.connect() && db.execute(QStringLiteral("PRAGMA query_only = 1")))
                ok = TicketIndex::build(db, *index, &m_cancel);
        }
        if (ok && cell >= 0 && !m_cancel)
            index->sortedRows(cell);
        {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_result = ok ? index : nullptr;
            m_resultReady = true;
        }
        if (!m_cancel)
            QMetaObject::invokeMethod(this, [this] { takeResult(); }, Qt::QueuedConnection);
    });
}

void TicketListFeed::startSorting(std::shared_ptr<TicketIndex> index, int cell)
{
    stopBuilding();
    m_cancel = false;
    m_building = true;
    m_pendingIds.clear();
    m_pendingImport = false;
    // Nothing else touches the copy meanwhile: the feed has let go of it (changes wait
    // in m_pendingIds), and the rows shown from it are only read.
    m_builder = std::thread([this, index = std::move(index), cell] {
        index->sortedRows(cell);
        {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_result = index;
            m_resultReady = true;
        }
        if (!m_cancel)
            QMetaObject::invokeMethod(this, [this] { takeResult(); }, Qt::QueuedConnection);
    });
}

void TicketListFeed::stopBuilding()
{
    m_cancel = true;
    if (m_builder.joinable())
        m_builder.join();
    m_building = false;
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result.reset();
    m_resultReady = false;
}

void TicketListFeed::takeResult()
{
    std::shared_ptr<TicketIndex> index;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        if (!m_resultReady)
            return;
        index = std::move(m_result);
        m_result.reset();
        m_resultReady = false;
    }
    // The builder has finished: it only posted this call.
    if (m_builder.joinable())
        m_builder.join();
    m_building = false;
    delivered(std::move(index));
}

bool TicketListFeed::waitForIndex(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!m_index && m_building && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!m_index && m_building)
            QThread::msleep(1);
    }
    return m_index != nullptr;
}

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

bool TicketListFeed::catchUp(Database& db, TicketIndex& index)
{
    for (const qint64 id : m_pendingIds) {
        if (!index.reload(db, id))
            return false;
    }
    m_pendingIds.clear();
    if (m_pendingImport && !index.appendNewer(db))
        return false;
    m_pendingImport = false;
    return true;
}

void TicketListFeed::delivered(std::shared_ptr<TicketIndex> index)
{
    const CountWatch watch(*this);
    if (!m_db) {
        emit copyAttemptEnded();
        return;
    }
    Counters now;
    const Counters before = m_counters;
    if (!index || !catchUp(*m_db, *index) || !readCounters(*m_db, now)) {
        // No copy of this file (a table it cannot follow, a failing read): the database
        // answers every search until the file changes.
        m_buildFailed = true;
        readCounters(*m_db, m_failedCounters);
        emit copyAttemptEnded();
        if (m_waiting && m_list)
            refresh(*m_db, m_searchItem, m_text, m_option);
        return;
    }
    if (!(now == before)) {
        // Changed meanwhile in a way no one reported: once more.
        startBuilding(m_db->databaseFile());
        return;
    }
    m_counters = now;
    const int cell = sortCell();
    if (cell >= 0 && !index->hasSortedRows(cell) && index->size() > rowsSortedAside()) {
        // The list is sorted by a column whose order this copy lacks: made there too.
        startSorting(std::move(index), cell);
        return;
    }
    m_index = std::move(index);

    if (m_list && m_mode == Mode::Partial && !m_waiting && sortCell() < 0) {
        // The unsearched list read so far is the start of the copy's list: the rest is
        // added below it, and the selection stays.
        const std::vector<qint64>& all = m_index->ids();
        const int k = m_rows.rowCount();
        bool prefix = std::size_t(k) <= all.size();
        for (int r = 0; prefix && r < k; ++r)
            prefix = m_rows.id(r) == all[std::size_t(r)];
        if (prefix) {
            m_cache.clear();
            for (int r = 0; r < k; ++r) {
                Cells cells;
                for (int c = 0; c < TicketList::kColumns; ++c)
                    cells[std::size_t(c)] = withoutTabs(m_rows.cell(r, c));
                m_cache.insert(m_rows.id(r), std::move(cells));
            }
            m_mode = Mode::Index;
            m_shownFrom = m_index;
            m_shownCell = -1;
            m_ids.assign(all.begin(), all.begin() + k);
            m_rows = TicketList();
            m_order.clear();
            m_fetched = TicketList();
            m_list->listModel()->insertSourceRows(k, int(all.size()) - k, [&] { m_ids = all; });
        } else {
            showFromIndex();
        }
    } else if (m_list && (m_waiting || m_mode == Mode::Partial)) {
        // The answer that waited for the copy; a sort keeps the row selected.
        const qint64 reselect = m_reselect;
        m_reselect = -1;
        if (!showFromIndex())
            refresh(*m_db, m_searchItem, m_text, m_option);
        else if (reselect >= 0)
            m_list->selectSilently(shownRowOf(reselect));
    }
    emit indexBuilt();
    emit copyAttemptEnded();
}

// ---------------------------------------------------------------- refresh

std::vector<qint64> TicketListFeed::orderedIds(TicketIndex& index, const std::vector<int>& rows, bool allRows)
{
    const int cell = sortCell();
    if (cell >= 0)
        return index.sortedIds(cell, sortDescending(), allRows ? nullptr : &rows);
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const int r : rows)
        ids.push_back(index.id(r));
    return ids;
}

bool TicketListFeed::showFromIndex()
{
    if (!m_index || !m_list)
        return false;
    std::vector<int> rows;
    if (!m_index->searchRows(m_searchItem, m_text, m_option, rows))
        return false;
    const bool all = rows.size() == std::size_t(m_index->size());
    showIds(orderedIds(*m_index, rows, all));
    m_waiting = false;
    return true;
}

void TicketListFeed::showIds(std::vector<qint64> ids)
{
    if (m_mode == Mode::Index && m_shownFrom == m_index && ids == m_ids) {
        // The same rows: their texts are read afresh, nothing is rebuilt.
        m_cache.clear();
        if (!m_ids.empty())
            m_list->listModel()->sourceRowsChanged(0, int(m_ids.size()) - 1);
        m_list->deselectSilently();
    } else {
        m_list->listModel()->resetSource([&] {
            m_mode = Mode::Index;
            m_ids = std::move(ids);
            m_shownFrom = m_index;
            m_cache.clear();
            m_rows = TicketList();
            m_order.clear();
            m_fetched = TicketList();
        });
    }
    m_shownCell = sortCell();
    m_shownDescending = sortDescending();
    const int n = std::min<int>(int(m_ids.size()), kPrefetchRows);
    for (int r = 0; r < n; ++r)
        cellsOf(r);
}

void TicketListFeed::showRows(TicketList rows, bool partial, qint64 lastRowId)
{
    const int cell = partial ? -1 : sortCell();
    m_list->listModel()->resetSource([&] {
        m_mode = partial ? Mode::Partial : Mode::Rows;
        m_rows = std::move(rows);
        m_order.resize(std::size_t(m_rows.rowCount()));
        std::iota(m_order.begin(), m_order.end(), 0);
        m_lastRowId = lastRowId;
        m_fetched = TicketList();
        m_fetchedComplete = false;
        m_ids.clear();
        m_cache.clear();
        m_shownFrom.reset();
        if (cell >= 0)
            sortRowsInMemory(cell, sortDescending());
        m_shownCell = cell;
        m_shownDescending = cell >= 0 && sortDescending();
    });
    m_waiting = false;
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

    const bool current = indexCurrent(db);
    if (current && showFromIndex())
        return true;

    TicketStore store(db);
    if (emptySearch(searchItem, text) && sortCell() < 0) {
        // The first screen now, the rest as the user scrolls or as the copy arrives.
        qint64 last = 0;
        StoreResult<TicketList> r = store.listPage(std::numeric_limits<qint64>::min(), kFirstRows, &last);
        if (r.failed())
            return false;
        const bool partial = r.value.rowCount() >= kFirstRows;
        showRows(std::move(r.value), partial, last);
        ensureBuilding();
        return true;
    }

    // A search, or a sorted list: the database answers at once when that is quick. A
    // longer answer (a large table) waits for the copy, and the list keeps its rows.
    ensureBuilding();
    const bool mayWait = !current && m_building;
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
    showRows(std::move(r.value), false, 0);
    return true;
}

void TicketListFeed::sortRowsInMemory(int column, bool descending)
{
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        return shownBefore(m_rows.cellView(a, column), m_rows.cellView(b, column), descending);
    });
}

// ---------------------------------------------------------------- changes

int TicketListFeed::shownRowOf(qint64 id) const
{
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

int TicketListFeed::rowOf(qint64 id) const
{
    if (m_mode == Mode::Index)
        return shownRowOf(id);
    for (std::size_t r = 0; r < m_order.size(); ++r) {
        if (m_rows.id(m_order[r]) == id)
            return int(r);
    }
    return -1;
}

int TicketListFeed::placeAmongShown(int indexRow, int without) const
{
    if (m_shownCell < 0) {
        const qint64 id = m_index->id(indexRow);
        return int(std::lower_bound(m_ids.begin(), m_ids.end(), id) - m_ids.begin());
    }
    // Halving over the rows shown, which are in the copy's order of that column.
    std::size_t lo = 0;
    std::size_t hi = m_ids.size() - (without >= 0 ? 1 : 0);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const std::size_t shown = without >= 0 && mid >= std::size_t(without) ? mid + 1 : mid;
        const int r = m_index->rowOf(m_ids[shown]);
        if (r >= 0 && m_index->sortsBefore(r, indexRow, m_shownCell, m_shownDescending))
            lo = mid + 1;
        else
            hi = mid;
    }
    return int(lo);
}

bool TicketListFeed::ticketSaved(Database& db, qint64 id, bool listToo)
{
    const CountWatch watch(*this);
    m_db = &db;
    if (m_index) {
        // Another program's write since the copy was last current is never hidden by
        // this one: the copy is read again.
        if (!onlyOwnWrites(db) || !m_index->reload(db, id)) {
            dropIndex();
            startBuilding(db.databaseFile());
        }
    } else if (m_building && onlyOwnWrites(db)) {
        m_pendingIds.push_back(id);
    }
    // (While building, another program's write leaves the counters apart: the copy is
    // read again when it arrives.)
    if (!m_list)
        return true;
    if (!listToo) {
        // The list shows it at its next refresh, as it shows every save made meanwhile.
        m_unshownSaves.push_back(id);
        return true;
    }
    std::vector<qint64> saved = std::move(m_unshownSaves);
    m_unshownSaves.clear();
    saved.push_back(id);
    if (m_mode != Mode::Index || !m_index || m_shownFrom != m_index || m_waiting || m_shownCell != sortCell()
        || (m_shownCell >= 0 && m_shownDescending != sortDescending()))
        return refresh(db, m_searchItem, m_text, m_option);

    // Only the saved tickets' rows change: updated, moved, added or taken away.
    const QByteArray upper = TicketIndex::upperUtf8(m_text);
    ListBoxModel* model = m_list->listModel();
    for (const qint64 one : saved) {
        const int at = m_index->rowOf(one);
        const bool shows = at >= 0
            && (emptySearch(m_searchItem, m_text) || m_index->matches(at, m_searchItem, upper, m_option));
        const int row = shownRowOf(one);
        m_cache.remove(one);
        if (row >= 0 && shows && m_shownCell < 0) {
            model->sourceRowsChanged(row, row);
        } else if (row >= 0 && shows) {
            // Its place in the sorted rows, found without it.
            const int pos = placeAmongShown(at, row);
            model->moveSourceRow(row, pos, [&] {
                if (pos < row)
                    std::rotate(m_ids.begin() + pos, m_ids.begin() + row, m_ids.begin() + row + 1);
                else if (pos > row)
                    std::rotate(m_ids.begin() + row, m_ids.begin() + row + 1, m_ids.begin() + pos + 1);
            });
        } else if (row >= 0) {
            model->removeSourceRows(row, 1, [&] { m_ids.erase(m_ids.begin() + row); });
        } else if (shows) {
            const int pos = placeAmongShown(at);
            model->insertSourceRows(pos, 1, [&] { m_ids.insert(m_ids.begin() + pos, one); });
        }
    }
    m_list->deselectSilently();
    return true;
}

bool TicketListFeed::ticketDeleted(Database& db, qint64 id)
{
    const CountWatch watch(*this);
    m_db = &db;
    if (m_index) {
        if (onlyOwnWrites(db)) {
            m_index->remove(id);
        } else {
            dropIndex();
            startBuilding(db.databaseFile());
        }
    } else if (m_building && onlyOwnWrites(db)) {
        m_pendingIds.push_back(id);
    }
    if (!m_list)
        return true;
    if (m_mode != Mode::Index || !m_index || m_shownFrom != m_index || m_waiting || !m_unshownSaves.empty())
        return refresh(db, m_searchItem, m_text, m_option);
    const int row = shownRowOf(id);
    m_cache.remove(id);
    if (row >= 0)
        m_list->listModel()->removeSourceRows(row, 1, [&] { m_ids.erase(m_ids.begin() + row); });
    m_list->deselectSilently();
    return true;
}

void TicketListFeed::ticketsImported(Database& db)
{
    m_db = &db;
    if (m_index) {
        if (!onlyOwnWrites(db) || !m_index->appendNewer(db)) {
            dropIndex();
            startBuilding(db.databaseFile());
        }
    } else if (m_building && onlyOwnWrites(db)) {
        m_pendingImport = true;
    }
}

std::size_t TicketListFeed::memoryBytes() const
{
    std::size_t bytes = m_rows.memoryBytes() + m_ids.capacity() * sizeof(qint64);
    if (m_index)
        bytes += m_index->memoryBytes();
    if (m_shownFrom && m_shownFrom != m_index)
        bytes += m_shownFrom->memoryBytes();
    return bytes;
}

// ---------------------------------------------------------------- rows for the list box

int TicketListFeed::rowCount() const
{
    return m_mode == Mode::Index ? int(m_ids.size()) : int(m_order.size());
}

const TicketListFeed::Cells& TicketListFeed::cellsOf(int row) const
{
    const qint64 id = m_ids[std::size_t(row)];
    auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd())
        return *it;
    if (m_cache.size() > kCacheLimit)
        m_cache.clear();
    // A block of rows around it, read from the copy in one go.
    const int first = row - row % kCacheBlock;
    const int last = std::min(int(m_ids.size()), first + kCacheBlock);
    for (int r = first; r < last; ++r) {
        const qint64 rid = m_ids[std::size_t(r)];
        if (m_cache.contains(rid))
            continue;
        Cells cells;
        const int at = m_shownFrom ? m_shownFrom->rowOf(rid) : -1;
        cells[0] = TicketIdText::fromId(rid);
        for (int c = 1; c < TicketList::kColumns; ++c)
            cells[std::size_t(c)] = at >= 0 ? withoutTabs(m_shownFrom->listCell(at, c)) : QString();
        m_cache.insert(rid, std::move(cells));
    }
    return *m_cache.constFind(id);
}

QString TicketListFeed::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= TicketList::kColumns)
        return QString();
    if (m_mode == Mode::Index)
        return cellsOf(row)[std::size_t(column)];
    return withoutTabs(m_rows.cell(m_order[std::size_t(row)], column));
}

void TicketListFeed::sortRows(int column, bool descending, std::vector<int>& follow)
{
    const CountWatch watch(*this);
    if (column < 0 || column >= TicketList::kColumns)
        return;
    if (m_mode == Mode::Index) {
        if (!m_shownFrom || (m_shownCell == column && m_shownDescending == descending))
            return; // in that order already
        if (!m_index && m_building) {
            // A copy is on its way (read, or sorted) and sorts these rows when it comes.
            if (!m_waiting)
                m_reselect = selectedId();
            m_waiting = true;
            return;
        }
        if (m_index && m_shownFrom == m_index && !m_index->hasSortedRows(column)
            && m_index->size() > rowsSortedAside()) {
            // The order of a large copy is made off the GUI thread; the rows stay as
            // they are until it is there.
            m_reselect = selectedId();
            m_waiting = true;
            std::shared_ptr<TicketIndex> index = std::move(m_index);
            m_index.reset();
            startSorting(std::move(index), column);
            return;
        }
        std::vector<qint64> followed;
        for (const int r : follow)
            followed.push_back(r >= 0 && r < rowCount() ? m_ids[std::size_t(r)] : -1);
        // The rows shown, taken in the copy's order of that column.
        TicketIndex& from = *m_shownFrom;
        std::vector<int> rows;
        const bool all = m_ids.size() == std::size_t(from.size());
        if (!all) {
            rows.reserve(m_ids.size());
            for (const qint64 id : m_ids) {
                const int r = from.rowOf(id);
                if (r >= 0)
                    rows.push_back(r);
            }
            std::sort(rows.begin(), rows.end());
        }
        m_ids = orderedIds(from, rows, all);
        m_shownCell = column;
        m_shownDescending = descending;
        for (std::size_t k = 0; k < follow.size(); ++k)
            follow[k] = followed[k] < 0 ? -1 : shownRowOf(followed[k]);
        return;
    }
    if (m_mode == Mode::Partial) {
        // Not every row is read yet: the sorted answer comes with the copy.
        if (!m_waiting)
            m_reselect = selectedId();
        m_waiting = true;
        ensureBuilding();
        return;
    }
    if (m_shownCell == column && m_shownDescending == descending)
        return;
    std::vector<int> followed;
    for (const int r : follow)
        followed.push_back(r >= 0 && r < rowCount() ? m_order[std::size_t(r)] : -1);
    sortRowsInMemory(column, descending);
    m_shownCell = column;
    m_shownDescending = descending;
    for (std::size_t k = 0; k < follow.size(); ++k) {
        const auto it = std::find(m_order.begin(), m_order.end(), followed[k]);
        follow[k] = followed[k] < 0 || it == m_order.end() ? -1 : int(it - m_order.begin());
    }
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
    return m_mode == Mode::Index ? m_ids[std::size_t(row)] : m_rows.id(m_order[std::size_t(row)]);
}

bool TicketListFeed::canFetchMore() const { return m_mode == Mode::Partial; }

int TicketListFeed::fetchMore()
{
    if (m_mode != Mode::Partial || !m_db)
        return 0;
    TicketStore store(*m_db);
    qint64 last = m_lastRowId;
    StoreResult<TicketList> r = store.listPage(m_lastRowId, kPageRows, &last);
    if (r.failed()) {
        m_mode = Mode::Rows; // what was read stays; the next refresh reports
        return 0;
    }
    m_fetched = std::move(r.value);
    m_fetchedLastRowId = last;
    if (m_fetched.rowCount() < kPageRows)
        m_fetchedComplete = true;
    return m_fetched.rowCount();
}

int TicketListFeed::fetchAll()
{
    if (m_mode != Mode::Partial || !m_db)
        return 0;
    // The rest, when the database gives it quickly; else the copy brings it.
    TicketStore store(*m_db);
    qint64 last = m_lastRowId;
    StoreResult<TicketList> r;
    bool cutShort = false;
    {
        Database::StepLimit limit(*m_db, quickSteps());
        r = store.listPage(m_lastRowId, -1, &last);
        cutShort = limit.reached();
    }
    if (cutShort) {
        ensureBuilding();
        return 0;
    }
    if (r.failed()) {
        m_mode = Mode::Rows;
        return 0;
    }
    m_fetched = std::move(r.value);
    m_fetchedLastRowId = last;
    m_fetchedComplete = true;
    return m_fetched.rowCount();
}

void TicketListFeed::acceptFetched()
{
    const int n = m_fetched.rowCount();
    for (int r = 0; r < n; ++r) {
        m_rows.beginRow(m_fetched.id(r));
        for (int c = 0; c < TicketList::kColumns; ++c)
            m_rows.appendCell(m_fetched.cellView(r, c));
        m_order.push_back(m_rows.rowCount() - 1);
    }
    m_lastRowId = m_fetchedLastRowId;
    m_fetched = TicketList();
    if (m_fetchedComplete) {
        const CountWatch watch(*this);
        m_mode = Mode::Rows;
    }
    m_fetchedComplete = false;
}

} // namespace wc
