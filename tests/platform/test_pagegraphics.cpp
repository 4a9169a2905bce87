// Page graphics: drawing on a printer (a PDF read back with pdftotext) and the
// recording implementation the printouts' tests use.
#include "platform/PageGraphics.h"

#include "TestEnv.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace wc;

TEST(PageGraphics, SplitLines)
{
    EXPECT_EQ(PageGraphics::splitLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(PageGraphics::splitLines(QStringLiteral("one")), QStringList{"one"});
    EXPECT_EQ(PageGraphics::splitLines(QStringLiteral("\n")), (QStringList{"", ""}));
    EXPECT_EQ(PageGraphics::splitLines(QStringLiteral("a\n\rb")), (QStringList{"a", "", "b"}));
}

TEST(PageGraphics, PrinterMetricsAreInPoints)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    auto dir = test::freshDir();
    printer.setOutputFileName(dir->path() + QStringLiteral("/m.pdf"));
    PrinterPageGraphics g(printer);
    ASSERT_TRUE(g.begin());
    EXPECT_NEAR(g.width(), 612, 1);
    EXPECT_NEAR(g.height(), 792, 1);

    g.setTextFont(QStringLiteral("Arial"));
    g.setTextSize(9);
    EXPECT_EQ(g.textFont(), QStringLiteral("Arial"));
    EXPECT_EQ(g.textSize(), 9);
    const double h9 = g.textHeight();
    EXPECT_GT(h9, 9);
    EXPECT_LT(h9, 14);
    EXPECT_GT(g.textAscent(), 5);
    EXPECT_LT(g.textAscent(), h9);
    EXPECT_GT(g.stringWidth(QStringLiteral("WWWW")), g.stringWidth(QStringLiteral("iiii")));
    const double plain = g.stringWidth(QStringLiteral("Workcard"));
    g.setBold(true);
    EXPECT_TRUE(g.bold());
    EXPECT_GT(g.stringWidth(QStringLiteral("Workcard")), plain);
    g.setBold(false);
    g.setTextSize(18);
    EXPECT_NEAR(g.textHeight(), 2 * h9, 1.0);
    EXPECT_TRUE(g.end());
}

TEST(PageGraphics, DrawsTextLinesAndRoundRectsOnPages)
{
    auto dir = test::freshDir();
    const QString pdf = dir->path() + QStringLiteral("/page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    {
        PrinterPageGraphics g(printer);
        ASSERT_TRUE(g.begin());
        g.setTextFont(QStringLiteral("Arial"));
        g.setTextSize(12);
        g.drawString(QStringLiteral("First page\rsecond line\r\nthird line"), 20, 40);
        g.drawLine(20, 100, 200, 100);
        g.drawRoundRect(20, 120, 200, 60, 16, 16);
        g.setBold(true);
        g.drawString(QStringLiteral("words that wrap at a narrow width"), 20, 220, 80);
        EXPECT_TRUE(g.newPage());
        g.drawString(QStringLiteral("Second page"), 20, 40);
        EXPECT_TRUE(g.end());
    }
    const QString text = test::pdfText(pdf);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << text.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("First page")));
    // The lines of one text come one under the other.
    const QStringList lines = pages[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const int first = int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*First page\\s*"))));
    ASSERT_GE(first, 0) << text.toStdString();
    EXPECT_TRUE(lines.value(first + 1).trimmed() == QStringLiteral("second line")) << text.toStdString();
    EXPECT_TRUE(lines.value(first + 2).trimmed() == QStringLiteral("third line")) << text.toStdString();
    // Wrapped: no line holds the whole sentence.
    EXPECT_FALSE(text.contains(QStringLiteral("words that wrap at a narrow width")));
    EXPECT_TRUE(text.contains(QStringLiteral("narrow")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Second page")));
}

TEST(PageGraphics, RecordingKeepsEveryCall)
{
    RecordingPageGraphics g(500, 700);
    g.setTextFont(QStringLiteral("Arial"));
    g.setTextSize(10);
    EXPECT_EQ(g.textHeight(), 12.5);
    EXPECT_EQ(g.textAscent(), 10);
    EXPECT_EQ(g.stringWidth(QStringLiteral("abcd")), 20);
    g.drawString(QStringLiteral("hello"), 1, 2);
    g.drawLine(1, 2, 3, 4);
    EXPECT_TRUE(g.newPage());
    g.setBold(true);
    g.drawRoundRect(5, 6, 7, 8, 9, 10);
    g.drawString(QStringLiteral("bold"), 3, 4, 50);

    const auto& ops = g.ops();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].kind, RecordingPageGraphics::Kind::Text);
    EXPECT_EQ(ops[0].text, QStringLiteral("hello"));
    EXPECT_EQ(ops[0].font, QStringLiteral("Arial"));
    EXPECT_EQ(ops[0].size, 10);
    EXPECT_FALSE(ops[0].bold);
    EXPECT_EQ(ops[1].kind, RecordingPageGraphics::Kind::Line);
    EXPECT_EQ(ops[1].h, 4);
    EXPECT_EQ(ops[2].kind, RecordingPageGraphics::Kind::NewPage);
    EXPECT_EQ(ops[3].kind, RecordingPageGraphics::Kind::RoundRect);
    EXPECT_EQ(ops[3].page, 1);
    EXPECT_EQ(ops[3].arcHeight, 10);
    EXPECT_TRUE(ops[4].bold);
    EXPECT_EQ(ops[4].w, 50);
    EXPECT_EQ(g.pageCount(), 2);
    EXPECT_EQ(g.texts().size(), 2u);
}

TEST(PageGraphics, RecordingKeepsThePenAndTheLinesOfEachText)
{
    RecordingPageGraphics g(600, 800);
    EXPECT_EQ(g.penWidth(), 1);
    g.drawLine(0, 0, 10, 0);
    g.setPenWidth(3);
    g.drawRoundRect(0, 0, 10, 10, 5, 5);
    g.drawLine(0, 0, 10, 0);
    g.setTextSize(10); // a character is 5 wide, a line 12.5 high
    const auto laid = g.drawString(QStringLiteral("aaaa bbbb cccc\rdd"), 7, 30, 45);
    EXPECT_EQ(laid.lines, (QStringList{"aaaa bbbb", "cccc", "dd"}));
    EXPECT_EQ(laid.height, 3 * 12.5);

    const auto& ops = g.ops();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].penWidth, 1);
    EXPECT_EQ(ops[1].penWidth, 3);
    EXPECT_EQ(ops[2].penWidth, 3);
    EXPECT_EQ(ops[3].text, QStringLiteral("aaaa bbbb cccc\rdd"));
    EXPECT_EQ(ops[3].lines, laid.lines);
    EXPECT_EQ(ops[3].w, 45);
}

// The layout rule of wrapped text, the same for every page graphics: line ends split,
// then each line is cut at blanks so that no piece is wider than the width; a word
// wider than the width stands alone; nothing is lost.
TEST(PageGraphics, WrapRule)
{
    struct Case {
        QString text;
        double width;
        QStringList lines;
    };
    // Size 10 on the recording page: 5 per character.
    const Case cases[] = {
        {"", 0, {""}},
        {"", 100, {""}},
        {"one two three", 0, {"one two three"}},          // no width: never wrapped
        {"one two three", 65, {"one two three"}},         // 13 characters fit exactly
        {"one two three", 64, {"one two", "three"}},
        {"one two three", 35, {"one two", "three"}},
        {"one two three", 34, {"one", "two", "three"}},
        {"unbreakableword x", 20, {"unbreakableword", "x"}},
        {"a\r\nb c\nd", 15, {"a", "b c", "d"}},
        {"a  b", 10, {"a ", "b"}},                       // a double blank keeps its blank
        // The blanks a line starts with are kept in front of its first word.
        {"  indented", 100, {"  indented"}},
        {"  one two", 35, {"  one", "two"}},
        {"a\n  b c\r\n    d", 100, {"a", "  b c", "    d"}},
        {"    longword x", 30, {"    longword", "x"}}, // the indent stays with its word
        {"   ", 100, {"   "}},
    };
    RecordingPageGraphics g(600, 800);
    g.setTextSize(10);
    for (const Case& c : cases) {
        const auto w = g.wrap(c.text, c.width);
        EXPECT_EQ(w.lines, c.lines) << c.text.toStdString() << " at " << c.width;
        EXPECT_EQ(w.height, c.lines.size() * 12.5) << c.text.toStdString();
    }
}

// A text cut to a width: the longest start that fits, in whole characters.
TEST(PageGraphics, CutKeepsTheStartThatFits)
{
    struct Case {
        QString line;
        double width;
        QString start;
    };
    // Size 10 on the recording page: 5 per UTF-16 unit.
    const Case cases[] = {
        {"abcdef", 30, "abcdef"}, // fits exactly
        {"abcdef", 29.9, "abcde"},
        {"abcdef", 5, "a"},
        {"abcdef", 4.9, ""},
        {"", 0, ""},
        {"  ab", 12, "  "},
        {QStringLiteral("e\u0301e\u0301x"), 15, QStringLiteral("e\u0301")}, // an accent stays with its letter
        {QStringLiteral("e\u0301x"), 9, ""},
        {QStringLiteral("a\U0001F600b"), 10, "a"}, // a character beyond the first plane is not split
        {QStringLiteral("a\U0001F600b"), 15, QStringLiteral("a\U0001F600")},
    };
    RecordingPageGraphics g(600, 800);
    g.setTextSize(10);
    for (const Case& c : cases)
        EXPECT_EQ(g.cut(c.line, c.width), c.start) << c.line.toStdString() << " at " << c.width;
    // A long text: the cut is as long as the width allows.
    const QString longLine(30000, QLatin1Char('m'));
    EXPECT_EQ(g.cut(longLine, 1000).size(), 200);
    EXPECT_EQ(g.cut(longLine, 3000).size(), 600); // more than the first start measured
    EXPECT_EQ(g.cut(longLine, 150000).size(), 30000);
    // The last letter fits, its accent would not: the letter goes too.
    EXPECT_EQ(g.cut(longLine + QStringLiteral("e\u0301"), 150005).size(), 30000);

    // On the printer, with its own font: the start fits, one more character would not.
    auto dir = test::freshDir();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir->path() + QStringLiteral("/cut.pdf"));
    PrinterPageGraphics p(printer);
    ASSERT_TRUE(p.begin());
    p.setTextSize(12);
    const QString text = QStringLiteral("Workcard prints every value in its place");
    for (double width : {40.0, 100.0, 150.0}) {
        const QString start = p.cut(text, width);
        ASSERT_TRUE(text.startsWith(start));
        ASSERT_LT(start.size(), text.size());
        EXPECT_LE(p.stringWidth(start), width);
        EXPECT_GT(p.stringWidth(text.left(start.size() + 1)), width);
    }
    EXPECT_EQ(p.cut(text, 1000), text);
    EXPECT_TRUE(p.end());
}

// The printer lays out text by the same rule with its own font metrics, and draws
// exactly the lines it reports.
TEST(PageGraphics, PrinterWrapsByTheSameRule)
{
    auto dir = test::freshDir();
    const QString pdf = dir->path() + QStringLiteral("/wrap.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    PageGraphics::Wrapped laid;
    {
        PrinterPageGraphics g(printer);
        ASSERT_TRUE(g.begin());
        g.setTextSize(12);
        const auto planned = g.wrap(text, 150);
        laid = g.drawString(text, 20, 40, 150);
        EXPECT_EQ(laid.lines, planned.lines);
        EXPECT_DOUBLE_EQ(laid.height, planned.lines.size() * g.textHeight());
        ASSERT_GT(laid.lines.size(), 2);
        EXPECT_EQ(laid.lines.join(QLatin1Char(' ')), text);
        for (const QString& line : laid.lines) {
            EXPECT_LE(g.stringWidth(line), 150) << line.toStdString();
            // Nothing more would have fitted: the next word makes the line too wide.
        }
        for (int i = 0; i + 1 < laid.lines.size(); ++i) {
            const QString longer = laid.lines[i] + QLatin1Char(' ') + laid.lines[i + 1].section(QLatin1Char(' '), 0, 0);
            EXPECT_GT(g.stringWidth(longer), 150) << longer.toStdString();
        }
        g.setPenWidth(3);
        EXPECT_EQ(g.penWidth(), 3);
        g.drawLine(20, 200, 300, 200);
        EXPECT_TRUE(g.end());
    }
    const QStringList shown = test::pdfText(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString& l : shown) {
        if (!l.trimmed().isEmpty() && l.trimmed() != QStringLiteral("\f"))
            trimmed << l.simplified();
    }
    EXPECT_EQ(trimmed, laid.lines);
}

TEST(PageGraphics, PrinterReportsAJobThatCannotStart)
{
    auto dir = test::freshDir();
    const QString blocker = dir->path() + QStringLiteral("/file");
    ASSERT_TRUE(test::writeFile(blocker, "x"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(blocker + QStringLiteral("/out.pdf"));
    PrinterPageGraphics g(printer);
    EXPECT_FALSE(g.begin());
    EXPECT_FALSE(g.isActive());
    EXPECT_FALSE(g.newPage()); // no job, no page
    g.drawString(QStringLiteral("nowhere"), 10, 10); // draws nothing, and does not crash
}

TEST(PageGraphics, RecordingActsOutFailures)
{
    RecordingPageGraphics ok(600, 800);
    EXPECT_TRUE(ok.begin());
    EXPECT_TRUE(ok.newPage());
    EXPECT_TRUE(ok.end());
    EXPECT_TRUE(ok.begun());
    EXPECT_TRUE(ok.ended());
    EXPECT_EQ(ok.pageCount(), 2);

    RecordingPageGraphics noStart(600, 800);
    noStart.failBegin();
    EXPECT_FALSE(noStart.begin());
    EXPECT_FALSE(noStart.begun());

    RecordingPageGraphics noThirdPage(600, 800);
    noThirdPage.failNewPageAfter(1);
    EXPECT_TRUE(noThirdPage.newPage());
    EXPECT_FALSE(noThirdPage.newPage());
    EXPECT_FALSE(noThirdPage.newPage());
    EXPECT_EQ(noThirdPage.pageCount(), 2);

    RecordingPageGraphics noEnd(600, 800);
    noEnd.failEnd();
    EXPECT_TRUE(noEnd.begin());
    EXPECT_FALSE(noEnd.end());
    EXPECT_FALSE(noEnd.ended());
}
