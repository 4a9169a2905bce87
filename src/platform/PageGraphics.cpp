/*
 * Lays out and draws text on printed pages in points, with the layout rules (splitting, wrapping,
 * cutting) written once on top of the virtual font metrics. drawString() lays out text through
 * wrap() and then hands both the text and its lines to the subclass's drawLines().
 * PrinterPageGraphics keeps the font and pen state itself, converts points to device units by the
 * printer's resolution over 72, and applies that state to its QPainter once begin() has made one.
 * RecordingPageGraphics turns each call into an Op tagged with the current page number, and can
 * fail on demand.
 */
#include "platform/PageGraphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <vector>

namespace wc {

QStringList PageGraphics::splitLines(const QString& text)
{
    // CR LF comes first among the alternatives, so it counts as one break rather than a CR and an
    // LF with an empty line between them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

namespace {
// Cuts one line into pieces no wider than `width`, at blanks where it can; a single
// word wider than that stands alone on its line. The blanks the line starts with are
// its indent: they stay in front of its first word.
template <class Measure>
QStringList wrapLine(const QString& line, double width, Measure measure)
{
    QStringList out;
    QString current;
    qsizetype indent = 0;
    while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
        ++indent;
    // split() always returns at least one element, even for an empty line, so first() has one to
    // take the indent: "  a b" gives "  a" and "b".
    QStringList words = line.mid(indent).split(QLatin1Char(' '));
    words.first().prepend(line.left(indent));
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A piece is closed only when it already holds something, so a word wider than the width
        // still starts a piece and stands alone. With recording metrics at size 12 and width 10,
        // "ab cd" gives "ab" and "cd".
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

PageGraphics::Wrapped PageGraphics::wrap(const QString& text, double wrapWidth) const
{
    Wrapped out;
    for (const QString& line : splitLines(text)) {
        // A width of 0 or below keeps each line whole.
        if (wrapWidth > 0)
            out.lines << wrapLine(line, wrapWidth, [this](const QString& t) { return stringWidth(t); });
        else
            out.lines << line;
    }
    // Three lines at a textHeight of 15 give a height of 45.
    out.height = out.lines.size() * textHeight();
    return out;
}

namespace {
// The longest start of `line` that fits `width`, found by a binary search over the
// places where its characters end (a start is never wider than a longer one).
QString cutWhole(const PageGraphics& g, const QString& line, double width)
{
    // The whole line is measured first, so a line that fits costs one measurement and no boundary
    // search.
    if (g.stringWidth(line) <= width)
        return line;
    std::vector<qsizetype> ends;
    // Grapheme boundaries keep a letter with its accents. toNextBoundary() returns -1 past the
    // end, which ends the loop, and the last entry of ends is the line's length.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary())
        ends.push_back(at);
    // Invariant: the first `fits` characters fit and the first `tooWide` do not. 0 stands for the
    // empty start, and ends.size() stands for the whole line, already found too wide.
    std::size_t fits = 0, tooWide = ends.size(); // the whole line is too wide
    while (tooWide - fits > 1) {
        const std::size_t mid = fits + (tooWide - fits) / 2;
        // For "abcdef" at 6 points a character and a width of 20: mid 3 gives 18, so fits = 3; mid
        // 4 gives 24, so tooWide = 4, and the search returns "abc".
        if (g.stringWidth(line.left(ends[mid - 1])) <= width)
            fits = mid;
        else
            tooWide = mid;
    }
    return fits == 0 ? QString() : line.left(ends[fits - 1]);
}
} // namespace

QString PageGraphics::cut(QStringView line, double width) const
{
    // A long line is measured only as far as the width can reach: a start of it, four
    // times longer each time, until the cut ends inside that start.
    for (qsizetype window = 512; window < line.size(); window *= 4) {
        const QString start = cutWhole(*this, line.left(window).toString(), width);
        // A cut shorter than its window ended inside it, and a longer text is never narrower, so
        // the cut of the whole line is the same. When the whole window fits, the next, larger
        // window is tried.
        if (start.size() < window)
            return start;
    }
    return cutWhole(*this, line.toString(), width);
}

PageGraphics::Wrapped PageGraphics::drawString(const QString& text, double x, double baselineY, double wrapWidth)
{
    Wrapped laid = wrap(text, wrapWidth);
    // The layout is computed once and used both for drawing and for the return value.
    drawLines(text, laid.lines, x, baselineY, wrapWidth);
    return laid;
}

// ---------------------------------------------------------------- printer

PrinterPageGraphics::PrinterPageGraphics(QPrinter& printer)
    : m_printer(printer), m_scale(printer.resolution() / 72.0)
{
    // The default font's family is used until setTextFont() names another.
    m_family = m_font.family();
}

PrinterPageGraphics::~PrinterPageGraphics() { end(); }

bool PrinterPageGraphics::begin()
{
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        // With the painter dropped, drawing calls do nothing and isActive() is false.
        m_painter.reset();
        return false;
    }
    // The resolution is read again here, so one set after construction is the one drawing uses.
    m_scale = m_printer.resolution() / 72.0;
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setBrush(Qt::NoBrush);
    // Setters called before begin() only store their values; the stored values reach the new
    // painter here.
    applyPen();
    applyFont();
    return true;
}

bool PrinterPageGraphics::newPage()
{
    return m_painter && m_painter->isActive() && m_printer.newPage();
}

bool PrinterPageGraphics::end()
{
    // end() without a painter reports success. The destructor calls it, so an unfinished printout
    // is finished there.
    if (!m_painter)
        return true;
    const bool ok = m_painter->end();
    m_painter.reset();
    return ok;
}

bool PrinterPageGraphics::isActive() const { return m_painter && m_painter->isActive(); }

// At 600 dpi, 4800 device units give 576 points.
double PrinterPageGraphics::width() const { return m_printer.width() / m_scale; }
double PrinterPageGraphics::height() const { return m_printer.height() / m_scale; }

void PrinterPageGraphics::applyFont()
{
    m_font = QFont(m_family);
    // A size of 0 or below falls back to 12 points.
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

void PrinterPageGraphics::applyPen()
{
    if (m_painter)
        m_painter->setPen(QPen(Qt::black, toDevice(m_penWidth)));
}

void PrinterPageGraphics::setPenWidth(double points)
{
    m_penWidth = points;
    applyPen();
}

QString PrinterPageGraphics::textFont() const { return m_family; }
double PrinterPageGraphics::textSize() const { return m_size; }
bool PrinterPageGraphics::bold() const { return m_bold; }

double PrinterPageGraphics::textHeight() const
{
    // Each metric is measured against the printer device and divided by the scale to give points.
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

// The text and the wrap width are not needed here, since the lines are already laid out.
void PrinterPageGraphics::drawLines(const QString&, const QStringList& lines, double x, double baselineY, double)
{
    if (!m_painter)
        return;
    const double lineHeight = textHeight();
    double y = baselineY;
    for (const QString& line : lines) {
        m_painter->drawText(QPointF(toDevice(x), toDevice(y)), line);
        y += lineHeight;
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

bool RecordingPageGraphics::begin()
{
    if (m_failBegin)
        return false;
    m_begun = true;
    return true;
}

bool RecordingPageGraphics::newPage()
{
    // -1 never fails; any other value counts successful pages down to 0, after which each call
    // fails. failNewPageAfter(2) lets two pages through and fails on the third.
    if (m_failNewPageAfter == 0)
        return false;
    if (m_failNewPageAfter > 0)
        --m_failNewPageAfter;
    // The op carries the page being left; pageCount() is m_page + 1.
    m_ops.push_back(makeOp(Kind::NewPage, m_page, 0, 0, 0, 0));
    ++m_page;
    return true;
}

bool RecordingPageGraphics::end()
{
    if (m_failEnd)
        return false;
    m_ended = true;
    return true;
}

void RecordingPageGraphics::drawLines(const QString& text, const QStringList& lines, double x, double baselineY,
                                      double wrapWidth)
{
    // For text, w holds the wrap width, and the current font settings are copied into the op.
    Op op = makeOp(Kind::Text, m_page, x, baselineY, wrapWidth, 0);
    op.text = text;
    op.lines = lines;
    op.font = m_family;
    op.size = m_size;
    op.bold = m_bold;
    m_ops.push_back(op);
}

void RecordingPageGraphics::drawLine(double x1, double y1, double x2, double y2)
{
    Op op = makeOp(Kind::Line, m_page, x1, y1, x2, y2);
    op.penWidth = m_penWidth;
    m_ops.push_back(op);
}

void RecordingPageGraphics::drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight)
{
    Op op = makeOp(Kind::RoundRect, m_page, x, y, w, h);
    op.arcWidth = arcWidth;
    op.arcHeight = arcHeight;
    op.penWidth = m_penWidth;
    m_ops.push_back(op);
}

std::vector<RecordingPageGraphics::Op> RecordingPageGraphics::texts() const
{
    // Copies of the ops are returned, not references into the record.
    std::vector<Op> out;
    for (const Op& op : m_ops) {
        if (op.kind == Kind::Text)
            out.push_back(op);
    }
    return out;
}

} // namespace wc
