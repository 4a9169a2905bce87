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
                                      const std::function<bool(qint64 id)>& saveOverStored)
{
    StoreResult<Ticket> r;
    if (m_shown) {
        const qint64 id = m_row.ID;
        r = store.updateShown(id, edits, m_row);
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
    if (r.notFound())
        return {Outcome::NotFound, Ticket()};
    if (r.failed())
        return {Outcome::Failed, Ticket()};
    // The next save writes over the row as it was just written.
    show(r.value);
    return {Outcome::Saved, r.value};
}

ShownTicket::Result ShownTicket::saveAsNew(TicketStore& store, const Ticket& edits)
{
    const StoreResult<Ticket> r = store.insertShown(edits);
    if (r.failed())
        return {Outcome::Failed, Ticket()};
    show(r.value);
    return {Outcome::Saved, r.value};
}

} // namespace wc
