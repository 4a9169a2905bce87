#pragma once

// The ticket the record view shows, as far as saving it goes: the row as the file held
// it when it was shown (loaded, or last saved), and how a save writes the edits.
//   - A shown row is rewritten, whatever its ID (a file another tool wrote may hold a
//     ticket 0), but only while the file still holds it as it was shown. When another
//     program saved it meanwhile, `saveOverStored(id)` is asked: true writes the edits
//     over the stored row (asked again when it changes again while the question is
//     open); false writes nothing and the stored row is the one shown from then on.
//   - Nothing shown (no ticket, or a new one): the edits become a new row.
//   - A shown row that another program deleted is not written back. `whenDeleted(id)`
//     is asked: SaveAsNew writes the edits as a new row (the same showing, under its
//     new ID), Discard writes nothing and shows nothing from then on, Stay writes
//     nothing and changes nothing. Without `whenDeleted` the save ends NotFound.
// Plain code over TicketStore; the window keeps the question's dialog, the labels and
// the list.
//
//   ShownTicket shown;
//   shown.show(store.load(id).value);        // a ticket loaded into the record view
//   auto s = shown.save(store, edits, ask);  // Save, or a way out of the ticket
//   shown.forget();                          // no ticket, or a new one

#include "tickets/Ticket.h"

#include <functional>

namespace wc {

class TicketStore;

class ShownTicket {
public:
    enum class Outcome {
        Saved,      // written; row: as now stored (and shown from now on)
        KeptStored, // the user kept what another program stored: nothing written; row:
                    // the stored one (shown from now on)
        Discarded,  // the shown row is gone and the user dropped the edits: nothing
                    // written, nothing shown from now on
        Stayed,     // the shown row is gone and the user stays with the edits: nothing
                    // written, nothing changes here
        NotFound,   // the shown row is gone (no one asked): nothing written, nothing
                    // changes here
        Failed,     // the database failed (its error kept there): nothing changes here
    };
    // What becomes of edits whose shown row another program deleted.
    enum class WhenDeleted { SaveAsNew, Discard, Stay };
    struct Result {
        Outcome outcome = Outcome::Failed;
        Ticket row;
        // The ID of the shown row another program deleted (Saved as a new row, or
        // Discarded); 0 otherwise.
        qint64 gone = 0;
    };

    // The record view shows this row as the file holds it: the next save rewrites it.
    void show(const Ticket& row);
    // The record view shows no stored row (none, or a new ticket): the next save
    // inserts. Every forget() begins another showing (a load forgets first).
    void forget();
    bool shown() const { return m_shown; }
    // The shown row's ticket ID; 0 when nothing is shown.
    qint64 id() const { return m_shown ? m_row.ID : 0; }
    // The row as shown (meaningful while shown()).
    const Ticket& row() const { return m_row; }
    // Which showing of a ticket this is: a new number with each forget(), the same while
    // the ticket shown is saved (a new ticket keeps it when it gets its ID).
    quint64 showing() const { return m_showing; }

    // Writes `edits` (every column but ID) as described above.
    Result save(TicketStore& store, const Ticket& edits, const std::function<bool(qint64 id)>& saveOverStored,
                const std::function<WhenDeleted(qint64 id)>& whenDeleted = nullptr);

private:
    bool m_shown = false;
    Ticket m_row;
    quint64 m_showing = 0;
};

} // namespace wc
