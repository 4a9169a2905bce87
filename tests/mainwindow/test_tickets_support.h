#pragma once

// What the ticket window tests share: a fixture with the ticket store, a ticket with
// every column filled, and reading and writing the record view control by control
// (member by member, independently of the window's own column table).

#include "MainWindowFixture.h"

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

inline GridCells gridCells(const ListBox* grid, int columns)
{
    GridCells cells(columns);
    for (int r = 0; r < grid->listCount(); ++r)
        for (int c = 0; c < columns; ++c)
            cells.setCell(r, c, grid->cell(r, c));
    return cells;
}

inline void putGrid(ListBox* grid, const QString& gridText, int columns)
{
    const GridCells cells = GridText::read(gridText, columns);
    for (int r = 0; r < cells.rows(); ++r)
        for (int c = 0; c < columns; ++c)
            grid->setCell(r, c, cells.cell(r, c));
}

// The ticket the record view shows; ID from the general page's label (0 when none).
inline Ticket shownTicket(const MainWindow* w)
{
    Ticket t;
    t.FirstName = w->CustomerFirst->text();
    t.LastName = w->CustomerLast->text();
    t.Address = w->CustomerAddress->text();
    t.Email = w->CustomerEmail->text();
    t.Company = w->CustomerCompany->text();
    t.Phone = w->CustomerPhone->text();
    t.Fax = w->CustomerFax->text();
    t.City = w->CustomerCity->text();
    t.State = w->CustomerState->text();
    t.PostalCode = w->CustomerPostalCode->text();
    t.prioritymenu = w->prioritymenu->currentIndex();
    t.jobstatus = w->jobstatus->currentIndex();
    t.paymentstatus = w->paymentstatus->currentIndex();
    t.shipmentstatus = w->shipmentstatus->currentIndex();
    t.jobdescription = w->jobdescription->text();
    t.receiveddate = w->receiveddate->text();
    t.duedate = w->duedate->text();
    t.shippeddate = w->shippeddate->text();
    t.invoice = GridText::write(gridCells(w->invoicelist, 5));
    t.subtotal = w->subtotall->text();
    t.taxfield = w->taxfield->text();
    t.shippingcharges = w->shippingcharges->text();
    t.grandtotal = w->grandtotall->text();
    t.taxrate = w->taxratee->text();
    t.salestatus = w->salestatus->currentIndex();
    t.taxshipping = w->taxshipping->isChecked();
    t.suppliestotal = w->suppliestotal->text();
    t.supplieslist = GridText::write(gridCells(w->supplieslist, 4));
    t.vendorlist = GridText::write(gridCells(w->servicelist, 2));
    t.servicestotal = w->servicestotal->text();
    t.shippedvia = w->shippedvia->currentIndex();
    t.tracking = w->tracking->text();
    t.shipcost2 = w->shipcost2->text();
    t.shipcomments = w->shipcomments->text();
    t.itemID = w->itemID->text();
    t.paidby = w->paidby->currentIndex();
    t.ID = w->StatCustomerNumber->text().toLongLong();
    return t;
}

// Types a ticket into the record view as a user would leave it; the computed amounts
// go in last, so they stay as given.
inline void putTicket(MainWindow* w, const Ticket& t)
{
    w->CustomerFirst->setText(t.FirstName);
    w->CustomerLast->setText(t.LastName);
    w->CustomerAddress->setText(t.Address);
    w->CustomerEmail->setText(t.Email);
    w->CustomerCompany->setText(t.Company);
    w->CustomerPhone->setText(t.Phone);
    w->CustomerFax->setText(t.Fax);
    w->CustomerCity->setText(t.City);
    w->CustomerState->setText(t.State);
    w->CustomerPostalCode->setText(t.PostalCode);
    w->prioritymenu->setCurrentIndex(t.prioritymenu);
    w->jobstatus->setCurrentIndex(t.jobstatus);
    w->paymentstatus->setCurrentIndex(t.paymentstatus);
    w->shipmentstatus->setCurrentIndex(t.shipmentstatus);
    w->jobdescription->setText(t.jobdescription);
    w->receiveddate->setText(t.receiveddate);
    w->duedate->setText(t.duedate);
    w->shippeddate->setText(t.shippeddate);
    putGrid(w->invoicelist, t.invoice, 5);
    putGrid(w->supplieslist, t.supplieslist, 4);
    putGrid(w->servicelist, t.vendorlist, 2);
    w->subtotall->setText(t.subtotal);
    w->shippingcharges->setText(t.shippingcharges);
    w->taxratee->setText(t.taxrate);
    w->salestatus->setCurrentIndex(t.salestatus);
    w->taxshipping->setChecked(t.taxshipping);
    w->taxfield->setText(t.taxfield);
    w->grandtotall->setText(t.grandtotal);
    w->suppliestotal->setText(t.suppliestotal);
    w->servicestotal->setText(t.servicestotal);
    w->shippedvia->setCurrentIndex(t.shippedvia);
    w->tracking->setText(t.tracking);
    w->shipcost2->setText(t.shipcost2);
    w->shipcomments->setText(t.shipcomments);
    w->itemID->setText(t.itemID);
    w->paidby->setCurrentIndex(t.paidby);
}

// A ticket with every column filled with something distinct; its tax and grand total
// are the ones its subtotal, rate and shipping charges give.
inline Ticket fullTicket(const QString& tag = QStringLiteral("A"))
{
    Ticket t;
    t.FirstName = QStringLiteral("Ann ") + tag;
    t.LastName = QStringLiteral("O'Brien");
    t.Address = QStringLiteral("1 Main St\nSuite 2");
    t.Email = QStringLiteral("ann@example.org");
    t.Company = QStringLiteral("Acme \"Widgets\"; DROP TABLE Customers; -- ") + tag;
    t.Phone = QStringLiteral("(555) 123-4567");
    t.Fax = QStringLiteral("(555) 123-4568 ext 12");
    t.City = QStringLiteral("Z\u00fcrich");
    t.State = QStringLiteral("ZH");
    t.PostalCode = QStringLiteral("8001");
    t.prioritymenu = 1;
    t.jobstatus = 2;
    t.paymentstatus = 3;
    t.shipmentstatus = 2;
    t.jobdescription = QStringLiteral("500 flyers, 100% recycled_paper\nsecond line");
    t.receiveddate = QStringLiteral("1/2/26");
    t.duedate = QStringLiteral("1/9/26");
    t.shippeddate = QStringLiteral("next week");
    GridCells inv(GridKind::Invoice);
    inv.setCell(0, 0, QStringLiteral("Flyers ") + tag);
    inv.setCell(0, 1, QStringLiteral("60"));
    inv.setCell(0, 2, QStringLiteral("3"));
    inv.setCell(0, 3, QStringLiteral("19.99"));
    inv.setCell(0, 4, QStringLiteral("59.97"));
    inv.setCell(49, 0, QStringLiteral("last line"));
    t.invoice = GridText::write(inv);
    t.subtotal = QStringLiteral("59.97");
    t.taxfield = QStringLiteral("0.00"); // an exempt sale carries no tax
    t.shippingcharges = QStringLiteral("10.00");
    t.grandtotal = QStringLiteral("69.97");
    t.taxrate = QStringLiteral("5");
    t.salestatus = 2;
    t.taxshipping = true;
    t.suppliestotal = QStringLiteral("12.00");
    GridCells sup(GridKind::Supplies);
    sup.setCell(1, 0, QStringLiteral("Ink"));
    sup.setCell(1, 1, QStringLiteral("2"));
    sup.setCell(1, 2, QStringLiteral("6"));
    sup.setCell(1, 3, QStringLiteral("12.00"));
    t.supplieslist = GridText::write(sup);
    GridCells srv(GridKind::Services);
    srv.setCell(0, 0, QStringLiteral("Setup"));
    srv.setCell(0, 1, QStringLiteral("40.00"));
    t.vendorlist = GridText::write(srv);
    t.servicestotal = QStringLiteral("40.00");
    t.shippedvia = 6;
    t.tracking = QStringLiteral("1Z999");
    t.shipcost2 = QStringLiteral("about 9 dollars");
    t.shipcomments = QStringLiteral("Leave at the back door.\nFragile.");
    t.itemID = QStringLiteral("I-42");
    t.paidby = 5;
    return t;
}

class TicketWindowTest : public MainWindowDbTest {
protected:
    qint64 insertTicket(const Ticket& t)
    {
        TicketStore store(*db);
        const StoreResult<qint64> r = store.insert(t);
        EXPECT_TRUE(r.ok()) << r.errorMessage.toStdString();
        return r.value;
    }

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
        for (int r = 0; r < w->CustomersList->listCount(); ++r) {
            if (w->CustomersList->cell(r, 0) == TicketIdText::fromId(id))
                return r;
        }
        return -1;
    }

    void selectTicket(qint64 id)
    {
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << "ticket " << id << " not in the list";
        select(row);
    }

    QStringList listColumn(int column) const
    {
        QStringList out;
        for (int r = 0; r < w->CustomersList->listCount(); ++r)
            out << w->CustomersList->cell(r, column);
        out.sort();
        return out;
    }

    qint64 count(const char* table)
    {
        RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table));
        return rs.idxField(1).integerValue();
    }
};

} // namespace wc::test
