#include "tickets/TicketListFeed.h"

#include "platform/Database.h"
#include "tickets/Ticket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <limits>
#include <numeric>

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
} // namespace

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
    m_index.reset();
    if (m_rebuilds++ < 8)
        startBuilding(db.databaseFile());
    return false;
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
    m_builder = std::thread([this, path] {
        auto index = std::make_shared<TicketIndex>();
        bool ok = false;
        {
            Database db;
            db.setDatabaseFile(path);
            // A connection of its own that only reads.
            if (db.connect() && db.execute(QStringLiteral("PRAGMA query_only = 1")))
                ok = TicketIndex::build(db, *index, &m_cancel);
        }
        {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_result = ok ? index : nullptr;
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
    if (!index || !m_db)
        return; // the database is asked instead
    Counters before = m_counters;
    if (!catchUp(*m_db, *index))
        return;
    Counters now;
    if (!readCounters(*m_db, now))
        return;
    if (!(now == before)) {
        // Changed meanwhile in a way no one reported: once more.
        if (m_rebuilds++ < 8)
            startBuilding(m_db->databaseFile());
        return;
    }
    m_counters = now;
    m_index = std::move(index);

    if (m_mode == Mode::Partial && m_list) {
        // The unsearched list read so far is the start of the copy's list: the rest is
        // added below it, and the selection stays.
        const std::vector<qint64>& all = m_index->ids();
        const int k = m_rows.rowCount();
        bool prefix = std::size_t(k) <= all.size() && m_list->sortColumn() < 0;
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
            m_ids.assign(all.begin(), all.begin() + k);
            m_rows = TicketList();
            m_order.clear();
            m_fetched = TicketList();
            m_list->listModel()->insertSourceRows(k, int(all.size()) - k, [&] { m_ids = all; });
        } else {
            std::vector<qint64> ids = all;
            showIds(std::move(ids));
        }
    }
    emit indexBuilt();
}

// ---------------------------------------------------------------- refresh

void TicketListFeed::showIds(std::vector<qint64> ids)
{
    if (m_mode == Mode::Index && m_shownFrom == m_index && m_list->sortColumn() < 0 && ids == m_ids) {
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
    const int n = std::min<int>(int(m_ids.size()), kPrefetchRows);
    for (int r = 0; r < n; ++r)
        cellsOf(r);
}

bool TicketListFeed::refresh(Database& db, int searchItem, const QString& text, SearchOption option)
{
    m_db = &db;
    ++m_refreshes;
    m_unshownSaves.clear();
    if (m_list)
        m_list->dropDeferredRefresh();
    const bool all = emptySearch(searchItem, text);
    const bool sorted = m_list && m_list->sortColumn() >= 0;
    // A sorted list needs every row at once: the copy, when it is nearly there, is
    // quicker than the database.
    if (!m_index && m_building && sorted)
        waitForIndexBlocking();

    if (indexCurrent(db)) {
        std::vector<qint64> ids;
        if (m_index->search(searchItem, text, option, ids)) {
            m_searchItem = searchItem;
            m_text = text;
            m_option = option;
            showIds(std::move(ids));
            return true;
        }
    }

    TicketStore store(db);
    StoreResult<TicketList> r;
    qint64 last = 0;
    const bool partial = all && !sorted;
    if (partial)
        r = store.listPage(std::numeric_limits<qint64>::min(), kFirstRows, &last);
    else
        r = store.listTickets(searchItem, text, option);
    if (r.failed())
        return false;
    m_list->listModel()->resetSource([&] {
        m_searchItem = searchItem;
        m_text = text;
        m_option = option;
        m_mode = partial && r.value.rowCount() >= kFirstRows ? Mode::Partial : Mode::Rows;
        m_rows = std::move(r.value);
        m_order.resize(std::size_t(m_rows.rowCount()));
        std::iota(m_order.begin(), m_order.end(), 0);
        m_lastRowId = last;
        m_fetched = TicketList();
        m_ids.clear();
        m_cache.clear();
        m_shownFrom.reset();
    });
    if (!m_index && !m_building && m_rebuilds++ < 8)
        startBuilding(db.databaseFile());
    return true;
}

void TicketListFeed::waitForIndexBlocking()
{
    if (m_builder.joinable())
        m_builder.join();
    takeResult();
}

// ---------------------------------------------------------------- changes

int TicketListFeed::shownRowOf(qint64 id) const
{
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

bool TicketListFeed::ticketSaved(Database& db, qint64 id, bool listToo)
{
    m_db = &db;
    if (m_index) {
        if (!m_index->reload(db, id) || !readCounters(db, m_counters))
            m_index.reset();
    } else if (m_building) {
        m_pendingIds.push_back(id);
        readCounters(db, m_counters);
    }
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
    if (m_mode != Mode::Index || !m_index || m_shownFrom != m_index || m_list->sortColumn() >= 0)
        return refresh(db, m_searchItem, m_text, m_option);

    // Only the saved tickets' rows change: updated, added or taken away.
    const QByteArray upper = TicketIndex::upperUtf8(m_text);
    ListBoxModel* model = m_list->listModel();
    for (const qint64 one : saved) {
        const int at = m_index->rowOf(one);
        const bool shows = at >= 0
            && (emptySearch(m_searchItem, m_text) || m_index->matches(at, m_searchItem, upper, m_option));
        const int row = shownRowOf(one);
        m_cache.remove(one);
        if (row >= 0 && shows) {
            model->sourceRowsChanged(row, row);
        } else if (row >= 0) {
            model->removeSourceRows(row, 1, [&] { m_ids.erase(m_ids.begin() + row); });
        } else if (shows) {
            const int pos = int(std::lower_bound(m_ids.begin(), m_ids.end(), one) - m_ids.begin());
            model->insertSourceRows(pos, 1, [&] { m_ids.insert(m_ids.begin() + pos, one); });
        }
    }
    m_list->deselectSilently();
    return true;
}

bool TicketListFeed::ticketDeleted(Database& db, qint64 id)
{
    m_db = &db;
    if (m_index) {
        m_index->remove(id);
        if (!readCounters(db, m_counters))
            m_index.reset();
    } else if (m_building) {
        m_pendingIds.push_back(id);
        readCounters(db, m_counters);
    }
    if (!m_list)
        return true;
    if (m_mode != Mode::Index || !m_index || m_shownFrom != m_index || !m_unshownSaves.empty())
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
        if (!m_index->appendNewer(db) || !readCounters(db, m_counters))
            m_index.reset();
    } else if (m_building) {
        m_pendingImport = true;
        readCounters(db, m_counters);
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

std::vector<int> TicketListFeed::sortRows(int column, bool descending)
{
    const int n = rowCount();
    std::vector<QString> keys(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        keys[std::size_t(r)] = cell(r, column);
    std::vector<int> perm(static_cast<std::size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        return listBoxBefore(keys[std::size_t(a)], keys[std::size_t(b)], descending);
    });
    std::vector<int> newRowOf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        newRowOf[std::size_t(perm[std::size_t(i)])] = i;
    if (m_mode == Mode::Index) {
        std::vector<qint64> ids(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            ids[std::size_t(i)] = m_ids[std::size_t(perm[std::size_t(i)])];
        m_ids = std::move(ids);
    } else {
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            order[std::size_t(i)] = m_order[std::size_t(perm[std::size_t(i)])];
        m_order = std::move(order);
    }
    return newRowOf;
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
    if (m_building) {
        // The copy is on its way and quicker than reading the rest here: it adds the
        // rest below the rows shown.
        waitForIndexBlocking();
        if (m_mode != Mode::Partial)
            return 0;
    }
    TicketStore store(*m_db);
    qint64 last = m_lastRowId;
    StoreResult<TicketList> r = store.listPage(m_lastRowId, -1, &last);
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
    if (m_fetchedComplete)
        m_mode = Mode::Rows;
    m_fetchedComplete = false;
}

} // namespace wc
