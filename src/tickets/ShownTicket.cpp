/*
 * Carries out saving for the record view's current ticket. show() and forget() set the stored row
 * that a save compares against, and save() updates or inserts based on it. It repeats the conflict
 * question while the stored row keeps changing, and handles a deleted row through the caller's
 * callback.
 */
#include "tickets/ShownTicket.h"

#include "tickets/TicketStore.h"

namespace wc {

void ShownTicket::show(const Ticket& row)
{
    m_shown = true;
    m_row = row;
}

void ShownTicket::forget()
{
    m_shown = false;
    m_row = Ticket();
    ++m_showing;
}

ShownTicket::Result ShownTicket::save(TicketStore& store, const Ticket& edits,
                                      const std::function<bool(qint64 id)>& saveOverStored,
                                      const std::function<WhenDeleted(qint64 id)>& whenDeleted)
{
    StoreResult<Ticket> r;
    if (m_shown) {
        const qint64 id = m_row.ID;
        r = store.updateShown(id, edits, m_row);
        // Each pass rewrites against the row just found stored, so a further change by another
        // program raises the question again instead of being overwritten unseen.
        while (r.changed()) {
            if (!saveOverStored(id)) {
                show(r.value);
                return {Outcome::KeptStored, r.value};
            }
            r = store.updateShown(id, edits, r.value);
        }
    } else {
        r = store.insertShown(edits);
    }
    qint64 gone = 0;
    if (r.notFound()) {
        if (!whenDeleted)
            return {Outcome::NotFound, Ticket()};
        gone = m_row.ID;
        switch (whenDeleted(gone)) {
        case WhenDeleted::SaveAsNew:
            // The same showing: the ticket on screen, under its new ID.
            r = store.insertShown(edits);
            break;
        case WhenDeleted::Discard:
            // Discard goes through forget(), so showing() advances; SaveAsNew keeps the same
            // showing.
            forget();
            return {Outcome::Discarded, Ticket(), gone};
        case WhenDeleted::Stay:
            return {Outcome::Stayed, Ticket()};
        }
    }
    if (r.failed())
        return {Outcome::Failed, Ticket()};
    // The next save writes over the row as it was just written.
    show(r.value);
    return {Outcome::Saved, r.value, gone};
}

} // namespace wc
