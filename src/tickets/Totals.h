#pragma once

#include "tickets/GridText.h"

#include <QString>
#include <QStringList>

namespace wc {

// The amounts the record view computes: line totals and column sums of the grids, and
// the invoice's tax and grand total. Amounts are read from and written as money text
// (Money::parseAmount, Money::format: "$60" is 60, "1,250.00" is 1250) and computed in
// double precision.
namespace Totals {

// Quantity x unit price of one grid row, each read as an amount ("$60" is 60, "12 pcs"
// is 12, an empty or non-numeric text 0).
double lineTotal(const QString& quantity, const QString& unitPrice);
QString lineTotalText(const QString& quantity, const QString& unitPrice);

// The sum of the amounts a column's cells show, row 0 to 49 in order. The line totals
// enter as the two-decimal texts they show, so ten lines that each show 0.00 sum to 0.
double columnSum(const GridCells& cells, int column);
// The same sum over any list of amount texts.
double sum(const QStringList& amounts);

// A grid's recomputation after one of its cells changed (the cell's text already
// holds the new text): for the invoice and supplies grids the selected row's total
// cell becomes quantity x unit price (no row is written when selectedRow is outside
// 0..49); the services grid writes no cell. Returns the text for the grid's total
// field (GridDef::totalField): the sum of its total column.
QString recomputeGrid(GridKind kind, GridCells& cells, int selectedRow);

// The sale status pop-up (salestatus), by index.
enum class SaleStatus { Taxable = 0, Resale = 1, Exempt = 2 };
// False for a resale or an exempt sale; any other index is taxed.
bool isTaxed(int saleStatus);

// Tax and grand total of the invoice, from the texts of the subtotal, the tax rate in
// percent and the shipping charges, the "Tax Shipping Charges" box and the sale status
// index. The taxed base is the subtotal, plus the shipping charges when the box is
// checked; tax = base x (rate / 100), or 0 for a "Resale" or "Exempt" sale; grand
// total = subtotal + tax + shipping charges, using the tax as computed, not as rounded
// for display.
struct TaxResult {
    double tax = 0;
    double grandTotal = 0;
    QString taxText;         // for the field taxfield
    QString grandTotalText;  // for the field grandtotall
};
TaxResult computeTax(const QString& subtotal, const QString& taxRate, const QString& shippingCharges,
                     bool taxShipping, int saleStatus);

} // namespace Totals

} // namespace wc
