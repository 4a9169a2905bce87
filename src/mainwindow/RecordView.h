#pragma once

#include "tickets/GridText.h"
#include "tickets/Ticket.h"

#include <QFlags>
#include <QStringList>

class QWidget;

namespace wc {

class ListBox;
class MainWindow;

// The ticket shown in the main window's record view, read and written column by column
// through the ticket column table (TicketColumns): a column is added there and nowhere
// else. The main window's ticket methods use it, and through the main window's
// TicketOnScreen so do the other windows, the printed sheets and the e-mail. A
// RecordView is a light handle: make one where needed.
class RecordView {
public:
    // The parts of the record view a clear empties. Every column of the column table
    // falls in one part, found from the table itself: the ID column; the contact's ten
    // fields; the tax settings; the other columns by the page their control stands on.
    enum class Part {
        Id = 0x01,          // the ID label of the general page (the ID column's control)
        Contact = 0x02,     // the ten customer fields
        JobOrder = 0x04,    // the other texts and pop-ups of the general and shipping pages
        Lines = 0x08,       // the invoice, supplies and services pages: grids and amounts
        TaxSettings = 0x10, // tax rate, sale status, tax-shipping box: a new ticket keeps them
    };
    Q_DECLARE_FLAGS(Parts, Part)
    // What "Clear Contents" empties: the ID and the invoice, supplies and services
    // stay, so a save rewrites the same row.
    static constexpr Parts kClearContents = Parts(int(Part::Contact) | int(Part::JobOrder));
    // The whole record view as a clear leaves it: everything but the tax settings,
    // which carry over to the next ticket.
    static constexpr Parts kWholeTicket
        = Parts(int(Part::Id) | int(Part::Contact) | int(Part::JobOrder) | int(Part::Lines));

    // The record view's values in a form to compare, for "edited since?": every
    // column but the ID. A masked field holding only what its mask puts in counts as
    // empty.
    using Snapshot = QStringList;

    explicit RecordView(MainWindow& window);

    // The ticket as the record view shows it, saved or not: every column from its
    // control; ID is the loaded ticket's ID, 0 for a new ticket or none.
    Ticket ticket() const;
    // Shows every column of t in its control, in the table's order, so the totals block
    // is set as subtotal, tax, shipping charges, grand total, tax rate, sale status,
    // tax-shipping box (each change recomputes tax and grand total from the fields as
    // they then stand, which for a stored ticket gives its stored amounts). The two ID
    // labels and the record state are left to the caller.
    void showTicket(const Ticket& t);

    // The ten customer fields of the general page, in the contact's fixed order.
    CustomerContact contact() const;
    // Replaces the text of the ten customer fields; nothing else changes.
    void showContact(const CustomerContact& c);

    // Empties the columns of the parts given, in the table's order: texts and the ID
    // label to the empty text, pop-ups to item 0, check boxes off, grids to 50 empty
    // rows. Tax and grand total are not recomputed meanwhile, and nothing is saved.
    void clear(Parts parts);
    // The part a column belongs to.
    Part partOf(const TicketColumn& col) const;

    // The "edited?" state: snapshot() of now against the one taken by markClean()
    // (the main window's recordModified() and markRecordClean()).
    Snapshot snapshot() const;
    bool edited() const;
    void markClean();

    // The word the pop-up of that column shows ("None Selected", "Taxable", ...).
    QString popupWord(const char* column) const;

    // The grid's cells as the list box holds them (at most 50 rows).
    static GridCells gridCells(const ListBox* grid, const GridDef& def);
    // Fills the grid's 50 rows in one step; no cell change is raised, so no line total
    // is recomputed.
    static void fillGrid(ListBox* grid, const GridCells& cells);
    // The grid definition of a grid control, nullptr for another control.
    static const GridDef* gridOfControl(const char* control);

private:
    QWidget* control(const TicketColumn& col) const;
    MainWindow& m_window;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordView::Parts)

} // namespace wc
