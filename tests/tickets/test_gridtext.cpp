/*
 * Checks the stored text form of the three grid kinds. Each of the 50 rows is written as a TAB
 * followed by its cells, each cell followed by a TAB. So row r, cell c is TAB-separated field r ×
 * (columns + 1) + c + 2, counting the text before the first TAB as field 1, and each row ends with
 * an empty separator place. The tests pin the exact layout, round trips of awkward text, how
 * short, long or shifted texts are read, and the per-kind column table.
 */
#include "tickets/GridText.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace wc;

namespace {

QString tabs(int n) { return QString(n, QLatin1Char('\t')); }

TEST(GridText, EmptyGridsAreOnlyTabs)
{
    struct Case {
        GridKind kind;
        int tabs;
    };
    // Each grid has 50 rows of columns + 1 TABs: Invoice has 5 columns, giving 50 × 6 = 300;
    // Supplies has 4, giving 250; Services has 2, giving 150.
    for (const Case c : {Case{GridKind::Invoice, 300}, Case{GridKind::Supplies, 250}, Case{GridKind::Services, 150}}) {
        const GridCells empty(c.kind);
        const QString text = GridText::write(empty);
        EXPECT_EQ(text, tabs(c.tabs));
        EXPECT_EQ(GridText::read(text, c.kind), empty);
    }
}

TEST(GridText, ServicesRowZeroIsWrittenAsTheRowsJoined)
{
    GridCells cells(GridKind::Services);
    cells.setCell(0, 0, QStringLiteral("Setup"));
    cells.setCell(0, 1, QStringLiteral("40.00"));
    // Row 0 takes the first three TABs; the other 49 rows are three TABs each.
    const QString expected = QStringLiteral("\tSetup\t40.00\t") + tabs(49 * 3);
    EXPECT_EQ(GridText::write(cells), expected);
    EXPECT_EQ(GridText::read(expected, GridKind::Services), cells);
}

TEST(GridText, EveryCellRoundTrips)
{
    for (const GridDef& grid : GridDefs::all()) {
        GridCells cells(grid.kind);
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < grid.columns; ++c)
                cells.setCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        // Line ends, quotes and non-ASCII text come back unchanged.
        cells.setCell(7, 0, QStringLiteral("two\nlines\r\nhere"));
        cells.setCell(8, 0, QStringLiteral("O'Brien \"quoted\" caf\u00e9 \u20ac"));
        // The last cell of the last row, so the tail of the text round trips too.
        cells.setCell(49, grid.columns - 1, QStringLiteral("last"));
        EXPECT_EQ(GridText::read(GridText::write(cells), grid.kind), cells) << grid.control;
    }
}

TEST(GridText, CellOfRowAndColumnIsItsNumberedField)
{
    // Invoice: cell (r, c) is field r * 6 + c + 2.
    GridCells cells(GridKind::Invoice);
    cells.setCell(3, 4, QStringLiteral("x"));
    const QStringList fields = GridText::write(cells).split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 50 * 6 + 1);
    // Row 3, cell 4 is field 3 × 6 + 4 + 2 = 24, which is list index 23; the 300 TABs split into
    // 301 fields.
    EXPECT_EQ(fields.at(3 * 6 + 4 + 2 - 1), QStringLiteral("x"));
}

TEST(GridText, ShortEmptyAndLongTextsReadAsFarAsTheyGo)
{
    struct Case {
        QString text;
        int row;
        int column;
        QString expected;
    };
    const QString full = QStringLiteral("\ta\tb\t") + tabs(49 * 3);
    // In the last case, field 5 is row 1, cell 0 (1 × 3 + 0 + 2), with fields 2 to 4 being row 0's
    // two cells and its separator.
    const Case cases[] = {
        {QString(), 0, 0, QString()},
        {QStringLiteral("\ta\tb"), 0, 1, QStringLiteral("b")},   // no closing TAB
        {QStringLiteral("\ta"), 0, 1, QString()},                // field missing
        {QStringLiteral("junk-before\ta\tb\t"), 0, 0, QStringLiteral("a")},  // field 1 is skipped
        {full + QStringLiteral("extra\tmore"), 49, 1, QString()},  // beyond row 49 is ignored
        {QStringLiteral("\t\t\t\tz\t"), 1, 0, QStringLiteral("z")},
    };
    for (const Case& c : cases) {
        const GridCells cells = GridText::read(c.text, GridKind::Services);
        EXPECT_EQ(cells.cell(c.row, c.column), c.expected) << c.text.toStdString();
    }
}

TEST(GridText, TabInsideACellShiftsTheLaterCellsOnReading)
{
    // Services rows: TAB cell0 TAB cell1 TAB. Row 0 held "a<TAB>b" and "1.00", row 1
    // "next" and "2.00", written unchanged by an older writer.
    const QString stored = QStringLiteral("\ta\tb\t1.00\t\tnext\t2.00\t") + tabs(48 * 3);
    // By field: 2 is "a", 3 is "b", 4 is "1.00" (row 0's separator), 5 is empty, 6 is "next" and 7
    // is "2.00" (row 1's separator).
    const GridCells cells = GridText::read(stored, GridKind::Services);
    EXPECT_EQ(cells.cell(0, 0), QStringLiteral("a"));
    EXPECT_EQ(cells.cell(0, 1), QStringLiteral("b"));     // moved right
    // "1.00" lands on row 0's separator place and is dropped; the separator lands in
    // row 1's first cell, leaving it empty.
    EXPECT_EQ(cells.cell(1, 0), QString());
    EXPECT_EQ(cells.cell(1, 1), QStringLiteral("next"));
    // "2.00" lands on row 1's separator place: dropped too; row 2 stays empty.
    EXPECT_EQ(cells.cell(2, 0), QString());
    EXPECT_EQ(cells.cell(2, 1), QString());
}

TEST(GridText, WriterTurnsATabInACellIntoABlank)
{
    GridCells cells(GridKind::Supplies);
    cells.setCell(0, 0, QStringLiteral("paper\tA4"));
    cells.setCell(0, 1, QStringLiteral("3"));
    const QString text = GridText::write(cells);
    // The TAB count stays at 50 × 5 = 250, so no cell was split.
    EXPECT_EQ(text.count(QLatin1Char('\t')), 250);
    const GridCells back = GridText::read(text, GridKind::Supplies);
    EXPECT_EQ(back.cell(0, 0), QStringLiteral("paper A4"));
    EXPECT_EQ(back.cell(0, 1), QStringLiteral("3"));
}

TEST(GridText, SanitizeCell)
{
    // Each TAB becomes one blank, so two TABs give two blanks; line breaks stay.
    EXPECT_EQ(GridText::sanitizeCell(QStringLiteral("a\tb\t\tc")), QStringLiteral("a b  c"));
    EXPECT_EQ(GridText::sanitizeCell(QStringLiteral("line\nend")), QStringLiteral("line\nend"));
    EXPECT_EQ(GridText::sanitizeCell(QString()), QString());
}

TEST(GridCells, OutsideCellsReadEmptyAndIgnoreWrites)
{
    GridCells cells(GridKind::Services);
    // Row 50, column 2 of a two-column grid and row -1 are all outside the grid.
    cells.setCell(50, 0, QStringLiteral("x"));
    cells.setCell(0, 2, QStringLiteral("x"));
    cells.setCell(-1, 0, QStringLiteral("x"));
    EXPECT_EQ(cells, GridCells(GridKind::Services));
    EXPECT_EQ(cells.cell(0, 5), QString());
    EXPECT_EQ(cells.cell(99, 0), QString());
}

TEST(GridDefs, FamilyTable)
{
    const GridDef& inv = GridDefs::of(GridKind::Invoice);
    // The column counts 5, 4 and 2 are the ones behind the TAB counts tested above; -1 marks
    // Services as having no quantity column.
    EXPECT_EQ(inv.columns, 5);
    EXPECT_STREQ(inv.headings[4], "Total ($)");
    EXPECT_EQ(inv.quantityColumn, 2);
    EXPECT_EQ(inv.priceColumn, 3);
    EXPECT_EQ(inv.totalColumn, 4);
    EXPECT_STREQ(inv.totalField, "subtotall");
    const GridDef& sup = GridDefs::of(GridKind::Supplies);
    EXPECT_EQ(sup.columns, 4);
    EXPECT_EQ(sup.quantityColumn, 1);
    EXPECT_EQ(sup.totalColumn, 3);
    EXPECT_STREQ(sup.column, "supplieslist");
    const GridDef& srv = GridDefs::of(GridKind::Services);
    EXPECT_EQ(srv.columns, 2);
    EXPECT_EQ(srv.quantityColumn, -1);
    EXPECT_STREQ(srv.control, "servicelist");
    EXPECT_STREQ(srv.column, "vendorlist");
}

} // namespace
