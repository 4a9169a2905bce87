/*
 * Helpers shared by the ticket window tests, which move a ticket between a MainWindow's controls
 * and a Ticket value. gridCells and putGrid convert between a ListBox and grid text through
 * GridCells and GridText. shownTicket and putTicket use those for the three grids and copy every
 * other control directly, each found by object name through ctl. TicketWindowTest builds on
 * MainWindowDbTest: it reads and writes tickets through TicketStore on db, and finds rows in the
 * window's CustomersList through w. Tests call openWindow before any helper that reads the list.
 */
#pragma once

// What the ticket window tests share: a fixture with the ticket store, a ticket with
// every column filled, and reading and writing the record view control by control
// (member by member, independently of the window's own column table).

#include "MainWindowFixture.h"
#include "SampleTicket.h"

#include "platform/MaskedEdit.h"
#include "platform/TextArea.h"
#include "tickets/GridText.h"
#include "tickets/Ticket.h"
#include "tickets/TicketStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace wc::test {

// Reads listCount() rows, each `columns` cells wide, into a GridCells built for that many columns.
// GridText::write then turns it into the same text the store keeps. The column count must match
// the grid: shownTicket passes 5 for the invoice, 4 for supplies and 2 for services.
inline GridCells gridCells(const ListBox* grid, int columns)
{
    GridCells cells(columns);
    for (int r = 0; r < grid->listCount(); ++r)
        for (int c = 0; c < columns; ++c)
            cells.setCell(r, c, grid->cell(r, c));
    return cells;
}

// Parses the grid text with the same column count and writes each parsed cell into the list. Only
// rows that GridText::read returns are written, so any list rows past cells.rows() keep what they
// held.
inline void putGrid(ListBox* grid, const QString& gridText, int columns)
{
    const GridCells cells = GridText::read(gridText, columns);
    for (int r = 0; r < cells.rows(); ++r)
        for (int c = 0; c < columns; ++c)
            grid->setCell(r, c, cells.cell(r, c));
}

// Clicks the cell, as a user does, and types the text over what it holds.
inline void typeIntoCell(ListBox* grid, int row, int column, const QString& text)
{
    // Scrolling first makes visualRect lie inside the viewport, so the click lands on the cell
    // even when its row is off screen.
    const QModelIndex at = grid->model()->index(row, column);
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(at).center());
    // ASSERT_NE returns only from this helper. A test that goes on after a failure here types
    // nowhere, but its own checks still run.
    auto* editor = qobject_cast<QLineEdit*>(grid->cellEditor());
    ASSERT_NE(editor, nullptr) << "no editor on " << row << "," << column;
    // Selecting all makes the typed keys replace the cell's old text instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

// The ticket the record view shows; ID from the general page's label (0 when none).
inline Ticket shownTicket(const MainWindow* w)
{
    // Each control is read by object name into the Ticket member of the same meaning. Combo boxes
    // give their index, not their text, and each grid is turned into grid text with its own column
    // count.
    Ticket t;
    t.FirstName = ctl<QLineEdit>(w, "CustomerFirst")->text();
    t.LastName = ctl<QLineEdit>(w, "CustomerLast")->text();
    t.Address = ctl<QLineEdit>(w, "CustomerAddress")->text();
    t.Email = ctl<QLineEdit>(w, "CustomerEmail")->text();
    t.Company = ctl<QLineEdit>(w, "CustomerCompany")->text();
    t.Phone = ctl<MaskedEdit>(w, "CustomerPhone")->text();
    t.Fax = ctl<MaskedEdit>(w, "CustomerFax")->text();
    t.City = ctl<QLineEdit>(w, "CustomerCity")->text();
    t.State = ctl<QLineEdit>(w, "CustomerState")->text();
    t.PostalCode = ctl<QLineEdit>(w, "CustomerPostalCode")->text();
    t.prioritymenu = ctl<QComboBox>(w, "prioritymenu")->currentIndex();
    t.jobstatus = ctl<QComboBox>(w, "jobstatus")->currentIndex();
    t.paymentstatus = ctl<QComboBox>(w, "paymentstatus")->currentIndex();
    t.shipmentstatus = ctl<QComboBox>(w, "shipmentstatus")->currentIndex();
    t.jobdescription = ctl<TextArea>(w, "jobdescription")->text();
    t.receiveddate = ctl<QLineEdit>(w, "receiveddate")->text();
    t.duedate = ctl<QLineEdit>(w, "duedate")->text();
    t.shippeddate = ctl<QLineEdit>(w, "shippeddate")->text();
    t.invoice = GridText::write(gridCells(ctl<ListBox>(w, "invoicelist"), 5));
    t.subtotal = ctl<QLineEdit>(w, "subtotall")->text();
    t.taxfield = ctl<QLineEdit>(w, "taxfield")->text();
    t.shippingcharges = ctl<QLineEdit>(w, "shippingcharges")->text();
    t.grandtotal = ctl<QLineEdit>(w, "grandtotall")->text();
    t.taxrate = ctl<QLineEdit>(w, "taxratee")->text();
    t.salestatus = ctl<QComboBox>(w, "salestatus")->currentIndex();
    t.taxshipping = ctl<QCheckBox>(w, "taxshipping")->isChecked();
    t.suppliestotal = ctl<QLineEdit>(w, "suppliestotal")->text();
    t.supplieslist = GridText::write(gridCells(ctl<ListBox>(w, "supplieslist"), 4));
    // The services grid "servicelist" is stored in the vendorlist member.
    t.vendorlist = GridText::write(gridCells(ctl<ListBox>(w, "servicelist"), 2));
    t.servicestotal = ctl<QLineEdit>(w, "servicestotal")->text();
    t.shippedvia = ctl<QComboBox>(w, "shippedvia")->currentIndex();
    t.tracking = ctl<QLineEdit>(w, "tracking")->text();
    t.shipcost2 = ctl<QLineEdit>(w, "shipcost2")->text();
    t.shipcomments = ctl<TextArea>(w, "shipcomments")->text();
    t.itemID = ctl<QLineEdit>(w, "itemID")->text();
    t.paidby = ctl<QComboBox>(w, "paidby")->currentIndex();
    // toLongLong gives 0 for an empty label or for text that is not a number, such as the "n/a"
    // shown before anything is loaded.
    t.ID = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    return t;
}

// Types a ticket into the record view as a user would leave it; the computed amounts
// go in last, so they stay as given.
inline void putTicket(MainWindow* w, const Ticket& t)
{
    // Writes the same members as shownTicket, in the same control names. ID is not written, so the
    // number labels keep whatever the window last loaded.
    ctl<QLineEdit>(w, "CustomerFirst")->setText(t.FirstName);
    ctl<QLineEdit>(w, "CustomerLast")->setText(t.LastName);
    ctl<QLineEdit>(w, "CustomerAddress")->setText(t.Address);
    ctl<QLineEdit>(w, "CustomerEmail")->setText(t.Email);
    ctl<QLineEdit>(w, "CustomerCompany")->setText(t.Company);
    ctl<MaskedEdit>(w, "CustomerPhone")->setText(t.Phone);
    ctl<MaskedEdit>(w, "CustomerFax")->setText(t.Fax);
    ctl<QLineEdit>(w, "CustomerCity")->setText(t.City);
    ctl<QLineEdit>(w, "CustomerState")->setText(t.State);
    ctl<QLineEdit>(w, "CustomerPostalCode")->setText(t.PostalCode);
    ctl<QComboBox>(w, "prioritymenu")->setCurrentIndex(t.prioritymenu);
    ctl<QComboBox>(w, "jobstatus")->setCurrentIndex(t.jobstatus);
    ctl<QComboBox>(w, "paymentstatus")->setCurrentIndex(t.paymentstatus);
    ctl<QComboBox>(w, "shipmentstatus")->setCurrentIndex(t.shipmentstatus);
    ctl<TextArea>(w, "jobdescription")->setText(t.jobdescription);
    ctl<QLineEdit>(w, "receiveddate")->setText(t.receiveddate);
    ctl<QLineEdit>(w, "duedate")->setText(t.duedate);
    ctl<QLineEdit>(w, "shippeddate")->setText(t.shippeddate);
    // The grids are filled before any amount field, so no later grid change can touch an amount
    // written below.
    putGrid(ctl<ListBox>(w, "invoicelist"), t.invoice, 5);
    putGrid(ctl<ListBox>(w, "supplieslist"), t.supplieslist, 4);
    putGrid(ctl<ListBox>(w, "servicelist"), t.vendorlist, 2);
    ctl<QLineEdit>(w, "subtotall")->setText(t.subtotal);
    ctl<QLineEdit>(w, "shippingcharges")->setText(t.shippingcharges);
    ctl<QLineEdit>(w, "taxratee")->setText(t.taxrate);
    ctl<QComboBox>(w, "salestatus")->setCurrentIndex(t.salestatus);
    ctl<QCheckBox>(w, "taxshipping")->setChecked(t.taxshipping);
    // The tax and grand total follow subtotal, shipping charges, rate, sale status and the
    // tax-shipping box. If any of those changed after them, the given amounts could be replaced.
    ctl<QLineEdit>(w, "taxfield")->setText(t.taxfield);
    ctl<QLineEdit>(w, "grandtotall")->setText(t.grandtotal);
    ctl<QLineEdit>(w, "suppliestotal")->setText(t.suppliestotal);
    ctl<QLineEdit>(w, "servicestotal")->setText(t.servicestotal);
    ctl<QComboBox>(w, "shippedvia")->setCurrentIndex(t.shippedvia);
    ctl<QLineEdit>(w, "tracking")->setText(t.tracking);
    ctl<QLineEdit>(w, "shipcost2")->setText(t.shipcost2);
    ctl<TextArea>(w, "shipcomments")->setText(t.shipcomments);
    ctl<QLineEdit>(w, "itemID")->setText(t.itemID);
    ctl<QComboBox>(w, "paidby")->setCurrentIndex(t.paidby);
}

// Fixture for the ticket window tests. Its helpers reach the database through db and the window
// through w, both of which MainWindowDbTest provides.
class TicketWindowTest : public MainWindowDbTest {
protected:
    // Inserts through a TicketStore on the fixture's database. EXPECT_TRUE lets the test go on
    // after a failure, and the result's value is returned even then.
    qint64 insertTicket(const Ticket& t)
    {
        TicketStore store(*db);
        const StoreResult<qint64> r = store.insert(t);
        EXPECT_TRUE(r.ok()) << r.errorMessage.toStdString();
        return r.value;
    }

    // Reads the row back through TicketStore, so a test can compare it with a Ticket as a whole. A
    // failed load is reported with the ID, and the result's value is still returned.
    Ticket storedTicket(qint64 id)
    {
        TicketStore store(*db);
        const StoreResult<Ticket> r = store.load(id);
        EXPECT_TRUE(r.ok()) << "ticket " << id;
        return r.value;
    }

    // The list row that shows the ticket, -1 when none.
    int rowOf(qint64 id) const
    {
        // Column 0 holds the ID in the list's own text form, which TicketIdText::fromId produces.
        // ID 7, for example, shows as "00007", so comparing with the plain number would never
        // match.
        for (int r = 0; r < ctl<ListBox>(w, "CustomersList")->listCount(); ++r) {
            if (ctl<ListBox>(w, "CustomersList")->cell(r, 0) == TicketIdText::fromId(id))
                return r;
        }
        return -1;
    }

    // Types the text over what the field holds, as the user does.
    void type(const char* field, const QString& text)
    {
        // Focus is set before typing so the field takes the keys as it would from a user.
        // selectAll makes keyClicks replace the old text rather than add to it.
        auto* e = ctl<QLineEdit>(w, field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    void selectTicket(qint64 id)
    {
        // ASSERT_GE returns from this helper when the ID is not listed, so select is never called
        // with -1.
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << "ticket " << id << " not in the list";
        select(row);
    }

    // The column is sorted, so tests can compare it with a fixed list whatever order the window
    // shows rows in.
    QStringList listColumn(int column) const
    {
        QStringList out;
        for (int r = 0; r < ctl<ListBox>(w, "CustomersList")->listCount(); ++r)
            out << ctl<ListBox>(w, "CustomersList")->cell(r, column);
        out.sort();
        return out;
    }

    // count(*) is the single column of the result, read with idxField(1).
    qint64 count(const char* table)
    {
        RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table));
        return rs.idxField(1).integerValue();
    }
};

} // namespace wc::test
