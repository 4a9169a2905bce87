#include "exchange/TicketSheets.h"

#include "platform/PageGraphics.h"
#include "tickets/PopupLists.h"
#include "tickets/Ticket.h"

namespace wc::TicketSheets {

namespace {

constexpr double kOval = 5;        // corner ovals of every box
constexpr double kDescriptionWrap = 500;

// The title in size 36 and the thick rule under it, then the size and pen of the
// rest of the sheet.
void title(PageGraphics& g, const QString& text, double baseline, double ruleY)
{
    g.setTextSize(36);
    g.drawString(text, 15, baseline);
    g.setPenWidth(3);
    g.drawLine(15, ruleY, 559, ruleY);
    g.setTextSize(12);
    g.setPenWidth(1);
}

void box(PageGraphics& g, double x, double y, double w, double h) { g.drawRoundRect(x, y, w, h, kOval, kOval); }

void text(PageGraphics& g, const QString& s, double x, double y) { g.drawString(s, x, y, 0); }

// The e-mail and address column that both sheets carry at x 280.
void contactColumn(PageGraphics& g, const Ticket& t)
{
    text(g, QStringLiteral("Email: ") + t.Email, 280, 170);
    text(g, QStringLiteral("Address: ") + t.Address, 280, 190);
    text(g, QStringLiteral("City: ") + t.City, 280, 210);
    text(g, QStringLiteral("State: ") + t.State, 280, 230);
    text(g, QStringLiteral("Zip Code: ") + t.PostalCode, 280, 250);
}

void descriptionBox(PageGraphics& g, const Ticket& t)
{
    box(g, 15, 300, 541, 200);
    text(g, QStringLiteral("Description: "), 30, 320);
    g.drawString(t.jobdescription, 30, 350, kDescriptionWrap);
}

void datesBox(PageGraphics& g, const Ticket& t)
{
    box(g, 15, 525, 541, 50);
    text(g, QStringLiteral("Date Received: ") + t.receiveddate, 30, 555);
    text(g, QStringLiteral("Due Date: ") + t.duedate, 230, 555);
    text(g, QStringLiteral("Ship Date: ") + t.shippeddate, 430, 555);
}

} // namespace

QString shownWord(const char* column, int index)
{
    return PopupLists::word(column, index);
}

void drawJobOrder(PageGraphics& g, const Ticket& t)
{
    title(g, QStringLiteral("Job Order"), 80, 100);

    box(g, 15, 140, 541, 135);
    text(g, QStringLiteral("Customer: ") + t.Company, 30, 170);
    text(g, QStringLiteral("First name: ") + t.FirstName, 30, 190);
    text(g, QStringLiteral("Last name: ") + t.LastName, 30, 210);
    text(g, QStringLiteral("Phone: ") + t.Phone, 30, 230);
    text(g, QStringLiteral("Fax: ") + t.Fax, 30, 250);
    contactColumn(g, t);

    descriptionBox(g, t);
    g.drawLine(15, 465, 555, 465);
    text(g, QStringLiteral("Item ID: ") + t.itemID, 30, 485);

    datesBox(g, t);

    box(g, 15, 600, 541, 120);
    text(g, QStringLiteral("Priority: ") + shownWord("prioritymenu", t.prioritymenu), 30, 630);
    text(g, QStringLiteral("Job Status: ") + shownWord("jobstatus", t.jobstatus), 30, 660);
    text(g,
         QStringLiteral("Shipment Status: ") + shownWord("shipmentstatus", t.shipmentstatus) + QStringLiteral(" by ")
             + shownWord("shippedvia", t.shippedvia) + QStringLiteral("  (") + t.tracking + QStringLiteral(")"),
         30, 690);
    text(g, QStringLiteral("Payment Status: ") + shownWord("paymentstatus", t.paymentstatus), 275, 630);
    text(g, QStringLiteral("Paid by: ") + shownWord("paidby", t.paidby), 275, 650);
}

void drawInvoice(PageGraphics& g, const Ticket& t)
{
    title(g, QStringLiteral("Invoice"), 50, 60);

    box(g, 15, 85, 245, 90);
    text(g, QStringLiteral("Bill to:"), 30, 105);
    text(g, t.Company, 30, 125);
    text(g, t.Address, 30, 145);
    text(g, t.City + QStringLiteral(", ") + t.State + QStringLiteral("  ") + t.PostalCode, 30, 165);
    contactColumn(g, t);

    descriptionBox(g, t);
    datesBox(g, t);

    box(g, 15, 600, 541, 80);
    text(g, QStringLiteral("Priority: ") + shownWord("prioritymenu", t.prioritymenu), 30, 630);
    text(g, QStringLiteral("Job Status: ") + shownWord("jobstatus", t.jobstatus), 30, 660);
    text(g, QStringLiteral("Payment Status: ") + shownWord("paymentstatus", t.paymentstatus), 275, 630);
    text(g, QStringLiteral("Shipment Status: ") + shownWord("shipmentstatus", t.shipmentstatus), 275, 660);
}

} // namespace wc::TicketSheets
