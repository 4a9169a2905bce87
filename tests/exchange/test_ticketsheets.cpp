// The "Job Order" and "Invoice" sheets drawn on recording page graphics: every text,
// line and box at its place, with its size and pen, in drawing order.
#include "exchange/TicketSheets.h"

#include "platform/PageGraphics.h"
#include "tickets/Ticket.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <string>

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

// ---------------------------------------------------------------- what does not fit

namespace {

// A rectangle on a page: left, top, right, bottom.
struct Area {
    double left, top, right, bottom;
};
bool overlaps(const Area& a, const Area& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool inside(const Area& a, const Area& b)
{
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}
std::string describe(const Area& a)
{
    return "(" + std::to_string(a.left) + ", " + std::to_string(a.top) + ") - (" + std::to_string(a.right) + ", "
        + std::to_string(a.bottom) + ")";
}

// Where each line of a drawn text stands, by the recording page's metrics: a
// character 0.5 x size wide, the line from `size` above its baseline to a quarter of
// the size below it, the next baseline 1.25 x size lower. A line of blanks inks nothing.
struct TextArea {
    Area area;
    const Op* op;
    QString line;
};
std::vector<TextArea> textAreas(const RecordingPageGraphics& g, int page)
{
    std::vector<TextArea> out;
    for (const Op& op : g.ops()) {
        if (op.kind != Kind::Text || op.page != page)
            continue;
        for (int i = 0; i < op.lines.size(); ++i) {
            const QString& l = op.lines[i];
            if (l.trimmed().isEmpty())
                continue;
            const double baseline = op.y + i * 1.25 * op.size;
            out.push_back({{op.x, baseline - op.size, op.x + 0.5 * op.size * l.size(), baseline + 0.25 * op.size},
                           &op, l});
        }
    }
    return out;
}

// No text leaves the page, crosses a rule, crosses a box's top, bottom or left outline
// or overlaps another text. A one-line value with nothing to its right may run on past
// a box's right outline up to the page's edge. (The title and the thick rule it stands
// on are one element.)
void expectClearLayout(const RecordingPageGraphics& g)
{
    const Area pageArea{0, 0, g.width(), g.height()};
    for (int page = 0; page < g.pageCount(); ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        std::vector<Area> boxes, rules;
        for (const Op& op : g.ops()) {
            if (op.page != page)
                continue;
            if (op.kind == Kind::RoundRect)
                boxes.push_back({op.x, op.y, g.width(), op.y + op.h}); // open to the right
            if (op.kind == Kind::Line && op.penWidth < 3) {
                const double half = op.penWidth / 2;
                rules.push_back({std::min(op.x, op.w) - half, std::min(op.y, op.h) - half,
                                 std::max(op.x, op.w) + half, std::max(op.y, op.h) + half});
            }
        }
        const auto texts = textAreas(g, page);
        for (size_t i = 0; i < texts.size(); ++i) {
            const TextArea& t = texts[i];
            SCOPED_TRACE(t.line.left(40).toStdString() + " at " + describe(t.area));
            EXPECT_TRUE(inside(t.area, pageArea));
            for (const Area& b : boxes)
                EXPECT_TRUE(inside(t.area, b) || !overlaps(t.area, b)) << "crosses the box " << describe(b);
            for (const Area& r : rules)
                EXPECT_FALSE(overlaps(t.area, r)) << "crosses the rule " << describe(r);
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlaps(t.area, texts[j].area)) << "over " << texts[j].line.left(40).toStdString();
        }
    }
}

// The description's texts in drawing order: on the first page from baseline 350, on
// each further page the text under its "Description: " label.
std::vector<const Op*> descriptionOps(const RecordingPageGraphics& g)
{
    std::vector<const Op*> out;
    const auto& ops = g.ops();
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        if (op.kind != Kind::Text)
            continue;
        if ((op.page == 0 && op.x == 30 && op.y == 350)
            || (op.page > 0 && i > 0 && ops[i - 1].kind == Kind::Text && ops[i - 1].text == "Description: "))
            out.push_back(&op);
    }
    return out;
}

QStringList numberedLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("Line %1 of the job").arg(i, 2, 10, QLatin1Char('0'));
    return lines;
}

// A ticket with every value far wider than its place and a description of 30 lines:
// long ones, one indented, one word wider than the box, line ends of every kind.
Ticket oversizedTicket()
{
    Ticket t = fullTicket();
    const QString wide = QStringLiteral("Wide value ").repeated(30);
    for (QString* field : {&t.Company, &t.FirstName, &t.LastName, &t.Phone, &t.Fax, &t.Email, &t.Address, &t.City,
                           &t.State, &t.PostalCode, &t.itemID, &t.receiveddate, &t.duedate, &t.shippeddate,
                           &t.tracking})
        *field = wide;
    t.Company = QStringLiteral("Two\nlines ") + wide;
    QStringList lines;
    for (int i = 1; i <= 30; ++i) {
        if (i % 5 == 0)
            lines << QStringLiteral("Line %1 ").arg(i) + QStringLiteral("words that wrap ").repeated(8);
        else if (i == 7)
            lines << QStringLiteral("Line 7 ") + QString(120, QLatin1Char('x'));
        else if (i == 11)
            lines << QStringLiteral("    Line 11 indented");
        else
            lines << QStringLiteral("Line %1").arg(i);
    }
    t.jobdescription = lines.mid(0, 10).join(QLatin1Char('\n')) + QStringLiteral("\r\n")
        + lines.mid(10, 10).join(QLatin1Char('\r')) + QStringLiteral("\n") + lines.mid(20).join(QLatin1Char('\n'));
    return t;
}

QString withoutBlanks(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

} // namespace

// The fixed layout leaves room for every value of a ticket that fits.
TEST(TicketSheets, AFittingTicketHasAClearLayout)
{
    for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
        RecordingPageGraphics g(612, 792);
        EXPECT_TRUE(draw(g, fullTicket()));
        EXPECT_EQ(g.pageCount(), 1);
        expectClearLayout(g);
    }
}

// Every value too wide for its place and a description too long for its box: nothing
// prints over anything else or off the page, and no word of the description is lost.
TEST(TicketSheets, AnOversizedTicketStaysClearOfEverythingElse)
{
    const Ticket t = oversizedTicket();
    for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
        RecordingPageGraphics g(612, 792);
        EXPECT_TRUE(draw(g, t));
        EXPECT_EQ(g.pageCount(), 2);
        expectClearLayout(g);

        // The description stays in its box on the first page: above the rule over the
        // item ID on the Job Order, inside the box on the Invoice.
        const auto description = descriptionOps(g);
        ASSERT_EQ(description.size(), 2u);
        const double bottom = draw == &TicketSheets::drawJobOrder ? 465 : 500;
        EXPECT_LE(description[0]->y + (description[0]->lines.size() - 1) * 15 + 3, bottom);
        QStringList drawn;
        for (const Op* op : description) {
            drawn << op->lines;
            for (const QString& l : op->lines)
                EXPECT_LE(g.stringWidth(l), 500) << l.toStdString();
        }
        EXPECT_EQ(withoutBlanks(drawn.join(QString())), withoutBlanks(t.jobdescription));
        EXPECT_TRUE(drawn.contains(QStringLiteral("    Line 11 indented")));

        // One-line values are cut at their place, on one line.
        for (const Op& op : g.texts()) {
            if (op.text.startsWith(QLatin1String("Customer: "))) {
                EXPECT_EQ(op.lines, QStringList{op.text});
                EXPECT_TRUE(op.text.startsWith(QLatin1String("Customer: Two lines Wide value")));
                EXPECT_LE(op.x + g.stringWidth(op.text), 275);
                EXPECT_GT(op.x + g.stringWidth(op.text), 275 - 6); // nothing more would fit
            }
            if (op.text.startsWith(QLatin1String("Email: "))) { // nothing to its right
                EXPECT_LE(op.x + g.stringWidth(op.text), g.width());
                EXPECT_GT(op.x + g.stringWidth(op.text), g.width() - 6);
            }
        }
    }
}

// Long values (once printed over the page, now kept in their places): a one-line value
// stays on one line, cut where its column ends; a description longer than its box is
// wrapped at 500 as before and goes on, every word kept, on further pages.
TEST(TicketSheets, LongValuesStayInTheirPlaces)
{
    Ticket t;
    t.Company = QString(200, QLatin1Char('W'));
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'));
    t.jobdescription = words.join(QLatin1Char(' ')) + QStringLiteral("\nlast paragraph");
    for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
        RecordingPageGraphics g(612, 792);
        EXPECT_TRUE(draw(g, t));
        const auto texts = g.texts();
        const auto company = std::find_if(texts.begin(), texts.end(), [&](const Op& op) {
            return op.text.endsWith(QLatin1String("WWWWW"));
        });
        ASSERT_NE(company, texts.end());
        EXPECT_EQ(company->w, 0);
        EXPECT_EQ(company->lines.size(), 1);
        EXPECT_LT(company->text.size(), t.Company.size());
        EXPECT_TRUE(t.Company.startsWith(company->text.mid(company->text.indexOf(QLatin1Char('W')))));

        const auto description = descriptionOps(g);
        ASSERT_GE(description.size(), 2u);
        EXPECT_EQ(description[0]->y, 350);
        // Size 12 on the recording page: 6 per character, so 83 characters fit in 500;
        // ten words of 7 with their blanks take 79, eleven 87.
        QStringList lines;
        for (const Op* op : description)
            lines << op->lines;
        EXPECT_EQ(lines.first(), words.mid(0, 10).join(QLatin1Char(' ')));
        EXPECT_EQ(lines.last(), QStringLiteral("last paragraph"));
        EXPECT_EQ(lines.size(), 40 + 1);
        for (const QString& l : lines)
            EXPECT_LE(g.stringWidth(l), 500);
        EXPECT_EQ(QStringList(lines.mid(0, lines.size() - 1)).join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
        expectClearLayout(g);
    }
}

// A description longer than its box fills the box and goes on on a page headed as the
// first: the title and its rule, then a description box from the top of the first
// page's first box down to the bottom of its last one.
TEST(TicketSheets, ALongDescriptionGoesOnOnAPageHeadedAsTheFirst)
{
    Ticket t = fullTicket();
    const QStringList lines = numberedLines(30);
    t.jobdescription = lines.join(QLatin1Char('\n'));
    struct Sheet {
        bool (*draw)(PageGraphics&, const Ticket&);
        const char* title;
        double titleBaseline, ruleY, top, bottom;
        int firstPageLines; // lines of 15 from baseline 350, the last ending 3 above its limit
    };
    const Sheet sheets[] = {
        {&TicketSheets::drawJobOrder, "Job Order", 80, 100, 140, 720, 8},
        {&TicketSheets::drawInvoice, "Invoice", 50, 60, 85, 680, 10},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.title);
        RecordingPageGraphics g(612, 792);
        EXPECT_TRUE(s.draw(g, t));
        ASSERT_EQ(g.pageCount(), 2);
        const auto description = descriptionOps(g);
        ASSERT_EQ(description.size(), 2u);
        EXPECT_EQ(description[0]->lines, lines.mid(0, s.firstPageLines));
        EXPECT_EQ(description[1]->lines, lines.mid(s.firstPageLines));

        std::vector<Op> second;
        for (const Op& op : g.ops()) {
            if (op.page == 1)
                second.push_back(op);
        }
        ASSERT_EQ(second.size(), 5u);
        const std::vector<Step> steps = {
            text(s.title, 15, s.titleBaseline, 0, 36),
            line(15, s.ruleY, 559, s.ruleY, 3),
            box(15, s.top, 541, s.bottom - s.top),
            text("Description: ", 30, s.top + 20),
            text(lines.mid(s.firstPageLines).join(QLatin1Char('\n')), 30, s.top + 50),
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(second[i].kind, steps[i].kind);
            EXPECT_EQ(second[i].x, steps[i].x);
            EXPECT_EQ(second[i].y, steps[i].y);
            EXPECT_EQ(second[i].w, steps[i].w);
            if (steps[i].kind == Kind::Text) {
                EXPECT_EQ(second[i].text, steps[i].text);
                EXPECT_EQ(second[i].size, steps[i].size);
            } else {
                EXPECT_EQ(second[i].h, steps[i].h);
                EXPECT_EQ(second[i].penWidth, steps[i].pen);
            }
        }
        // The first page is the whole sheet: nothing of it moves for the long description.
        const auto texts = g.texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Op& op) {
            return op.page == 0 && op.text == "Date Received: 1/2/24" && op.x == 30 && op.y == 555;
        }));
        expectClearLayout(g);
    }
}

// How many pages a description takes: as many lines as the box holds stay on one
// page, drawn exactly as before; blank lines at the end take no page of their own;
// each further page holds the lines that fit between baseline top + 50 and its bottom.
TEST(TicketSheets, PagesFollowTheLengthOfTheDescription)
{
    struct Case {
        QString description;
        int jobOrderPages, invoicePages;
    };
    const Case cases[] = {
        {numberedLines(8).join('\n'), 1, 1},
        {numberedLines(9).join('\n'), 2, 1},
        {numberedLines(10).join('\n'), 2, 1},
        {numberedLines(11).join('\n'), 2, 2},
        {numberedLines(8).join('\n') + "\n\n  \n", 1, 1},
        {numberedLines(8 + 35).join('\n'), 2, 2},  // a further Job Order page holds 35 lines
        {numberedLines(8 + 36).join('\n'), 3, 2},
        {numberedLines(10 + 36).join('\n'), 3, 2}, // a further Invoice page holds 36
        {numberedLines(10 + 37).join('\n'), 3, 3},
        {numberedLines(200).join('\n'), 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.count('\n'));
        Ticket t = fullTicket();
        t.jobdescription = c.description;
        RecordingPageGraphics job(612, 792), invoice(612, 792);
        EXPECT_TRUE(TicketSheets::drawJobOrder(job, t));
        EXPECT_TRUE(TicketSheets::drawInvoice(invoice, t));
        EXPECT_EQ(job.pageCount(), c.jobOrderPages);
        EXPECT_EQ(invoice.pageCount(), c.invoicePages);
        for (const RecordingPageGraphics* g : {&job, &invoice}) {
            const auto description = descriptionOps(*g);
            ASSERT_FALSE(description.empty());
            if (g->pageCount() == 1) {
                // Drawn as it is given, wrapped at 500, as a description that fits always was.
                EXPECT_EQ(description[0]->text, c.description);
                EXPECT_EQ(description[0]->w, 500);
            }
            QStringList drawn;
            for (const Op* op : description)
                drawn << op->lines;
            while (drawn.size() > 1 && drawn.last().trimmed().isEmpty())
                drawn.removeLast();
            EXPECT_EQ(drawn.join('\n'), c.description.trimmed());
            expectClearLayout(*g);
        }
    }
}

TEST(TicketSheets, APageThatCannotBeAddedEndsTheSheet)
{
    Ticket t = fullTicket();
    t.jobdescription = numberedLines(100).join('\n');
    for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
        RecordingPageGraphics g(612, 792);
        g.failNewPageAfter(1);
        EXPECT_FALSE(draw(g, t));
        EXPECT_EQ(g.pageCount(), 2);
    }
}

// The blanks that a line of the description starts with are printed, on both sheets,
// whether the description fits or goes on on a further page.
TEST(TicketSheets, LeadingBlanksOfDescriptionLinesAreKept)
{
    const QStringList shortOne = {"Steps:", "  1. cut", "    1a. trim the edge", "  2. fold", " ", "end"};
    QStringList longOne = numberedLines(12);
    longOne[9] = "      indented past the page break";
    for (const QStringList& lines : {shortOne, longOne}) {
        Ticket t;
        t.jobdescription = lines.join(QLatin1Char('\n'));
        for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
            RecordingPageGraphics g(612, 792);
            EXPECT_TRUE(draw(g, t));
            QStringList drawn;
            for (const Op* op : descriptionOps(g))
                drawn << op->lines;
            EXPECT_EQ(drawn, lines);
        }
    }
}

// Each one-line value of both sheets, too long for the page, and where it must end:
// before the value that stands to its right on its line (one it would run into), or
// at the printable edge where nothing does. Cut where it ends, and no earlier.
TEST(TicketSheets, AValueIsCutOnlyWhereItWouldRunIntoAnotherOrOffThePage)
{
    constexpr double edge = -1; // the printable edge
    struct Place {
        bool (*draw)(PageGraphics&, const Ticket&);
        QString Ticket::*field;
        double x, y;
        double right; // or edge
    };
    const auto job = &TicketSheets::drawJobOrder;
    const auto invoice = &TicketSheets::drawInvoice;
    const Place places[] = {
        // Job Order: the contact's left column stops before the right one.
        {job, &Ticket::Company, 30, 170, 275},
        {job, &Ticket::FirstName, 30, 190, 275},
        {job, &Ticket::LastName, 30, 210, 275},
        {job, &Ticket::Phone, 30, 230, 275},
        {job, &Ticket::Fax, 30, 250, 275},
        {job, &Ticket::Email, 280, 170, edge},
        {job, &Ticket::Address, 280, 190, edge},
        {job, &Ticket::City, 280, 210, edge},
        {job, &Ticket::State, 280, 230, edge},
        {job, &Ticket::PostalCode, 280, 250, edge},
        {job, &Ticket::itemID, 30, 485, edge},
        // The dates: each before the next, the ship date to the edge.
        {job, &Ticket::receiveddate, 30, 555, 225},
        {job, &Ticket::duedate, 230, 555, 425},
        {job, &Ticket::shippeddate, 430, 555, edge},
        {job, &Ticket::tracking, 30, 690, edge}, // the shipment line
        // Invoice: the bill-to lines have nothing beside them but the last, which the
        // e-mail line (baseline 170) stands beside.
        {invoice, &Ticket::Company, 30, 125, edge},
        {invoice, &Ticket::Address, 30, 145, edge},
        {invoice, &Ticket::Address, 280, 190, edge},
        {invoice, &Ticket::City, 30, 165, 257},
        {invoice, &Ticket::City, 280, 210, edge},
        {invoice, &Ticket::PostalCode, 30, 165, 257},
        {invoice, &Ticket::Email, 280, 170, edge},
        {invoice, &Ticket::receiveddate, 30, 555, 225},
        {invoice, &Ticket::duedate, 230, 555, 425},
        {invoice, &Ticket::shippeddate, 430, 555, edge},
    };
    // The printable width of Letter and A4 with the printer's usual margins, and a
    // full Letter page.
    for (const double width : {592.0, 575.0, 612.0}) {
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", " << (p.draw == job ? "Job Order" : "Invoice")
                                            << " at " << p.x << ", " << p.y);
            Ticket t = fullTicket();
            t.*p.field = QStringLiteral("Long value ").repeated(20);
            RecordingPageGraphics g(width, 792);
            EXPECT_TRUE(p.draw(g, t));
            const auto texts = g.texts();
            const auto op = std::find_if(texts.begin(), texts.end(),
                                         [&](const Op& o) { return o.x == p.x && o.y == p.y; });
            ASSERT_NE(op, texts.end());
            EXPECT_TRUE(op->text.contains(QLatin1String("Long value")));
            EXPECT_LT(op->text.size(), (t.*p.field).size());
            const double right = p.right == edge ? width : p.right;
            const double end = op->x + g.stringWidth(op->text);
            EXPECT_LE(end, right);
            EXPECT_GT(end, right - 6); // one more character would not fit
            // Nothing on the sheet leaves the page.
            for (const Op& o : texts) {
                for (const QString& l : o.lines)
                    EXPECT_LE(o.x + g.stringWidth(l), width) << l.toStdString();
            }
            expectClearLayout(g);
        }
    }
}

// The ship date that Add Shipped Date fills in prints whole, the longest short date
// included: it has nothing to its right.
TEST(TicketSheets, TheShipDatePrintsWhole)
{
    for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
        Ticket t = fullTicket();
        t.shippeddate = QStringLiteral("15 Dec 2026");
        RecordingPageGraphics g(575, 792); // A4's printable width
        EXPECT_TRUE(draw(g, t));
        const auto texts = g.texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Op& op) {
            return op.x == 430 && op.y == 555 && op.text == QLatin1String("Ship Date: 15 Dec 2026");
        }));
    }
}
