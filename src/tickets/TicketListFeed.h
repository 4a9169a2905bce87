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
//   later:          feed.showUnshownSaves(*db)           (the saves made without listToo)
//   after a delete: feed.ticketDeleted(*db, id)
//   after import:   feed.ticketsImported(*db), then the refresh.
// A refresh leaves no row selected and raises no change, as a fill of the list does.
// After each of its own writes the copy stays in use only if no other connection
// wrote the file meanwhile; otherwise it is read again.
//
// The feed puts together two pieces: what the list shows (TicketListRows.h: the rows
// of the list's SQL, the first rows read on as the user scrolls, or rows of the copy)
// and the copy as it is kept (TicketListCopy). A quit, or the feed's end, stops a
// reading or a sort of the copy under way.

#include "platform/ListBox.h"
#include "tickets/TicketIndex.h"
#include "tickets/TicketListCopy.h"
#include "tickets/TicketStore.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace wc {

class Database;
class ShownRows;
class PartialRows;
class CopyRows;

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
    // row selected), and every save it did not show yet. False on a database failure
    // (listToo only).
    bool ticketSaved(Database& db, qint64 id, bool listToo);
    // Saves made without `listToo` that the list does not show yet (a refresh shows
    // them too).
    bool hasUnshownSaves() const { return !m_unshownSaves.empty(); }
    // The list shows those saves as ticketSaved() with `listToo` shows one, and the
    // ticket selected stays selected, silently, wherever its row goes (a list read a
    // screen at a time reads on as far as it was). False on a database failure (the
    // list keeps its rows, and its selection).
    bool showUnshownSaves(Database& db);
    // The search shown, shown again as the file holds it now (a refresh), keeping the
    // ticket selected as showUnshownSaves() does. False on a database failure.
    bool refreshKeepingSelection(Database& db);
    // A delete committed (or found nothing): the copy and the list lose that ticket.
    // False on a database failure of the refresh it may need.
    bool ticketDeleted(Database& db, qint64 id);
    // An import committed new tickets: the copy reads them. The caller refreshes.
    void ticketsImported(Database& db);

    // The copy is built and in use.
    bool indexReady() const;
    // The list shows the rows of the last refresh (in the list's order), not rows kept
    // while that answer waits for the copy.
    bool answered() const { return !m_waiting; }
    // The number of rows of the list's answer; -1 while it is not known yet (the rest
    // of the table is still to be read, or the answer waits for the copy).
    int knownCount() const;
    // The list row that shows the ticket; -1 when it is not shown.
    int rowOf(qint64 id) const;
    // A reading of the copy is under way (copyAttemptEnded() follows).
    bool copyInProgress() const;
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
    // ---- test seam: another number of rows above which a copy has its orders made on
    // the copy's thread, for every feed (0: TicketListCopy::kRowsSortedAside).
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
    // The list's sort: its column and direction (-1: none).
    int sortCell() const;
    bool sortDescending() const;
    // Shows the answer of the current search from the copy; false when the copy cannot
    // answer it (the database must).
    bool showFromCopy();
    void showIds(std::vector<qint64> ids);
    // Shows these rows in place of those shown (one reset of the list).
    void showRows(std::unique_ptr<ShownRows> rows);
    // The first rows read on to the end, or as far as a failure: the whole list now.
    void finishPartial();
    // The number of rows `partial` read ahead; when it read none, its rows are the whole
    // list from now on.
    int takenOrNone(PartialRows& partial);
    // The rows shown from the copy as it is now (nullptr: they are not), which can follow
    // this program's writes one row at a time.
    CopyRows* shownFromCopy() const;
    // The rows shown cannot be put in that cell's order without the copy: the copy gives
    // them, or makes that order on its thread.
    bool sortWaitsForCopy(int cell) const;
    void copyArrived();
    void copyFailed();
    // The list shows m_unshownSaves (no row selected); false on a database failure.
    bool showSaves(Database& db);
    // Runs `show` (which leaves no row selected), then selects the ticket selected
    // before it again; gives what `show` gave.
    bool keepingSelection(const std::function<bool()>& show);
    // The ticket of the row selected now (-1: none).
    qint64 selectedId() const;
    // Raises countKnown() when the count is known at its end and was not at its start.
    class CountWatch;

    QPointer<ListBox> m_list;
    Database* m_db = nullptr;

    // The search shown, or to be shown once the copy is there.
    int m_searchItem = -1;
    QString m_text;
    SearchOption m_option = SearchOption::Contains;
    std::unique_ptr<ShownRows> m_shown;
    bool m_waiting = false; // the rows shown wait for the copy to give the answer
    // The ticket selected when a sort had to wait for the copy: selected again when the
    // sorted rows are shown (-1: none).
    qint64 m_reselect = -1;
    // Saves the list did not show yet (made while record navigation ran).
    std::vector<qint64> m_unshownSaves;

    std::unique_ptr<TicketListCopy> m_copy;
    int m_refreshes = 0;
    int m_countWatches = 0;
};

} // namespace wc
