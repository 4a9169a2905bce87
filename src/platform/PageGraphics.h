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
// corner of the printable area of the page; text is placed by its baseline. The
// program draws each page top to bottom and calls nextPage() between pages.
class PageGraphics {
public:
    virtual ~PageGraphics() = default;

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

    // Metrics of the current font: the distance from one line's baseline to the next,
    // the height above the baseline, and the advance of a text.
    virtual double textHeight() const = 0;
    virtual double textAscent() const = 0;
    virtual double stringWidth(const QString& text) const = 0;

    // Draws `text` with its first baseline at (x, baselineY). A text holding line ends
    // (CR, LF or CR LF) is drawn as successive lines, one textHeight apart. With a
    // wrapWidth above 0 each line is also wrapped at word boundaries to that width.
    virtual void drawString(const QString& text, double x, double baselineY, double wrapWidth = 0) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // The outline of a rectangle whose corners are rounded with the given arc width
    // and height (the full diameter of the corner's ellipse).
    virtual void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) = 0;
    // Ends the current page and starts a new, empty one.
    virtual void nextPage() = 0;

    // The lines a text is drawn as (split at CR LF, CR and LF).
    static QStringList splitLines(const QString& text);
};

// Page graphics on a QPrinter, through a QPainter. Pages go to the printer (or the
// PDF file the printer is set to) when end() is called or the object is destroyed.
class PrinterPageGraphics : public PageGraphics {
public:
    explicit PrinterPageGraphics(QPrinter& printer);
    ~PrinterPageGraphics() override;

    // Starts the print job; false when it cannot be started.
    bool begin();
    // Finishes the job; false when it could not be completed.
    bool end();
    bool isActive() const;

    double width() const override;
    double height() const override;
    void setTextFont(const QString& family) override;
    void setTextSize(double points) override;
    void setBold(bool bold) override;
    QString textFont() const override;
    double textSize() const override;
    bool bold() const override;
    double textHeight() const override;
    double textAscent() const override;
    double stringWidth(const QString& text) const override;
    void drawString(const QString& text, double x, double baselineY, double wrapWidth = 0) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) override;
    void nextPage() override;

private:
    void applyFont();
    double toDevice(double points) const { return points * m_scale; }

    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    QString m_family;
    double m_size = 12;
    bool m_bold = false;
    double m_scale = 1; // device units per point
};

// Page graphics that draws nothing and records every call, for tests. Its font
// metrics follow a fixed rule, so positions can be computed by hand:
// textHeight = 1.25 x size, textAscent = size, stringWidth = 0.5 x size per character.
class RecordingPageGraphics : public PageGraphics {
public:
    enum class Kind { Text, Line, RoundRect, NextPage };
    struct Op {
        Kind kind = Kind::Text;
        int page = 0;    // 0 for the first page
        QString text;    // Text: the text as given
        double x = 0, y = 0, w = 0, h = 0; // Text: x, baseline y, wrap width; Line: x1, y1, x2, y2;
                                           // RoundRect: x, y, w, h
        double arcWidth = 0, arcHeight = 0;
        QString font;    // the font when a text was drawn
        double size = 0;
        bool bold = false;
    };

    RecordingPageGraphics(double width, double height) : m_width(width), m_height(height) {}

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    void setTextFont(const QString& family) override { m_family = family; }
    void setTextSize(double points) override { m_size = points; }
    void setBold(bool bold) override { m_bold = bold; }
    QString textFont() const override { return m_family; }
    double textSize() const override { return m_size; }
    bool bold() const override { return m_bold; }
    double textHeight() const override { return m_size * 1.25; }
    double textAscent() const override { return m_size; }
    double stringWidth(const QString& text) const override { return 0.5 * m_size * text.size(); }
    void drawString(const QString& text, double x, double baselineY, double wrapWidth = 0) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) override;
    void nextPage() override;

    const std::vector<Op>& ops() const { return m_ops; }
    // The drawn texts only, in drawing order.
    std::vector<Op> texts() const;
    int pageCount() const { return m_page + 1; }

private:
    double m_width, m_height;
    QString m_family = QStringLiteral("Helvetica");
    double m_size = 12;
    bool m_bold = false;
    int m_page = 0;
    std::vector<Op> m_ops;
};

} // namespace wc
