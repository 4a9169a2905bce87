#pragma once

// The rows of the ticket list, fed to its list box without ever making the GUI thread
// wait for the whole table:
//   - the first screen comes from a small query (the first rows in the table's order),
//     the rest as the user scrolls;
//   - meanwhile a compact copy of the listed and searched columns (TicketIndex) is read
//     on a thread of its own, from a connection of its own; once it is there, a search
//     filters it in memory, a sorted list takes the copy's order of that column, and
//     cells are read from it as rows come into view;
//   - the order of a sorted column is made once on the copy; on a large copy it is
//     made on that same thread, the copy handed over to it meanwhile, so a heading
//     click never holds the window: the list shows the sorted rows when it is there;
//   - until then, and whenever the copy is not current (the file changed in a way it
//     was not told about: another program wrote, or its tables changed), the list's
//     SELECT runs, but only as far as a small amount of work: an answer that needs
//     more (a search of a large table) waits for the copy, which is read again at
//     once, and the list keeps the rows it shows until then (answered() says whether
//     it shows the answer; knownCount() is -1 until the count is known).
// The rows and their order are those of the list's SELECT in every case, sorted as the
// list box sorts a column (equal texts in the table's order).
//
// How the main window uses it (db: the database the window was given):
//   feed.attach(CustomersList);
//   refresh:        if (!feed.refresh(*db, searchBy, text, option)) report the error;
//   after a save:   feed.ticketSaved(*db, id, listToo)   (listToo: the list shows it)
//   after a delete: feed.ticketDeleted(*db, id)
//   after import:   feed.ticketsImported(*db), then the refresh.
// A refresh leaves no row selected and raises no change, as a fill of the list does.
// After each of its own writes the copy stays in use only if no other connection
// wrote the file meanwhile; otherwise it is read again.

#include "platform/ListBox.h"
#include "tickets/TicketIndex.h"
#include "tickets/TicketStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace wc {

class Database;

class TicketListFeed : public QObject, public ListRowSource {
    Q_OBJECT
public:
    explicit TicketListFeed(QObject* parent = nullptr);
    ~TicketListFeed() override;

    // The list box this feed fills (its rows come from the feed from now on).
    void attach(ListBox* list);

    // Shows the tickets of this search. False on a database failure: the list keeps
    // its rows and the database holds the error.
    bool refresh(Database& db, int searchItem, const QString& text, SearchOption option);

    // One ticket was written by a save: the copy follows; with `listToo` the list shows
    // the change as a refresh would (its row updated, moved, added or taken away, no
    // row selected). False on a database failure (listToo only).
    bool ticketSaved(Database& db, qint64 id, bool listToo);
    // A delete committed (or found nothing): the copy and the list lose that ticket.
    // False on a database failure of the refresh it may need.
    bool ticketDeleted(Database& db, qint64 id);
    // An import committed new tickets: the copy reads them. The caller refreshes.
    void ticketsImported(Database& db);

    // The copy is built and in use.
    bool indexReady() const { return m_index != nullptr; }
    // The list shows the rows of the last refresh (in the list's order), not rows kept
    // while that answer waits for the copy.
    bool answered() const { return !m_waiting; }
    // The number of rows of the list's answer; -1 while it is not known yet (the rest
    // of the table is still to be read, or the answer waits for the copy).
    int knownCount() const;
    // The list row that shows the ticket; -1 when it is not shown.
    int rowOf(qint64 id) const;
    // A reading of the copy is under way (copyAttemptEnded() follows).
    bool copyInProgress() const { return m_building; }
    // Waits (handling events) until the copy is built or `ms` passed; for tests and
    // benchmarks.
    bool waitForIndex(int ms);
    // Waits (handling events) until the list shows its answer or `ms` passed; for tests
    // and benchmarks.
    bool waitForAnswer(int ms);
    // How many refreshes ran (each one search of the copy or one query).
    int refreshCount() const { return m_refreshes; }
    // Memory held by the copy and the rows shown.
    std::size_t memoryBytes() const;

    // How much work of SQLite a query on the GUI thread may take before the answer is
    // left to the copy: virtual-machine steps, about ten thousand rows of the list's
    // SELECT (some 10 ms).
    static constexpr qint64 kQuickSteps = 100000;
    // ---- test seam: another bound for the queries of every feed (0: kQuickSteps).
    static void setQuickStepsForTest(qint64 steps);
    // A copy of more rows than this has its orders made on the builder's thread.
    static constexpr int kRowsSortedAside = 50000;
    // ---- test seam: another such number for every feed (0: kRowsSortedAside).
    static void setRowsSortedAsideForTest(int rows);

    // ListRowSource
    int rowCount() const override;
    QString cell(int row, int column) const override;
    void sortRows(int column, bool descending, std::vector<int>& follow) override;
    bool canFetchMore() const override;
    int fetchMore() override;
    void acceptFetched() override;
    int fetchAll() override;

signals:
    // The copy is ready (built, or built again after a change it could not follow).
    void indexBuilt();
    // A reading of the copy ended, whether or not it gave a copy.
    void copyAttemptEnded();
    // The list's count became known (see knownCount()).
    void countKnown();

private:
    enum class Mode {
        Rows,    // m_rows holds every row of the search (the SELECT ran)
        Partial, // m_rows holds the first rows of the unsearched list; more on scrolling
        Index,   // m_ids from the copy; cells from m_shownFrom as rows come into view
    };
    struct Counters {
        qint64 totalChanges = -1;
        qint64 dataVersion = -1;
        qint64 schemaVersion = -1;
        bool operator==(const Counters&) const = default;
    };
    using Cells = std::array<QString, TicketList::kColumns>;

    static bool readCounters(Database& db, Counters& out);
    // True when the copy still mirrors the database; otherwise drops it and starts a
    // new one.
    bool indexCurrent(Database& db);
    // After a write of this program: true when no other connection wrote since the copy
    // was last found current (the copy then takes the write's counters).
    bool onlyOwnWrites(Database& db);
    void dropIndex();
    void ensureBuilding();
    void startBuilding(const QString& path);
    // Hands the copy to the builder's thread to have the order of a cell made there.
    void startSorting(std::shared_ptr<TicketIndex> index, int cell);
    void stopBuilding();
    void delivered(std::shared_ptr<TicketIndex> index);
    // Takes what the builder finished, if anything (on the GUI thread).
    void takeResult();
    // Applies what changed while the copy was being built.
    bool catchUp(Database& db, TicketIndex& index);
    // The list's sort: its column and direction (-1: none).
    int sortCell() const;
    bool sortDescending() const;
    // Shows the answer of the current search from the copy; false when the copy cannot
    // answer it (the database must).
    bool showFromIndex();
    // The IDs of these rows of `index` (ascending), in the list's order.
    std::vector<qint64> orderedIds(TicketIndex& index, const std::vector<int>& rows, bool allRows);
    // Where a row of the copy goes among the rows shown (sorted or not), as if the
    // shown row `without` (if any) were not there.
    int placeAmongShown(int indexRow, int without = -1) const;
    // The list's row of a ticket in Index mode; -1 when not shown.
    int shownRowOf(qint64 id) const;
    void showIds(std::vector<qint64> ids);
    void showRows(TicketList rows, bool partial, qint64 lastRowId);
    // Orders m_order (Rows and Partial) by the list's sort, comparing the cells' texts.
    void sortRowsInMemory(int column, bool descending);
    // The ticket of the row selected now (-1: none).
    qint64 selectedId() const;
    // Raises countKnown() when the count is known at its end and was not at its start.
    class CountWatch;
    const Cells& cellsOf(int row) const;

    QPointer<ListBox> m_list;
    Database* m_db = nullptr;

    // What the list shows, or is to show once the copy is there.
    Mode m_mode = Mode::Rows;
    int m_searchItem = -1;
    QString m_text;
    SearchOption m_option = SearchOption::Contains;
    bool m_waiting = false;     // the rows shown wait for the copy to give the answer
    int m_shownCell = -1;       // the order the rows shown have (-1: the table's)
    bool m_shownDescending = false;
    TicketList m_rows;          // Rows and Partial
    std::vector<int> m_order;   // Rows and Partial: list row -> row of m_rows
    qint64 m_lastRowId = 0;     // Partial: the row ID to read on from
    TicketList m_fetched;       // Partial: rows read ahead, waiting to be added
    qint64 m_fetchedLastRowId = 0;
    bool m_fetchedComplete = false;
    std::vector<qint64> m_ids;  // Index: the tickets shown, in the list's order
    std::shared_ptr<TicketIndex> m_shownFrom;
    mutable QHash<qint64, Cells> m_cache;

    // The copy.
    std::shared_ptr<TicketIndex> m_index;
    Counters m_counters;
    std::thread m_builder;
    std::mutex m_resultMutex;
    std::shared_ptr<TicketIndex> m_result; // built, waiting to be taken
    bool m_resultReady = false;
    std::atomic_bool m_cancel{false};
    bool m_building = false;
    // The copy could not be made of the file as it was then (the counters of then):
    // the database answers every search until the file changes.
    bool m_buildFailed = false;
    Counters m_failedCounters;
    // Changes made while the copy was being built, applied when it arrives.
    std::vector<qint64> m_pendingIds;
    // The ticket selected when a sort had to wait for the copy: selected again when the
    // sorted rows are shown (-1: none).
    qint64 m_reselect = -1;
    // Saves the list did not show yet (made while record navigation ran).
    std::vector<qint64> m_unshownSaves;
    bool m_pendingImport = false;
    int m_refreshes = 0;
    int m_countWatches = 0;
};

} // namespace wc
