#include "exchange/AddressLabels.h"

#include "platform/Database.h"
#include "platform/PageGraphics.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace wc {

namespace {

// Room left between a label's longest line and the next column, so that the last word
// of one label never joins the first of the next.
constexpr double kColumnGap = 5;

// The label's lines, each cut where `room` ends: a line wider than its column would
// run over the label beside it.
QString fitted(const PageGraphics& g, const QString& label, double room)
{
    QStringList lines = PageGraphics::splitLines(label);
    for (QString& line : lines)
        line = g.cut(line, room);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString AddressLabels::selectSql()
{
    return QStringLiteral("SELECT Company, FirstName, LastName, Address, City, State, PostalCode FROM Customers");
}

QString AddressLabels::labelText(const Address& a)
{
    const QString text = a.company + QLatin1Char('\n') + a.firstName + QLatin1Char(' ') + a.lastName
        + QLatin1Char('\n') + a.address + QLatin1Char('\n') + a.city + QStringLiteral(", ") + a.state
        + QLatin1Char(' ') + a.postalCode;
    return text.toUpper();
}

bool AddressLabels::draw(PageGraphics& g, const std::function<bool(Address&)>& next)
{
    g.setTextFont(QStringLiteral("Arial"));
    g.setTextSize(9);
    const double columnWidth = std::floor(g.width() / 3.0);
    const double labelHeight = 4 * g.textHeight();

    double y = 0;
    Address address;
    bool more = next(address);
    while (more) {
        QStringList row;
        int lines = 4;
        while (more && row.size() < LabelsPerRow) {
            row << labelText(address);
            lines = std::max<int>(lines, int(g.wrap(row.back()).lines.size()));
            more = next(address);
        }
        // A row that would run past the bottom goes to the next page, unless it
        // already starts a page (then no page would hold it whole).
        if (y > 0 && y + lines * g.textHeight() > g.height()) {
            if (!g.newPage())
                return false;
            y = 0;
        }
        for (int column = 0; column < row.size(); ++column)
            g.drawString(fitted(g, row.at(column), columnWidth - kColumnGap), column * columnWidth,
                         y + g.textAscent(), 0);
        if (!more)
            break;
        y += labelHeight + g.textHeight();
    }
    return true;
}

AddressLabels::Outcome AddressLabels::draw(PageGraphics& g, RecordSet& rows)
{
    const bool pages = draw(g, [&rows](Address& a) {
        if (rows.isEOF())
            return false;
        a.company = rows.idxField(1).stringValue();
        a.firstName = rows.idxField(2).stringValue();
        a.lastName = rows.idxField(3).stringValue();
        a.address = rows.idxField(4).stringValue();
        a.city = rows.idxField(5).stringValue();
        a.state = rows.idxField(6).stringValue();
        a.postalCode = rows.idxField(7).stringValue();
        rows.moveNext();
        return true;
    });
    if (!pages)
        return Outcome::PageError;
    return rows.error() ? Outcome::ReadError : Outcome::Done;
}

} // namespace wc
