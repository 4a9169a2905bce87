/*
 * Defines the three grids' fixed layouts and converts a grid's 50 x columns cells to and from the
 * TAB-separated text stored in one column. GridCells keeps the cells in a flat row-major vector,
 * write() walks it row by row, and read() maps each TAB-delimited field back to a cell by the
 * field's number.
 */
#include "tickets/GridText.h"

namespace wc {

namespace {
// Entries must follow GridKind's order, since of() indexes this array by the enum's value; unused
// heading slots are null and unused widths 0, and the services grid has no quantity or price
// column (-1).
const std::array<GridDef, 3> kGrids = {{
    {GridKind::Invoice, "invoicelist", "invoice", 5,
     {"Description", "Estimate ($)", "Quantity/Hours", "Unit Price / $ per hour", "Total ($)"},
     {320, 80, 120, 120, 80}, 2, 3, 4, "subtotall"},
    {GridKind::Supplies, "supplieslist", "supplieslist", 4,
     {"Supplies Description", "Quantity", "Unit Price ($)", "Total ($)", nullptr},
     {450, 100, 100, 100, 0}, 1, 2, 3, "suppliestotal"},
    {GridKind::Services, "servicelist", "vendorlist", 2,
     {"Service Description", "Total ($)", nullptr, nullptr, nullptr},
     {600, 150, 0, 0, 0}, -1, -1, 1, "servicestotal"},
}};

const QChar kTab(QLatin1Char('\t'));
} // namespace

namespace GridDefs {
const GridDef& of(GridKind kind)
{
    return kGrids[static_cast<std::size_t>(kind)];
}

std::span<const GridDef> all()
{
    return kGrids;
}
} // namespace GridDefs

// ---------------------------------------------------------------- GridCells

GridCells::GridCells(int columns)
    : m_columns(columns < 0 ? 0 : columns), m_cells(std::size_t(kRows) * std::size_t(m_columns))
{
}

GridCells::GridCells(GridKind kind) : GridCells(GridDefs::of(kind).columns) {}

const QString& GridCells::cell(int row, int column) const
{
    static const QString empty;
    // The range check guards the flat index row x columns + column; with 4 columns, cell (2, 1) is
    // element 9.
    if (row < 0 || row >= kRows || column < 0 || column >= m_columns)
        return empty;
    return m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
}

void GridCells::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= kRows || column < 0 || column >= m_columns)
        return;
    m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)] = text;
}

// ---------------------------------------------------------------- GridText

namespace GridText {

QString sanitizeCell(const QString& text)
{
    if (!text.contains(kTab))
        return text;
    QString out = text;
    out.replace(kTab, QLatin1Char(' '));
    return out;
}

QString write(const GridCells& cells)
{
    const int n = cells.columns();
    // The capacity estimate counts one TAB per row plus one after each cell, 50 x (n + 1), then
    // adds the cell lengths; for 2 empty columns that is 150.
    qsizetype size = qsizetype(GridCells::kRows) * (n + 1);
    for (int r = 0; r < GridCells::kRows; ++r)
        for (int c = 0; c < n; ++c)
            size += cells.cell(r, c).size();
    QString text;
    text.reserve(size);
    for (int r = 0; r < GridCells::kRows; ++r) {
        text += kTab;
        for (int c = 0; c < n; ++c) {
            const QString& cell = cells.cell(r, c);
            if (cell.contains(kTab))
                text += sanitizeCell(cell);
            else
                text += cell;
            text += kTab;
        }
    }
    return text;
}

GridCells read(QStringView text, int columns)
{
    GridCells cells(columns);
    const int n = cells.columns();
    if (n == 0)
        return cells;
    const qsizetype stride = n + 1;
    // Only fields 2 through 50 x stride + 1 carry the grid, and field 1 comes before the first
    // TAB. With 2 columns (stride 3), field 2 is cell (0,0), field 3 is cell (0,1), field 4 has c
    // == 2 and is the row's separator place, and field 5 is cell (1,0).
    const qsizetype lastField = qsizetype(GridCells::kRows) * stride + 1;

    // Field 1 runs up to the first TAB; field f starts after the (f-1)th TAB.
    qsizetype field = 1;
    qsizetype start = 0;
    while (field <= lastField) {
        qsizetype end = text.indexOf(kTab, start);
        // With no further TAB, this field runs to the end of the text and the loop stops after it;
        // cells not reached stay empty.
        const bool last = end < 0;
        if (last)
            end = text.size();
        if (field >= 2) {
            const qsizetype k = field - 2;
            const qsizetype c = k % stride;
            if (c < n)
                cells.setCell(int(k / stride), int(c), text.mid(start, end - start).toString());
        }
        if (last)
            break;
        start = end + 1;
        ++field;
    }
    return cells;
}

GridCells read(QStringView text, GridKind kind)
{
    return read(text, GridDefs::of(kind).columns);
}

} // namespace GridText

} // namespace wc
