/*
 * Builds one fully filled Ticket for tests that store, show or print tickets and compare what
 * comes back. The three grid columns are filled through GridCells and turned into their stored
 * tab-separated text by GridText::write, the same code the program reads them back with. Each call
 * returns a new Ticket, and only `tag` changes between calls.
 */
#include "SampleTicket.h"

#include "tickets/GridText.h"

namespace wc::test {

// A ticket with every column filled with something distinct; its tax and grand total
// are the ones its subtotal, rate and shipping charges give.
Ticket sampleTicket(const QString& tag)
{
    Ticket t;
    t.FirstName = QStringLiteral("Ann ") + tag;
    t.LastName = QStringLiteral("O'Brien");
    t.Address = QStringLiteral("1 Main St\nSuite 2");
    t.Email = QStringLiteral("ann@example.org");
    // Quotes, a semicolon and SQL keywords must come back from storage unchanged; the tag keeps
    // two samples' companies apart.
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
    // Quantity 3 at 19.99 gives the 59.97 line total, which is also the subtotal; 59.97 plus 0.00
    // tax plus 10.00 shipping gives the 69.97 grand total.
    inv.setCell(0, 3, QStringLiteral("19.99"));
    inv.setCell(0, 4, QStringLiteral("59.97"));
    // Row 49 is the last of the 50 grid rows, so the far end of the stored text is exercised too.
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
    // Supplies start at row 1, leaving row 0 empty; quantity 2 at 6 gives the 12.00 line and the
    // supplies total.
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

} // namespace wc::test
