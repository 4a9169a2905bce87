#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace wc {

// Drawing on printed pages. Coordinates are in points (1/72 inch) from the top-left
// corner of the printable area of the page; text is placed by its baseline. A printout
// begins, draws each page top to bottom with newPage() between pages, and ends; each of
// these three steps reports whether it worked.
class PageGraphics {
public:
    virtual ~PageGraphics() = default;

    // Starts the printout on its first page; false when it cannot be started.
    virtual bool begin() = 0;
    // Ends the current page and starts a new, empty one; false when no page could be added.
    virtual bool newPage() = 0;
    // Finishes the printout; false when it could not be completed.
    virtual bool end() = 0;

    // The printable area of one page.
    virtual double width() const = 0;
    virtual double height() const = 0;

    // The font of the texts drawn from now on.
    virtual void setTextFont(const QString& family) = 0;
    virtual void setTextSize(double points) = 0;
    virtual void setBold(bool bold) = 0;
    virtual QString textFont() const = 0;
    virtual double textSize() const = 0;
    virtual bool bold() const = 0;
    // The width of the lines and outlines drawn from now on, in points (1 at first).
    virtual void setPenWidth(double points) = 0;
    virtual double penWidth() const = 0;

    // Metrics of the current font: the distance from one line's baseline to the next,
    // the height above the baseline, and the advance of a text.
    virtual double textHeight() const = 0;
    virtual double textAscent() const = 0;
    virtual double stringWidth(const QString& text) const = 0;

    // The lines a text is drawn as, and the height they take (one textHeight each).
    struct Wrapped {
        QStringList lines;
        double height = 0;
    };
    // How drawString() lays out a text with the current font: split at its line ends
    // (CR, LF or CR LF) and, with a wrapWidth above 0, each line cut at blanks so that
    // no piece is wider than wrapWidth (a single word wider than that stands alone).
    Wrapped wrap(const QString& text, double wrapWidth = 0) const;

    // The longest start of `line` that is no wider than `width`, in whole characters
    // (a letter keeps its accents): the line itself when it fits, the empty text when
    // not even its first character does.
    // Only as much of a long line is measured as the width can hold.
    QString cut(QStringView line, double width) const;

    // Draws `text` with its first baseline at (x, baselineY), laid out as wrap() says,
    // one line under the other; returns the lines drawn and their height.
    Wrapped drawString(const QString& text, double x, double baselineY, double wrapWidth = 0);
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // The outline of a rectangle whose corners are rounded with the given arc width
    // and height (the full diameter of the corner's ellipse).
    virtual void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) = 0;

    // The lines a text is drawn as (split at CR LF, CR and LF).
    static QStringList splitLines(const QString& text);

protected:
    // Draws the lines that drawString() laid out for `text`, the first at (x, baselineY)
    // and each further one textHeight() lower.
    virtual void drawLines(const QString& text, const QStringList& lines, double x, double baselineY,
                           double wrapWidth) = 0;
};

// Page graphics on a QPrinter, through a QPainter. Pages go to the printer (or the
// PDF file the printer is set to) when end() is called or the object is destroyed.
class PrinterPageGraphics : public PageGraphics {
public:
    explicit PrinterPageGraphics(QPrinter& printer);
    ~PrinterPageGraphics() override;

    bool begin() override;
    bool newPage() override;
    bool end() override;
    bool isActive() const;

    double width() const override;
    double height() const override;
    void setTextFont(const QString& family) override;
    void setTextSize(double points) override;
    void setBold(bool bold) override;
    QString textFont() const override;
    double textSize() const override;
    bool bold() const override;
    void setPenWidth(double points) override;
    double penWidth() const override { return m_penWidth; }
    double textHeight() const override;
    double textAscent() const override;
    double stringWidth(const QString& text) const override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) override;

protected:
    void drawLines(const QString& text, const QStringList& lines, double x, double baselineY,
                   double wrapWidth) override;

private:
    void applyFont();
    void applyPen();
    double toDevice(double points) const { return points * m_scale; }

    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    QString m_family;
    double m_size = 12;
    bool m_bold = false;
    double m_penWidth = 1;
    double m_scale = 1; // device units per point
};

// Page graphics that draws nothing and records every call, for tests. Its font
// metrics follow a fixed rule, so positions can be computed by hand:
// textHeight = 1.25 x size, textAscent = size, stringWidth = 0.5 x size per character.
// It lays out text by the same rule as the printer (PageGraphics::wrap) and can be
// told to fail at begin, at a new page or at the end.
class RecordingPageGraphics : public PageGraphics {
public:
    enum class Kind { Text, Line, RoundRect, NewPage };
    struct Op {
        Kind kind = Kind::Text;
        int page = 0;    // 0 for the first page
        QString text;    // Text: the text as given
        QStringList lines; // Text: the lines it was drawn as
        double x = 0, y = 0, w = 0, h = 0; // Text: x, baseline y, wrap width; Line: x1, y1, x2, y2;
                                           // RoundRect: x, y, w, h
        double arcWidth = 0, arcHeight = 0;
        QString font;    // the font when a text was drawn
        double size = 0;
        bool bold = false;
        double penWidth = 0; // the pen when a line or an outline was drawn
    };

    RecordingPageGraphics(double width, double height) : m_width(width), m_height(height) {}

    bool begin() override;
    bool newPage() override;
    bool end() override;

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    void setTextFont(const QString& family) override { m_family = family; }
    void setTextSize(double points) override { m_size = points; }
    void setBold(bool bold) override { m_bold = bold; }
    QString textFont() const override { return m_family; }
    double textSize() const override { return m_size; }
    bool bold() const override { return m_bold; }
    void setPenWidth(double points) override { m_penWidth = points; }
    double penWidth() const override { return m_penWidth; }
    double textHeight() const override { return m_size * 1.25; }
    double textAscent() const override { return m_size; }
    double stringWidth(const QString& text) const override { return 0.5 * m_size * text.size(); }
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) override;

    const std::vector<Op>& ops() const { return m_ops; }
    // The drawn texts only, in drawing order.
    std::vector<Op> texts() const;
    int pageCount() const { return m_page + 1; }
    bool begun() const { return m_begun; }
    bool ended() const { return m_ended; }

    // Failures to act out: begin() fails; the new page after `pages` successful ones fails
    // (0: the first newPage() call); end() fails.
    void failBegin() { m_failBegin = true; }
    void failNewPageAfter(int pages) { m_failNewPageAfter = pages; }
    void failEnd() { m_failEnd = true; }

protected:
    void drawLines(const QString& text, const QStringList& lines, double x, double baselineY,
                   double wrapWidth) override;

private:
    double m_width, m_height;
    QString m_family = QStringLiteral("Helvetica");
    double m_size = 12;
    bool m_bold = false;
    double m_penWidth = 1;
    int m_page = 0;
    bool m_begun = false, m_ended = false;
    bool m_failBegin = false, m_failEnd = false;
    int m_failNewPageAfter = -1;
    std::vector<Op> m_ops;
};

} // namespace wc
