#pragma once

#include "tickets/Ticket.h"

#include <QList>

#include <optional>

namespace wc {

// The address book as one window holds it: the customers the file held when the
// window last read or wrote it (the base), and what was done to them here since
// (customers added, changed or deleted). The rows are the base with these changes.
//
// When another copy of the program wrote the file in the meantime, rebase() carries
// the changes made here over to the file as it is now ("theirs"), row by row, so
// that neither side loses a customer:
// - a customer that they added or changed is kept, in their order;
// - a customer deleted here is dropped from their rows when they still hold it as it
//   was read here; a customer they deleted is dropped here unless it was changed here;
// - a customer changed here takes the place of their row when they still hold it as
//   it was read here; when they changed or deleted it, the version changed here is
//   kept besides theirs;
// - customers added here follow their rows, in the order they were added here.
// A customer of the base and one of theirs are the same when all ten fields are
// equal; repeated customers are paired in order (the first with the first, ...). A
// customer added (or changed) here that equals one they added is taken once.
class CustomerChanges {
public:
    CustomerChanges() = default;
    explicit CustomerChanges(QList<CustomerContact> base) { reset(std::move(base)); }

    // The file's customers as read or written now: no changes.
    void reset(QList<CustomerContact> base);
    // The file is gone: the base is empty and every row stays, as one added here, so
    // the next save writes them all.
    void dropBase();

    // Changes made here.
    void append(const CustomerContact& customer);
    void remove(int row);
    void replace(int row, const CustomerContact& customer);

    int count() const { return int(m_rows.size()); }
    CustomerContact at(int row) const;
    // The base with the changes made here, row 0 first.
    QList<CustomerContact> rows() const;
    const QList<CustomerContact>& base() const { return m_base; }
    // True when the rows are not exactly the base.
    bool hasChanges() const;

    // Takes `theirs` (the file as it is now) as the new base and carries the changes
    // made here over to it (see above). Returns the rows after that, which rows()
    // gives from then on; hasChanges() is then true when they differ from theirs.
    // `follow`, when given, gets for each row before its row after, -1 when gone.
    QList<CustomerContact> rebase(const QList<CustomerContact>& theirs, QList<int>* follow = nullptr);

private:
    struct Row {
        int origin = -1;                        // its row in the base; -1: added here
        std::optional<CustomerContact> changed; // its value when added or changed here
    };
    QList<CustomerContact> m_base;
    QList<Row> m_rows;
};

} // namespace wc
