#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <span>
#include <vector>

namespace wc {

// The record view's three line grids.
enum class GridKind { Invoice, Supplies, Services };

// What sets one grid apart from the others.
struct GridDef {
    GridKind kind;
    const char* control;        // the main window's list box (objectName)
    const char* column;         // the Customers column that holds its grid text
    int columns;                // cells a row: 5, 4 or 2
    std::array<const char*, 5> headings;  // the first `columns` are used
    std::array<int, 5> widths;            // column widths in pixels
    int quantityColumn;         // -1: the grid computes no line totals
    int priceColumn;            // -1: as above
    int totalColumn;            // the column the total field sums
    const char* totalField;     // the edit field that receives the column sum
};

namespace GridDefs {
const GridDef& of(GridKind kind);
std::span<const GridDef> all();   // invoice, supplies, services
} // namespace GridDefs

// The cells of one grid: always 50 rows of `columns` texts.
class GridCells {
public:
    static constexpr int kRows = 50;

    explicit GridCells(int columns);
    explicit GridCells(GridKind kind);

    int columns() const { return m_columns; }
    int rows() const { return kRows; }
    // The cell's text; a cell outside the grid reads as the empty text.
    const QString& cell(int row, int column) const;
    // Sets a cell; a cell outside the grid is ignored.
    void setCell(int row, int column, const QString& text);

    bool operator==(const GridCells&) const = default;

private:
    int m_columns;
    std::vector<QString> m_cells;
};

// Grid text: the text form in which one grid is stored in one column. For each of the
// 50 rows a TAB, then each cell followed by a TAB; rows joined with nothing between.
// A grid of empty cells is 50 x (columns + 1) TABs.
namespace GridText {

// The grid text of the cells. A TAB inside a cell would shift every later cell when
// the text is read back, so each one is written as a blank (sanitizeCell).
QString write(const GridCells& cells);

// The cells of a grid text. The text is cut at every TAB into fields numbered from 1;
// cell (r, c) is field r x (columns + 1) + c + 2, and a field beyond the text's last
// is empty. So a short or empty text gives empty cells, anything after row 49 is
// ignored, and a TAB that a cell holds (a text written by another program) moves the
// grid's later fields one place on: later cells move right, a cell landing on a row's
// separator place is dropped, and a separator landing in a cell leaves it empty.
GridCells read(QStringView text, int columns);
GridCells read(QStringView text, GridKind kind);

// A cell's text made safe for the grid: every TAB becomes a blank. Typed and pasted
// cell texts go through it before they reach a cell; line ends stay.
QString sanitizeCell(const QString& text);

} // namespace GridText

} // namespace wc
