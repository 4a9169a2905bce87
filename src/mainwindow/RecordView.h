#pragma once

#include "tickets/GridText.h"
#include "tickets/Ticket.h"

class QWidget;

namespace wc {

class ListBox;
class MainWindow;

// The ticket shown in the main window's record view, read and written column by column
// through the ticket column table (TicketColumns): a column is added there and nowhere
// else. Other windows, the printed sheets and the e-mail use this, never the main
// window's control pointers. A RecordView is a light handle: make one where needed.
class RecordView {
public:
    explicit RecordView(MainWindow& window);
    // The record view of the one main window (made on first use).
    static RecordView current();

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

} // namespace wc
