#pragma once

// The SQL of the ticket records: the ticket list with its search, loading, saving and
// deleting a ticket. Plain code over the database wrapper; windows call it and show
// what it returns.
//
// How a window uses it (db: the database the window was given):
//
//   TicketStore store(*db);
//
//   List and search: the window goes through TicketListFeed (a first screen from
//   listPage(), a search in memory once its copy is built); the SQL it falls back on
//   is listTickets():
//       auto r = store.listTickets(searchBy, text, SearchOption(option));
//       if (r.failed()) { report the database error (no rollback); return; }  // keep old rows
//
//   Load (CustomersList_Change): take cell 0 of the selected row (the ticket ID text):
//       auto r = store.load(idText);
//       if (r.failed())   report the database error (no rollback);
//       else if (r.ok())  put r.value's members into the controls named by
//                         TicketColumns::all() (grids: GridText::read(r.value.invoice, ...)).
//       r.notFound(): the row is gone since the list was filled; load nothing.
//
//   Save (saveticketmethod, through ShownTicket::save, which holds this flow): fill a
//   Ticket from the controls (grids: GridText::write);
//   the record view's state, never the ID's value, decides the path (a file another
//   tool wrote may hold a ticket 0): a loaded ticket goes to
//   updateShown(loadedId, ticket, asShown), asShown being the row as the window read
//   it (the load's ticket, or the last save's value); a ticket not saved yet (a new
//   ticket or no ticket at all) to insertShown(ticket), then
//       if (r.ok())            put the ID into StatCustomerNumber and
//                              StatCustomerNumber1 and keep r.value as the row as
//                              shown; the record is now "loaded", so the next save
//                              updates the same row;
//       else if (r.changed())  another program wrote the row since: ask the user;
//                              updateShown(loadedId, ticket, r.value) writes over it,
//                              or show r.value (the stored one) and write nothing;
//       else if (r.notFound()) another program deleted it: ask whether to store the
//                              edits as a new ticket (insertShown(ticket)), discard
//                              them, or stay on the ticket with them (ShownTicket);
//       else                   report the database error, with a rollback;
//   Nothing is written in the last three cases (but the new ticket the user asks for);
//   a save never leaves a transaction open, and never runs inside one the caller
//   opened (it is refused there).
//
//   Delete (deletemethod), after the confirmation: cell 0 of the selected row, then
//       auto r = store.deleteTicket(idText);
//       if (r.failed()) { report the database error, with a rollback; return; }
//       then refresh the list, page 0, "No Ticket Selected" (ok and notFound alike).
//   A failed delete has already been rolled back; the database keeps the failing
//   statement's error code and message for the report.
//
// Every value reaches SQL as a bound parameter: the search text, the IDs and all the
// ticket's columns. The searched column comes from the fixed table of search items.
//
// Read the outcome from the result, not from Database::error(): a list that succeeds
// leaves the database's error state untouched. On failure the database holds the
// failing statement's code and message, as App::DisplayDatabaseError expects.

#include "tickets/Ticket.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <span>
#include <vector>

namespace wc {

class Database;

enum class StoreOutcome {
    Ok,
    NotFound,       // no ticket has that ID (or the ID text is not an ID)
    Changed,        // the row is not as the caller read it: nothing written
    DatabaseError,  // the database failed; errorCode/errorMessage, also left on the Database
};

// What an operation of the store gives back: an outcome, a value when Ok, and the
// database's error code and message when it failed.
template <typename T>
struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Ok;
    T value{};
    int errorCode = 0;
    QString errorMessage;

    bool ok() const { return outcome == StoreOutcome::Ok; }
    bool notFound() const { return outcome == StoreOutcome::NotFound; }
    bool changed() const { return outcome == StoreOutcome::Changed; }
    bool failed() const { return outcome == StoreOutcome::DatabaseError; }
};
struct Done {};

// The items of the search-by pop-up (CustomerSearchBy), by index, and the column each
// searches.
struct SearchItem {
    const char* text;    // "Company Name", ...
    const char* column;  // Company, ...
};
namespace SearchItems {
std::span<const SearchItem> all();
} // namespace SearchItems

// The comparison of the hidden search-option pop-up (CustomerSearchOption), by index.
// All compare case-insensitively as SQLite's upper() folds; % and _ in the search text
// act as LIKE wildcards.
enum class SearchOption { Contains = 0, IsExactly = 1, BeginsWith = 2, EndsWith = 3 };
QStringList searchOptionTexts();  // "Contains", "Is Exactly", "Begins With", "Ends With"

// The rows of the ticket list: eight cells a row (ID text, first name, last name,
// company, received, due date, shipped date, description), held in one buffer so a
// list of 100,000 tickets costs a few allocations, not 800,000.
class TicketList {
public:
    static constexpr int kColumns = 8;

    TicketList() = default;
    TicketList(const TicketList& other);
    TicketList& operator=(const TicketList& other);
    TicketList(TicketList&&) noexcept = default;
    TicketList& operator=(TicketList&&) noexcept = default;
    // "ID", "First", "Last", "Company", "Received", "Due Date", "Shipped Date", "Description".
    static QStringList headings();

    int rowCount() const { return int(m_ids.size()); }
    // The cell's text; valid while the list lives and is not changed.
    QStringView cellView(int row, int column) const;
    QString cell(int row, int column) const { return cellView(row, column).toString(); }
    // The ticket's ID (cell 0 is its ticket ID text).
    qint64 id(int row) const { return m_ids[std::size_t(row)]; }

    // Bytes held by the list's buffers.
    std::size_t memoryBytes() const;

    // Building (used by the store and by tests).
    void clear();
    void reserve(int rows, qsizetype chars);
    void squeeze();
    void beginRow(qint64 id);
    void appendCell(QStringView text);
    void appendUtf8Cell(const char* bytes, int size);
    void appendIdText(qint64 id);
    qsizetype textSize() const { return qsizetype(m_size); }

private:
    char16_t* grow(std::size_t n);
    void endCell();

    void reallocate(std::size_t capacity);

    // Every cell's text, one after another. Allocated without initialising, so what is
    // reserved but never written costs no memory pages.
    std::unique_ptr<char16_t[]> m_text;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::vector<quint32> m_ends;    // end of each cell in m_text, row by row
    std::vector<qint64> m_ids;
};

class TicketStore {
public:
    explicit TicketStore(Database& db);

    // The tickets, in the database's order. With an empty text, or a searchItem outside
    // the search items (-1: none), every ticket; otherwise the tickets whose column of
    // that search item matches the text by the option.
    StoreResult<TicketList> listTickets(int searchItem, const QString& text,
                                        SearchOption option = SearchOption::Contains);

    // At most `limit` tickets of the unsearched list, those after the row ID
    // `afterRowId`, in the list's order; `lastRowId` gets the last one's row ID (for
    // the next page). The first screen at start-up, without reading the whole table.
    StoreResult<TicketList> listPage(qint64 afterRowId, int limit, qint64* lastRowId = nullptr);

    // The ticket with the ID that a ticket ID text ("00042") or ID label ("42") shows.
    StoreResult<Ticket> load(QStringView idText);
    StoreResult<Ticket> load(qint64 id);

    // insert(), update(), save(), updateShown() and insertShown() each run in a
    // transaction of their own (begun immediate, so they wait for another connection's
    // writing up to the busy timeout). Inside a transaction the caller has open they
    // are refused: a DatabaseError ("cannot start a transaction within a transaction"),
    // nothing written, and the caller's transaction left open as it was.
    //
    // The program writes tickets only through updateShown() and insertShown(), which
    // never write over what another program saved unseen. insert(), update() and
    // save() write blindly: tests and benchmarks use them to fill and change files.
    //
    // A new row from every column but ID; gives the ID the database assigned.
    StoreResult<qint64> insert(const Ticket& ticket);
    // Rewrites every column but ID of the row with that ID. NotFound, with nothing
    // written, when no row has it.
    StoreResult<Done> update(qint64 id, const Ticket& ticket);
    // For a window that shows a stored ticket and writes it back: rewrites the row
    // only while it still holds exactly `asShown` (every column, as load() reads
    // them), checked in the write's own transaction, so no other writer comes in
    // between. Otherwise nothing is written and the outcome is Changed, with the row as
    // it is stored now in value. Ok: value is the row as now stored (the next save's
    // `asShown`). NotFound, with nothing written, when no row has the ID.
    StoreResult<Ticket> updateShown(qint64 id, const Ticket& ticket, const Ticket& asShown);
    // insert(), giving the new row as stored (its ID included), read in the same
    // transaction.
    StoreResult<Ticket> insertShown(const Ticket& ticket);
    // insert() when ticket.ID is 0, otherwise update(ticket.ID); gives the ticket's ID.
    // For callers that know a ticket 0 cannot occur (tests and benchmarks); the record
    // view saves through updateShown() and insertShown().
    StoreResult<qint64> save(const Ticket& ticket);

    // Deletes the ticket and its orders with their line items, in one transaction that
    // is committed only when every statement succeeded and rolled back otherwise. It
    // begins immediate, so it waits for another connection's writing up to the busy
    // timeout, and is refused, like a save, inside a caller's transaction.
    // NotFound when the ID text is not an ID (nothing is sent) or no ticket row had it
    // (its orders, if any, are still deleted).
    StoreResult<Done> deleteTicket(QStringView idText);
    StoreResult<Done> deleteTicket(qint64 id);

    // The SELECT the list runs, with one '?' for the search text when it has one.
    static QString listStatement(int searchItem, bool withText, SearchOption option = SearchOption::Contains);

private:
    // Reads the rows of a list SELECT (ID first, then the seven texts, then, when
    // `lastRowId` is given, the row ID) into a list.
    StoreResult<TicketList> readList(const QString& sql, const QVariantList& params, qint64* lastRowId);

    // The writes without their transaction, which the caller holds.
    bool insertRow(const Ticket& ticket);
    bool updateRow(qint64 id, const Ticket& ticket);

    template <typename T>
    StoreResult<T> failure();
    // Rolls back an open transaction, keeping the failed statement's error.
    template <typename T>
    StoreResult<T> failAndRollBack();

    Database& m_db;
    // The size of the last list, so the next one is allocated in one go.
    int m_lastListRows = 0;
    qsizetype m_lastListChars = 0;
};

} // namespace wc
