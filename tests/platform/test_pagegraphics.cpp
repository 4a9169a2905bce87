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
        g.nextPage();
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
    g.nextPage();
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
    EXPECT_EQ(ops[2].kind, RecordingPageGraphics::Kind::NextPage);
    EXPECT_EQ(ops[3].kind, RecordingPageGraphics::Kind::RoundRect);
    EXPECT_EQ(ops[3].page, 1);
    EXPECT_EQ(ops[3].arcHeight, 10);
    EXPECT_TRUE(ops[4].bold);
    EXPECT_EQ(ops[4].w, 50);
    EXPECT_EQ(g.pageCount(), 2);
    EXPECT_EQ(g.texts().size(), 2u);
}
