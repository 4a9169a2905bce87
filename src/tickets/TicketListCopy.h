#pragma once

// The ticket list's copy of the tickets (TicketIndex), as the list keeps it:
//   - read on a thread of its own, from a connection of its own that only reads;
//   - the order of the list's sort column made there too when the copy is large, then
//     or later (the copy is handed to that thread meanwhile, and is not ready());
//   - kept current by this program's writes, one ticket at a time, as long as no other
//     connection wrote the file; otherwise (another program wrote, or a part of this one
//     did without telling) dropped and read again;
//   - a copy that cannot be made of the file as it is (a table it cannot follow, a
//     failing read) is not tried again until the file changes.
// A reading or sorting under way is stopped at quit and when this object goes: the
// thread looks at its stop flag between chunks of rows and between the sort's passes.

#include "tickets/TicketIndex.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace wc {

class Database;

class TicketListCopy : public QObject {
    Q_OBJECT
public:
    // `sortCell` tells the list cell the list is sorted by now (-1: none).
    explicit TicketListCopy(std::function<int()> sortCell, QObject* parent = nullptr);
    ~TicketListCopy() override;

    // The copy, when it is built and here (not away being sorted).
    const std::shared_ptr<TicketIndex>& index() const { return m_index; }
    bool ready() const { return m_index != nullptr; }
    // A reading or a sort of the copy is under way on its thread.
    bool busy() const { return m_building; }

    // True when the copy still mirrors `db`; otherwise it is dropped and read again.
    bool current(Database& db);
    // Starts reading a copy unless one is here or on its way, or the file is unchanged
    // since a copy of it could not be made.
    void ensure(Database& db);
    void ensure();
    // Hands the copy to its thread to have the order of a list cell made there; ready()
    // is false until it is back.
    void sortAway(int cell);
    // This program wrote: one ticket saved or deleted, or an import's new tickets.
    void saved(Database& db, qint64 id);
    void deleted(Database& db, qint64 id);
    void imported(Database& db);
    // Stops the reading or sorting under way, keeping nothing of it.
    void stop();
    // Waits (handling events) until the copy is ready or `ms` passed.
    bool waitUntilReady(int ms);

    // Bytes held by the copy.
    std::size_t memoryBytes() const;

    // A copy of more rows than this has its orders made on its thread.
    static constexpr int kRowsSortedAside = 50000;
    static int rowsSortedAside();
    static void setRowsSortedAsideForTest(int rows);

signals:
    // A copy is ready (read, caught up with what was written meanwhile, sorted).
    void arrived();
    // A reading ended without a copy.
    void failed();

private:
    struct Counters {
        qint64 totalChanges = -1;
        qint64 dataVersion = -1;
        qint64 schemaVersion = -1;
        bool operator==(const Counters&) const = default;
    };
    static bool readCounters(Database& db, Counters& out);
    // After a write of this program: true when no other connection wrote since the copy
    // was last found current (the copy then takes the write's counters).
    bool onlyOwnWrites(Database& db);
    void readAgain(Database& db);
    void startBuilding(const QString& path);
    void startSorting(std::shared_ptr<TicketIndex> index, int cell);
    // Runs `work` on the copy's thread; what it gives is delivered on this one.
    void startThread(std::function<std::shared_ptr<TicketIndex>()> work);
    // Takes what the thread finished, if anything. The thread calls it by name, so that
    // no object of ours is handed over through Qt's own locks, which ThreadSanitizer
    // cannot see.
    Q_INVOKABLE void takeResult();
    void delivered(std::shared_ptr<TicketIndex> index);
    // Applies what changed while the copy was being read or sorted.
    bool catchUp(Database& db, TicketIndex& index);

    std::function<int()> m_sortCell;
    Database* m_db = nullptr;
    std::shared_ptr<TicketIndex> m_index;
    Counters m_counters;

    std::thread m_thread;
    std::atomic_bool m_stop{false};
    bool m_building = false;
    std::mutex m_resultMutex;
    std::shared_ptr<TicketIndex> m_result; // finished, waiting to be taken
    bool m_resultReady = false;

    // The copy could not be made of the file as it was then (these counters).
    bool m_buildFailed = false;
    Counters m_failedCounters;
    // This program's writes while the copy was being read or sorted.
    std::vector<qint64> m_pendingIds;
    bool m_pendingImport = false;
};

} // namespace wc
