// The main window's remaining record methods: the empty list and field methods kept
// for orders, products and line items, the amount helpers of the totals block, the
// thumbnail maker for pictures and the address block of a ticket's customer.
#include "mainwindow/MainWindow.h"

#include "platform/Database.h"
#include "platform/LeadingNumber.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace wc {

void MainWindow::UpdateLineItemsList() {}

void MainWindow::ClearOrderFields() {}

void MainWindow::ClearProductFields() {}

bool MainWindow::CheckMandatoryFields(const QList<QWidget*>&, const QStringList&) { return false; }

void MainWindow::CalculateSubTotalAndTax() {}

double MainWindow::MoneyToDouble(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char('$'));
    t.remove(QLatin1Char(' '));
    return leadingNumber(t);
}

QPixmap MainWindow::GetThumbnailForProduct(const QPixmap& source)
{
    if (source.isNull())
        return {};
    const int w = source.width();
    const int h = source.height();
    // A wide picture becomes 96 pixels wide, a tall or square one 64 pixels high; the
    // other side keeps the proportions (at least one pixel).
    const auto side = [](double scaled) { return std::max(1, int(std::lround(scaled))); };
    const QSize size = h < w ? QSize(96, side(96.0 * (double(h) / double(w))))
                             : QSize(side(64.0 * (double(w) / double(h))), 64);
    QImage thumb(size, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    {
        QPainter p(&thumb);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(QPoint(0, 0), size), source, QRect(0, 0, w, h));
    }
    return QPixmap::fromImage(thumb);
}

QString MainWindow::CompleteAddressForCustomer(const QString& id) const
{
    Database* db = ordersDB();
    if (!db)
        return {};
    // The ID text goes in as a bound value; the integer column compares it as a number,
    // so "00042" finds ticket 42 and a text that is no number finds nothing.
    RecordSet rs = db->select(QStringLiteral("SELECT * FROM Customers WHERE ID = ?"), {id});
    if (db->error() || rs.isEOF())
        return {};
    const auto text = [&rs](const char* column) { return rs.field(QString::fromLatin1(column)).stringValue(); };
    const QString eol = QStringLiteral("\n");
    QString block;
    if (!text("Company").isEmpty())
        block += text("Company") + eol;
    block += text("FirstName") + QLatin1Char(' ') + text("LastName") + eol;
    block += text("Address") + eol;
    block += text("City") + QStringLiteral(", ") + text("State") + QLatin1Char(' ') + text("PostalCode");
    return block;
}

} // namespace wc
