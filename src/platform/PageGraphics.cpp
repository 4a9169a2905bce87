#include "platform/PageGraphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QRegularExpression>

namespace wc {

QStringList PageGraphics::splitLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

namespace {
// Cuts one line into pieces no wider than `width`, at blanks where it can; a single
// word wider than that stands alone on its line.
template <class Measure>
QStringList wrapLine(const QString& line, double width, Measure measure)
{
    QStringList out;
    QString current;
    const QStringList words = line.split(QLatin1Char(' '));
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (!current.isEmpty() && measure(candidate) > width) {
            out << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    out << current;
    return out;
}
} // namespace

// ---------------------------------------------------------------- printer

PrinterPageGraphics::PrinterPageGraphics(QPrinter& printer)
    : m_printer(printer), m_scale(printer.resolution() / 72.0)
{
    m_family = m_font.family();
}

PrinterPageGraphics::~PrinterPageGraphics() { end(); }

bool PrinterPageGraphics::begin()
{
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        m_painter.reset();
        return false;
    }
    m_scale = m_printer.resolution() / 72.0;
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setPen(QPen(Qt::black, m_scale));
    m_painter->setBrush(Qt::NoBrush);
    applyFont();
    return true;
}

bool PrinterPageGraphics::end()
{
    if (!m_painter)
        return true;
    const bool ok = m_painter->end();
    m_painter.reset();
    return ok;
}

bool PrinterPageGraphics::isActive() const { return m_painter && m_painter->isActive(); }

double PrinterPageGraphics::width() const { return m_printer.width() / m_scale; }
double PrinterPageGraphics::height() const { return m_printer.height() / m_scale; }

void PrinterPageGraphics::applyFont()
{
    m_font = QFont(m_family);
    m_font.setPointSizeF(m_size > 0 ? m_size : 12);
    m_font.setBold(m_bold);
    if (m_painter)
        m_painter->setFont(m_font);
}

void PrinterPageGraphics::setTextFont(const QString& family)
{
    m_family = family;
    applyFont();
}

void PrinterPageGraphics::setTextSize(double points)
{
    m_size = points;
    applyFont();
}

void PrinterPageGraphics::setBold(bool bold)
{
    m_bold = bold;
    applyFont();
}

QString PrinterPageGraphics::textFont() const { return m_family; }
double PrinterPageGraphics::textSize() const { return m_size; }
bool PrinterPageGraphics::bold() const { return m_bold; }

double PrinterPageGraphics::textHeight() const
{
    return QFontMetricsF(m_font, &m_printer).lineSpacing() / m_scale;
}

double PrinterPageGraphics::textAscent() const
{
    return QFontMetricsF(m_font, &m_printer).ascent() / m_scale;
}

double PrinterPageGraphics::stringWidth(const QString& text) const
{
    return QFontMetricsF(m_font, &m_printer).horizontalAdvance(text) / m_scale;
}

void PrinterPageGraphics::drawString(const QString& text, double x, double baselineY, double wrapWidth)
{
    if (!m_painter)
        return;
    const double lineHeight = textHeight();
    double y = baselineY;
    for (const QString& line : splitLines(text)) {
        const QStringList pieces = wrapWidth > 0
            ? wrapLine(line, wrapWidth, [this](const QString& t) { return stringWidth(t); })
            : QStringList{line};
        for (const QString& piece : pieces) {
            m_painter->drawText(QPointF(toDevice(x), toDevice(y)), piece);
            y += lineHeight;
        }
    }
}

void PrinterPageGraphics::drawLine(double x1, double y1, double x2, double y2)
{
    if (m_painter)
        m_painter->drawLine(QPointF(toDevice(x1), toDevice(y1)), QPointF(toDevice(x2), toDevice(y2)));
}

void PrinterPageGraphics::drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight)
{
    if (m_painter)
        m_painter->drawRoundedRect(QRectF(toDevice(x), toDevice(y), toDevice(w), toDevice(h)),
                                   toDevice(arcWidth / 2), toDevice(arcHeight / 2), Qt::AbsoluteSize);
}

void PrinterPageGraphics::nextPage()
{
    if (m_painter)
        m_printer.newPage();
}

// ---------------------------------------------------------------- recording

namespace {
RecordingPageGraphics::Op makeOp(RecordingPageGraphics::Kind kind, int page, double x, double y, double w, double h)
{
    RecordingPageGraphics::Op op;
    op.kind = kind;
    op.page = page;
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    return op;
}
} // namespace

void RecordingPageGraphics::drawString(const QString& text, double x, double baselineY, double wrapWidth)
{
    Op op = makeOp(Kind::Text, m_page, x, baselineY, wrapWidth, 0);
    op.text = text;
    op.font = m_family;
    op.size = m_size;
    op.bold = m_bold;
    m_ops.push_back(op);
}

void RecordingPageGraphics::drawLine(double x1, double y1, double x2, double y2)
{
    m_ops.push_back(makeOp(Kind::Line, m_page, x1, y1, x2, y2));
}

void RecordingPageGraphics::drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight)
{
    Op op = makeOp(Kind::RoundRect, m_page, x, y, w, h);
    op.arcWidth = arcWidth;
    op.arcHeight = arcHeight;
    m_ops.push_back(op);
}

void RecordingPageGraphics::nextPage()
{
    m_ops.push_back(makeOp(Kind::NextPage, m_page, 0, 0, 0, 0));
    ++m_page;
}

std::vector<RecordingPageGraphics::Op> RecordingPageGraphics::texts() const
{
    std::vector<Op> out;
    for (const Op& op : m_ops) {
        if (op.kind == Kind::Text)
            out.push_back(op);
    }
    return out;
}

} // namespace wc
