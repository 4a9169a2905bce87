// The "Job Order" and "Invoice" sheets drawn on recording page graphics: every text,
// line and box at its place, with its size and pen, in drawing order.
#include "exchange/TicketSheets.h"

#include "platform/PageGraphics.h"
#include "tickets/Ticket.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wc;
using Kind = RecordingPageGraphics::Kind;
using Op = RecordingPageGraphics::Op;

namespace {

Ticket fullTicket()
{
    Ticket t;
    t.Company = QStringLiteral("Acme Co.");
    t.FirstName = QStringLiteral("Ann");
    t.LastName = QStringLiteral("Lee");
    t.Phone = QStringLiteral("(555) 123-4567");
    t.Fax = QStringLiteral("(555) 765-4321");
    t.Email = QStringLiteral("ann@example.com");
    t.Address = QStringLiteral("1 Main St");
    t.City = QStringLiteral("Springfield");
    t.State = QStringLiteral("IL");
    t.PostalCode = QStringLiteral("62701");
    t.jobdescription = QStringLiteral("Business cards");
    t.itemID = QStringLiteral("BC-100");
    t.receiveddate = QStringLiteral("1/2/24");
    t.duedate = QStringLiteral("1/9/24");
    t.shippeddate = QStringLiteral("1/10/24");
    t.prioritymenu = 1;
    t.jobstatus = 2;
    t.paymentstatus = 3;
    t.shipmentstatus = 1;
    t.shippedvia = 4;
    t.paidby = 5;
    t.tracking = QStringLiteral("1Z999");
    // Not on either sheet.
    t.ID = 4242;
    t.shipcost2 = QStringLiteral("77.77");
    t.shipcomments = QStringLiteral("comment not printed");
    t.invoice = QStringLiteral("\tInvoice line\t1\t2\t3\t4\t");
    t.subtotal = QStringLiteral("111.11");
    t.taxfield = QStringLiteral("5.55");
    t.shippingcharges = QStringLiteral("6.66");
    t.grandtotal = QStringLiteral("123.32");
    t.taxrate = QStringLiteral("5");
    t.suppliestotal = QStringLiteral("8.88");
    t.servicestotal = QStringLiteral("9.99");
    return t;
}

// One expected drawing step: a text (with its size and wrap width), a line (with its
// pen) or a box (with its pen).
struct Step {
    Kind kind;
    QString text;
    double x, y, w = 0, h = 0;
    double size = 12;   // texts
    double pen = 1;     // lines and boxes
};

Step text(const QString& s, double x, double y, double wrap = 0, double size = 12)
{
    return {Kind::Text, s, x, y, wrap, 0, size, 0};
}
Step line(double x1, double y1, double x2, double y2, double pen = 1) { return {Kind::Line, {}, x1, y1, x2, y2, 0, pen}; }
Step box(double x, double y, double w, double h) { return {Kind::RoundRect, {}, x, y, w, h, 0, 1}; }

void expectSteps(const RecordingPageGraphics& g, const std::vector<Step>& steps)
{
    const auto& ops = g.ops();
    ASSERT_EQ(ops.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const Op& op = ops[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " " << s.text.toStdString());
        ASSERT_EQ(op.kind, s.kind);
        EXPECT_EQ(op.page, 0);
        EXPECT_EQ(op.x, s.x);
        EXPECT_EQ(op.y, s.y);
        EXPECT_EQ(op.w, s.w);
        switch (s.kind) {
        case Kind::Text:
            EXPECT_EQ(op.text, s.text);
            EXPECT_EQ(op.size, s.size);
            EXPECT_EQ(op.font, QStringLiteral("Helvetica")) << "no font is chosen";
            EXPECT_FALSE(op.bold);
            break;
        case Kind::Line:
            EXPECT_EQ(op.h, s.h);
            EXPECT_EQ(op.penWidth, s.pen);
            break;
        case Kind::RoundRect:
            EXPECT_EQ(op.h, s.h);
            EXPECT_EQ(op.arcWidth, 5);
            EXPECT_EQ(op.arcHeight, 5);
            EXPECT_EQ(op.penWidth, s.pen);
            break;
        case Kind::NewPage:
            break;
        }
    }
}

std::vector<Step> jobOrderSteps(const Ticket& t, const QString& priority, const QString& job,
                                const QString& shipment, const QString& via, const QString& payment,
                                const QString& paidBy)
{
    return {
        text("Job Order", 15, 80, 0, 36),
        line(15, 100, 559, 100, 3),
        box(15, 140, 541, 135),
        text("Customer: " + t.Company, 30, 170),
        text("First name: " + t.FirstName, 30, 190),
        text("Last name: " + t.LastName, 30, 210),
        text("Phone: " + t.Phone, 30, 230),
        text("Fax: " + t.Fax, 30, 250),
        text("Email: " + t.Email, 280, 170),
        text("Address: " + t.Address, 280, 190),
        text("City: " + t.City, 280, 210),
        text("State: " + t.State, 280, 230),
        text("Zip Code: " + t.PostalCode, 280, 250),
        box(15, 300, 541, 200),
        text("Description: ", 30, 320),
        text(t.jobdescription, 30, 350, 500),
        line(15, 465, 555, 465),
        text("Item ID: " + t.itemID, 30, 485),
        box(15, 525, 541, 50),
        text("Date Received: " + t.receiveddate, 30, 555),
        text("Due Date: " + t.duedate, 230, 555),
        text("Ship Date: " + t.shippeddate, 430, 555),
        box(15, 600, 541, 120),
        text("Priority: " + priority, 30, 630),
        text("Job Status: " + job, 30, 660),
        text("Shipment Status: " + shipment + " by " + via + "  (" + t.tracking + ")", 30, 690),
        text("Payment Status: " + payment, 275, 630),
        text("Paid by: " + paidBy, 275, 650),
    };
}

std::vector<Step> invoiceSteps(const Ticket& t, const QString& priority, const QString& job,
                               const QString& payment, const QString& shipment)
{
    return {
        text("Invoice", 15, 50, 0, 36),
        line(15, 60, 559, 60, 3),
        box(15, 85, 245, 90),
        text("Bill to:", 30, 105),
        text(t.Company, 30, 125),
        text(t.Address, 30, 145),
        text(t.City + ", " + t.State + "  " + t.PostalCode, 30, 165),
        text("Email: " + t.Email, 280, 170),
        text("Address: " + t.Address, 280, 190),
        text("City: " + t.City, 280, 210),
        text("State: " + t.State, 280, 230),
        text("Zip Code: " + t.PostalCode, 280, 250),
        box(15, 300, 541, 200),
        text("Description: ", 30, 320),
        text(t.jobdescription, 30, 350, 500),
        box(15, 525, 541, 50),
        text("Date Received: " + t.receiveddate, 30, 555),
        text("Due Date: " + t.duedate, 230, 555),
        text("Ship Date: " + t.shippeddate, 430, 555),
        box(15, 600, 541, 80),
        text("Priority: " + priority, 30, 630),
        text("Job Status: " + job, 30, 660),
        text("Payment Status: " + payment, 275, 630),
        text("Shipment Status: " + shipment, 275, 660),
    };
}

QString allText(const RecordingPageGraphics& g)
{
    QStringList out;
    for (const Op& op : g.texts())
        out << op.text;
    return out.join(QLatin1Char('|'));
}

} // namespace

TEST(TicketSheets, JobOrderFull)
{
    RecordingPageGraphics g(612, 792);
    const Ticket t = fullTicket();
    TicketSheets::drawJobOrder(g, t);
    expectSteps(g, jobOrderSteps(t, "Rush", "In Production", "Shipped", "FedEx", "Paid", "Credit Card"));
    EXPECT_EQ(g.pageCount(), 1);
    // Left out: the ID, shipping cost and comments, the grids and every amount.
    const QString all = allText(g);
    for (const char* absent : {"4242", "77.77", "comment not printed", "Invoice line", "111.11", "5.55", "6.66",
                               "123.32", "8.88", "9.99", "Taxable"})
        EXPECT_FALSE(all.contains(QLatin1String(absent))) << absent;
}

TEST(TicketSheets, JobOrderEmptyPrintsLabelsAndNoneSelected)
{
    RecordingPageGraphics g(612, 792);
    const Ticket t;
    TicketSheets::drawJobOrder(g, t);
    const QString none = QStringLiteral("None Selected");
    expectSteps(g, jobOrderSteps(t, none, none, none, none, none, none));
    EXPECT_EQ(g.texts()[1].text, QStringLiteral("Customer: "));
    EXPECT_EQ(g.texts()[19].text, QStringLiteral("Shipment Status: None Selected by None Selected  ()"));
}

TEST(TicketSheets, InvoiceFull)
{
    RecordingPageGraphics g(612, 792);
    const Ticket t = fullTicket();
    TicketSheets::drawInvoice(g, t);
    expectSteps(g, invoiceSteps(t, "Rush", "In Production", "Paid", "Shipped"));
    // Address, city, state and postal code print twice; names, phone, fax, item ID,
    // paid by, carrier, tracking and the invoice page's data not at all.
    const QString all = allText(g);
    EXPECT_EQ(all.count(QStringLiteral("1 Main St")), 2);
    EXPECT_EQ(all.count(QStringLiteral("Springfield")), 2);
    for (const char* absent : {"Ann", "Lee", "123-4567", "765-4321", "BC-100", "Credit Card", "FedEx", "1Z999", "4242",
                               "Invoice line", "111.11", "5.55", "6.66", "123.32", "77.77", "Item ID", "Paid by"})
        EXPECT_FALSE(all.contains(QLatin1String(absent))) << absent;
}

TEST(TicketSheets, InvoiceEmpty)
{
    RecordingPageGraphics g(612, 792);
    const Ticket t;
    TicketSheets::drawInvoice(g, t);
    const QString none = QStringLiteral("None Selected");
    expectSteps(g, invoiceSteps(t, none, none, none, none));
    EXPECT_EQ(g.texts()[4].text, QStringLiteral(",   ")); // a comma and three blanks
}

TEST(TicketSheets, StatusWordsOutsideTheListsShowNothing)
{
    Ticket t;
    t.prioritymenu = 4;
    t.jobstatus = 5;
    t.paymentstatus = 9;
    t.shipmentstatus = -1;
    t.shippedvia = 7;
    t.paidby = 6;
    RecordingPageGraphics g(612, 792);
    TicketSheets::drawJobOrder(g, t);
    expectSteps(g, jobOrderSteps(t, "Low", "Other", "", "Other", "", "Other"));
}

TEST(TicketSheets, LongValuesAreNeverCut)
{
    Ticket t;
    // A company name far wider than its column runs on, on one line.
    t.Company = QString(200, QLatin1Char('W'));
    // A description longer than its box: wrapped at 500 and going on downward.
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'));
    t.jobdescription = words.join(QLatin1Char(' ')) + QStringLiteral("\nlast paragraph");
    for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
        RecordingPageGraphics g(612, 792);
        draw(g, t);
        const auto texts = g.texts();
        const auto company = std::find_if(texts.begin(), texts.end(), [&](const Op& op) {
            return op.text.endsWith(t.Company);
        });
        ASSERT_NE(company, texts.end());
        EXPECT_EQ(company->w, 0);
        EXPECT_EQ(company->lines.size(), 1);

        const auto description = std::find_if(texts.begin(), texts.end(), [&](const Op& op) {
            return op.text == t.jobdescription;
        });
        ASSERT_NE(description, texts.end());
        EXPECT_EQ(description->w, 500);
        EXPECT_EQ(description->y, 350);
        // Size 12 on the recording page: 6 per character, so 83 characters fit in 500;
        // ten words of 7 with their blanks take 79, eleven 87.
        const QStringList& lines = description->lines;
        EXPECT_EQ(lines.first(), words.mid(0, 10).join(QLatin1Char(' ')));
        EXPECT_EQ(lines.last(), QStringLiteral("last paragraph"));
        EXPECT_EQ(lines.size(), 40 + 1);
        for (const QString& l : lines)
            EXPECT_LE(g.stringWidth(l), 500);
        // It reaches past the box and the page (350 + 40 lines of 15): nothing cuts it.
        EXPECT_GT(350 + (lines.size() - 1) * g.textHeight(), 500);
        EXPECT_EQ(QStringList(lines.mid(0, lines.size() - 1)).join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
    }
}
