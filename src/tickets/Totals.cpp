/*
 * Converts money texts to doubles with Money::parseAmount, computes in double and formats results
 * with Money::format. recomputeGrid first rewrites the selected row's total cell, then sums the
 * total column, so the sum reads the freshly formatted text.
 */
#include "tickets/Totals.h"

#include "platform/Money.h"

namespace wc::Totals {

double lineTotal(const QString& quantity, const QString& unitPrice)
{
    return Money::parseAmount(quantity) * Money::parseAmount(unitPrice);
}

QString lineTotalText(const QString& quantity, const QString& unitPrice)
{
    return Money::format(lineTotal(quantity, unitPrice));
}

double columnSum(const GridCells& cells, int column)
{
    double total = 0;
    for (int r = 0; r < cells.rows(); ++r)
        total += Money::parseAmount(cells.cell(r, column));
    return total;
}

double sum(const QStringList& amounts)
{
    double total = 0;
    for (const QString& a : amounts)
        total += Money::parseAmount(a);
    return total;
}

QString recomputeGrid(GridKind kind, GridCells& cells, int selectedRow)
{
    const GridDef& grid = GridDefs::of(kind);
    // A grid without a quantity column (index below 0), or a selectedRow of -1 or past the last
    // row, writes no cell; the sum is returned anyway.
    if (grid.quantityColumn >= 0 && selectedRow >= 0 && selectedRow < cells.rows()) {
        cells.setCell(selectedRow, grid.totalColumn,
                      lineTotalText(cells.cell(selectedRow, grid.quantityColumn),
                                    cells.cell(selectedRow, grid.priceColumn)));
    }
    return Money::format(columnSum(cells, grid.totalColumn));
}

bool isTaxed(int saleStatus)
{
    return saleStatus != int(SaleStatus::Resale) && saleStatus != int(SaleStatus::Exempt);
}

TaxResult computeTax(const QString& subtotal, const QString& taxRate, const QString& shippingCharges,
                     bool taxShipping, int saleStatus)
{
    const double sub = Money::parseAmount(subtotal);
    const double rate = Money::parseAmount(taxRate);
    const double ship = Money::parseAmount(shippingCharges);
    const double base = taxShipping ? sub + ship : sub;

    TaxResult r;
    // Example: subtotal 100, rate 8, shipping 10, box checked: base 110, tax 8.8, grand total
    // 118.8; a Resale status gives tax 0 and total 110.
    r.tax = isTaxed(saleStatus) ? base * (rate / 100.0) : 0.0;
    r.grandTotal = (sub + r.tax) + ship;
    r.taxText = Money::format(r.tax);
    r.grandTotalText = Money::format(r.grandTotal);
    return r;
}

} // namespace wc::Totals
