#include "tickets/TicketListCopy.h"

#include "platform/Database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace wc {

namespace {
std::atomic<int> g_rowsSortedAsideForTest{0};
} // namespace

int TicketListCopy::rowsSortedAside()
{
    const int t = g_rowsSortedAsideForTest.load();
    return t > 0 ? t : kRowsSortedAside;
}

void TicketListCopy::setRowsSortedAsideForTest(int rows) { g_rowsSortedAsideForTest = rows; }

TicketListCopy::TicketListCopy(std::function<int()> sortCell, QObject* parent)
    : QObject(parent), m_sortCell(std::move(sortCell))
{
    // Not finished at quit: stopped before the program ends.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { stop(); });
}

TicketListCopy::~TicketListCopy() { stop(); }

// ---------------------------------------------------------------- is it current

bool TicketListCopy::readCounters(Database& db, Counters& out)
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

bool TicketListCopy::current(Database& db)
{
    m_db = &db;
    if (!m_index)
        return false;
    Counters now;
    if (readCounters(db, now) && now == m_counters)
        return true;
    // Written by another program, or by a part of this one that did not say.
    readAgain(db);
    return false;
}

bool TicketListCopy::onlyOwnWrites(Database& db)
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

void TicketListCopy::readAgain(Database& db)
{
    // (The rows the list shows keep the copy they were read from.)
    m_index.reset();
    startBuilding(db.databaseFile());
}

// ---------------------------------------------------------------- this program's writes

void TicketListCopy::saved(Database& db, qint64 id)
{
    m_db = &db;
    if (m_index) {
        // Another program's write since the copy was last current is never hidden by
        // this one: the copy is read again.
        if (!onlyOwnWrites(db) || !m_index->reload(db, id))
            readAgain(db);
    } else if (m_building && onlyOwnWrites(db)) {
        m_pendingIds.push_back(id);
    }
    // (While reading, another program's write leaves the counters apart: the copy is
    // read again when it arrives.)
}

void TicketListCopy::deleted(Database& db, qint64 id)
{
    m_db = &db;
    if (m_index) {
        if (onlyOwnWrites(db))
            m_index->remove(id);
        else
            readAgain(db);
    } else if (m_building && onlyOwnWrites(db)) {
        m_pendingIds.push_back(id);
    }
}

void TicketListCopy::imported(Database& db)
{
    m_db = &db;
    if (m_index) {
        if (!onlyOwnWrites(db) || !m_index->appendNewer(db))
            readAgain(db);
    } else if (m_building && onlyOwnWrites(db)) {
        m_pendingImport = true;
    }
}

bool TicketListCopy::catchUp(Database& db, TicketIndex& index)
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

// ---------------------------------------------------------------- the copy's thread

void TicketListCopy::ensure(Database& db)
{
    m_db = &db;
    ensure();
}

void TicketListCopy::ensure()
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

void TicketListCopy::startBuilding(const QString& path)
{
    stop();
    if (!m_db || path.isEmpty() || !readCounters(*m_db, m_counters))
        return;
    // The order of the list's sort column is made there too, off the GUI thread.
    const int cell = m_sortCell();
    startThread([this, path, cell]() -> std::shared_ptr<TicketIndex> {
        auto index = std::make_shared<TicketIndex>();
        bool ok = false;
        {
            Database db;
            db.setDatabaseFile(path);
            // A connection of its own that only reads.
            if (db.connect() && db.execute(QStringLiteral("PRAGMA query_only = 1")))
                ok = TicketIndex::build(db, *index, &m_stop);
        }
        if (ok && cell >= 0)
            ok = index->makeSortedRows(cell, m_stop);
        return ok ? index : nullptr;
    });
}

void TicketListCopy::sortAway(int cell)
{
    if (m_index)
        startSorting(std::move(m_index), cell);
}

void TicketListCopy::startSorting(std::shared_ptr<TicketIndex> index, int cell)
{
    stop();
    m_index.reset();
    // Nothing else changes the copy meanwhile: this object has let go of it (writes wait
    // in m_pendingIds), and the rows the list shows from it only read it.
    startThread([this, index = std::move(index), cell]() -> std::shared_ptr<TicketIndex> {
        return index->makeSortedRows(cell, m_stop) ? index : nullptr;
    });
}

void TicketListCopy::startThread(std::function<std::shared_ptr<TicketIndex>()> work)
{
    m_stop = false;
    m_building = true;
    m_pendingIds.clear();
    m_pendingImport = false;
    m_thread = std::thread([this, work = std::move(work)] {
        std::shared_ptr<TicketIndex> index = work();
        {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_result = std::move(index);
            m_resultReady = true;
        }
        if (!m_stop)
            QMetaObject::invokeMethod(this, "takeResult", Qt::QueuedConnection);
    });
}

void TicketListCopy::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_building = false;
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result.reset();
    m_resultReady = false;
}

void TicketListCopy::takeResult()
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
    // The thread has finished: it only posted this call.
    if (m_thread.joinable())
        m_thread.join();
    m_building = false;
    delivered(std::move(index));
}

void TicketListCopy::delivered(std::shared_ptr<TicketIndex> index)
{
    if (!m_db) {
        emit failed();
        return;
    }
    Counters now;
    const Counters before = m_counters;
    if (!index || !catchUp(*m_db, *index) || !readCounters(*m_db, now)) {
        // No copy of this file: the database answers every search until it changes.
        m_buildFailed = true;
        readCounters(*m_db, m_failedCounters);
        emit failed();
        return;
    }
    if (!(now == before)) {
        // Changed meanwhile in a way no one reported: once more.
        startBuilding(m_db->databaseFile());
        return;
    }
    m_counters = now;
    const int cell = m_sortCell();
    if (cell >= 0 && !index->hasSortedRows(cell) && index->size() > rowsSortedAside()) {
        // The list is sorted by a column whose order this copy lacks: made there too.
        startSorting(std::move(index), cell);
        return;
    }
    m_index = std::move(index);
    emit arrived();
}

bool TicketListCopy::waitUntilReady(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!m_index && m_building && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!m_index && m_building)
            QThread::msleep(1);
    }
    return m_index != nullptr;
}

std::size_t TicketListCopy::memoryBytes() const { return m_index ? m_index->memoryBytes() : 0; }

} // namespace wc
