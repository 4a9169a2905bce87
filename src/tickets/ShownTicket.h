#pragma once

// The ticket the record view shows, as far as saving it goes: the row as the file held
// it when it was shown (loaded, or last saved), and how a save writes the edits.
//   - A shown row is rewritten, whatever its ID (a file another tool wrote may hold a
//     ticket 0), but only while the file still holds it as it was shown. When another
//     program saved it meanwhile, `saveOverStored(id)` is asked: true writes the edits
//     over the stored row (asked again when it changes again while the question is
//     open); false writes nothing and the stored row is the one shown from then on.
//   - Nothing shown (no ticket, or a new one): the edits become a new row.
//   - A shown row that another program deleted is not written back (NotFound); the
//     window asks, and saveAsNew() stores the edits as a new row.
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
        NotFound,   // the shown row is gone: nothing written, nothing changes here
        Failed,     // the database failed (its error kept there): nothing changes here
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        Ticket row;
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
    Result save(TicketStore& store, const Ticket& edits, const std::function<bool(qint64 id)>& saveOverStored);
    // Writes `edits` as a new row (the shown one is gone: another program deleted it).
    // The showing stays: it is the same ticket on screen, under its new ID.
    Result saveAsNew(TicketStore& store, const Ticket& edits);

private:
    bool m_shown = false;
    Ticket m_row;
    quint64 m_showing = 0;
};

} // namespace wc
