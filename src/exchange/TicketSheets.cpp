#include "exchange/TicketSheets.h"

#include "platform/PageGraphics.h"
#include "tickets/PopupLists.h"
#include "tickets/Ticket.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wc::TicketSheets {

namespace {

constexpr double kOval = 5;        // corner ovals of every box
constexpr double kDescriptionX = 30;
constexpr double kDescriptionWrap = 500;
constexpr double kInset = 3;       // how far a text keeps inside a box's edge or a rule
constexpr double kColumnGap = 5;   // between a value and the next column
// Where a value with nothing to its right on its line ends: the printable edge.
constexpr double kPageEdge = std::numeric_limits<double>::infinity();

// What a sheet's continuation pages repeat: its title and rule where the first page
// has them, and a description box from the top of the first page's first box to the
// bottom of its last one.
struct Sheet {
    const char* title;
    double titleBaseline;
    double ruleY;
    double top;
    double bottom;
};

constexpr Sheet kJobOrder{"Job Order", 80, 100, 140, 720};
constexpr Sheet kInvoice{"Invoice", 50, 60, 85, 680};

// The title in size 36 and the thick rule under it, then the size and pen of the
// rest of the sheet.
void title(PageGraphics& g, const Sheet& sheet)
{
    g.setTextSize(36);
    g.drawString(QString::fromLatin1(sheet.title), 15, sheet.titleBaseline);
    g.setPenWidth(3);
    g.drawLine(15, sheet.ruleY, 559, sheet.ruleY);
    g.setTextSize(12);
    g.setPenWidth(1);
}

void box(PageGraphics& g, double x, double y, double w, double h) { g.drawRoundRect(x, y, w, h, kOval, kOval); }

// A one-line value in its place, from x to `right`: on one line (its line ends shown
// as blanks) and cut where the place ends when it is wider. A place ends before the
// value that stands to its right on the same line, or where nothing does at the
// printable edge (kPageEdge); never past that edge.
void text(PageGraphics& g, const QString& s, double x, double y, double right)
{
    QString line = s;
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
        line = PageGraphics::splitLines(line).join(QLatin1Char(' '));
    g.drawString(g.cut(line, std::min(right, g.width()) - x), x, y, 0);
}

// The e-mail and address column that both sheets carry at x 280, with nothing to its
// right.
void contactColumn(PageGraphics& g, const Ticket& t)
{
    text(g, QStringLiteral("Email: ") + t.Email, 280, 170, kPageEdge);
    text(g, QStringLiteral("Address: ") + t.Address, 280, 190, kPageEdge);
    text(g, QStringLiteral("City: ") + t.City, 280, 210, kPageEdge);
    text(g, QStringLiteral("State: ") + t.State, 280, 230, kPageEdge);
    text(g, QStringLiteral("Zip Code: ") + t.PostalCode, 280, 250, kPageEdge);
}

// The description's lines: wrapped at width 500, and a word wider than that broken
// where the width ends, so that no line passes the box.
QStringList descriptionLines(const PageGraphics& g, const QStringList& wrapped)
{
    QStringList out;
    for (const QString& line : wrapped) {
        QStringView rest(line);
        for (;;) {
            const QString piece = g.cut(rest, kDescriptionWrap);
            if (piece.size() == rest.size() || piece.isEmpty()) {
                out << rest.toString();
                break;
            }
            out << piece;
            rest = rest.mid(piece.size());
        }
    }
    return out;
}

// How many lines, the first on `firstBaseline`, end above `bottom` (at least one).
int linesThatFit(const PageGraphics& g, double firstBaseline, double bottom)
{
    const double below = g.textHeight() - g.textAscent(); // what a line takes under its baseline
    const double room = bottom - kInset - below - firstBaseline;
    return std::max(1, int(std::floor(room / g.textHeight())) + 1);
}

void drawLines(PageGraphics& g, const QStringList& lines, double firstBaseline)
{
    g.drawString(lines.join(QLatin1Char('\n')), kDescriptionX, firstBaseline, 0);
}

// The description box of the first page with the description from baseline 350 down
// to `bottom`. Returns the lines that did not fit there: none for a description that
// fits, which is drawn as it is given, wrapped at 500.
QStringList descriptionBox(PageGraphics& g, const Ticket& t, double bottom)
{
    box(g, 15, 300, 541, 200);
    g.drawString(QStringLiteral("Description: "), 30, 320);

    const double first = 350;
    const int room = linesThatFit(g, first, bottom);
    const QStringList wrapped = g.wrap(t.jobdescription, kDescriptionWrap).lines;
    QStringList lines = descriptionLines(g, wrapped);
    const bool wordsBroken = lines.size() != wrapped.size();
    // Blank lines at the end show nothing: they take no room and no page of their own.
    while (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (!wordsBroken && lines.size() <= room) {
        g.drawString(t.jobdescription, kDescriptionX, first, kDescriptionWrap);
        return {};
    }
    drawLines(g, lines.mid(0, room), first);
    return lines.mid(room);
}

// The rest of the description on as many further pages as it needs, each headed as
// the first. False when a page could not be added.
bool continuationPages(PageGraphics& g, const Sheet& sheet, QStringList rest)
{
    while (!rest.isEmpty()) {
        if (!g.newPage())
            return false;
        title(g, sheet);
        box(g, 15, sheet.top, 541, sheet.bottom - sheet.top);
        g.drawString(QStringLiteral("Description: "), 30, sheet.top + 20);
        const double first = sheet.top + 50;
        const int room = linesThatFit(g, first, sheet.bottom);
        drawLines(g, rest.mid(0, room), first);
        rest = rest.mid(room);
    }
    return true;
}

// The three dates on one line: each up to the next, the last to the page's edge.
void datesBox(PageGraphics& g, const Ticket& t)
{
    box(g, 15, 525, 541, 50);
    text(g, QStringLiteral("Date Received: ") + t.receiveddate, 30, 555, 230 - kColumnGap);
    text(g, QStringLiteral("Due Date: ") + t.duedate, 230, 555, 430 - kColumnGap);
    text(g, QStringLiteral("Ship Date: ") + t.shippeddate, 430, 555, kPageEdge);
}

} // namespace

QString shownWord(const char* column, int index)
{
    return PopupLists::word(column, index);
}

bool drawJobOrder(PageGraphics& g, const Ticket& t)
{
    title(g, kJobOrder);

    // Contact: a left column up to the right one, which runs to the page's edge.
    constexpr double left = 280 - kColumnGap;
    box(g, 15, 140, 541, 135);
    text(g, QStringLiteral("Customer: ") + t.Company, 30, 170, left);
    text(g, QStringLiteral("First name: ") + t.FirstName, 30, 190, left);
    text(g, QStringLiteral("Last name: ") + t.LastName, 30, 210, left);
    text(g, QStringLiteral("Phone: ") + t.Phone, 30, 230, left);
    text(g, QStringLiteral("Fax: ") + t.Fax, 30, 250, left);
    contactColumn(g, t);

    // The description stays above the rule that the item ID stands under.
    constexpr double rule = 465;
    QStringList rest = descriptionBox(g, t, rule);
    g.drawLine(15, rule, 555, rule);
    text(g, QStringLiteral("Item ID: ") + t.itemID, 30, 485, kPageEdge);

    datesBox(g, t);

    // Statuses: priority up to the payment status beside it, and job status up to
    // "Paid by:", whose line (baseline 650) its own (660) shares in height; the
    // shipment line stands below that column and runs to the page's edge, as the
    // column does.
    constexpr double status = 275 - kColumnGap;
    box(g, 15, 600, 541, 120);
    text(g, QStringLiteral("Priority: ") + shownWord("prioritymenu", t.prioritymenu), 30, 630, status);
    text(g, QStringLiteral("Job Status: ") + shownWord("jobstatus", t.jobstatus), 30, 660, status);
    text(g,
         QStringLiteral("Shipment Status: ") + shownWord("shipmentstatus", t.shipmentstatus) + QStringLiteral(" by ")
             + shownWord("shippedvia", t.shippedvia) + QStringLiteral("  (") + t.tracking + QStringLiteral(")"),
         30, 690, kPageEdge);
    text(g, QStringLiteral("Payment Status: ") + shownWord("paymentstatus", t.paymentstatus), 275, 630, kPageEdge);
    text(g, QStringLiteral("Paid by: ") + shownWord("paidby", t.paidby), 275, 650, kPageEdge);

    return continuationPages(g, kJobOrder, std::move(rest));
}

bool drawInvoice(PageGraphics& g, const Ticket& t)
{
    title(g, kInvoice);

    // The bill-to lines have nothing to their right but the last, whose line the
    // e-mail line of the contact column (baseline 170) shares in height: that one
    // stays in the box.
    constexpr double billTo = 15 + 245 - kInset;
    box(g, 15, 85, 245, 90);
    text(g, QStringLiteral("Bill to:"), 30, 105, kPageEdge);
    text(g, t.Company, 30, 125, kPageEdge);
    text(g, t.Address, 30, 145, kPageEdge);
    text(g, t.City + QStringLiteral(", ") + t.State + QStringLiteral("  ") + t.PostalCode, 30, 165, billTo);
    contactColumn(g, t);

    QStringList rest = descriptionBox(g, t, 300 + 200);
    datesBox(g, t);

    // Priority and job status up to the two statuses beside them, which run to the
    // page's edge.
    constexpr double status = 275 - kColumnGap;
    box(g, 15, 600, 541, 80);
    text(g, QStringLiteral("Priority: ") + shownWord("prioritymenu", t.prioritymenu), 30, 630, status);
    text(g, QStringLiteral("Job Status: ") + shownWord("jobstatus", t.jobstatus), 30, 660, status);
    text(g, QStringLiteral("Payment Status: ") + shownWord("paymentstatus", t.paymentstatus), 275, 630, kPageEdge);
    text(g, QStringLiteral("Shipment Status: ") + shownWord("shipmentstatus", t.shipmentstatus), 275, 660,
         kPageEdge);

    return continuationPages(g, kInvoice, std::move(rest));
}

} // namespace wc::TicketSheets
