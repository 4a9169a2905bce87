/*
 * Checks the money arithmetic behind ticket grids and tax. Each amount arrives as text a user
 * typed, is read leniently, and comes back as two-decimal text. lineTotalText gives quantity times
 * price. recomputeGrid writes that total into the selected row only and returns the sum of every
 * row's shown total cell. computeTax turns subtotal, rate percent and shipping into tax and
 * grand-total texts. The cases fix the rounding, done from unrounded values with half cents going
 * up, and how empty, unreadable, currency-marked or comma-grouped text is taken.
 */
#include "tickets/Totals.h"

#include <gtest/gtest.h>

using namespace wc;

namespace {

// One parameter row: quantity and price as typed, and the exact text lineTotalText must give for
// them.
struct LineCase {
    const char* quantity;
    const char* price;
    const char* total;
};

class LineTotal : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTotal, QuantityTimesPrice)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(Totals::lineTotalText(QString::fromLatin1(c.quantity), QString::fromLatin1(c.price)),
              QString::fromLatin1(c.total));
}

// Empty or unreadable text counts as zero ("abc", "", "hours"), and a leading number is kept from
// "12 pcs", so 12 x 1.50 = 18.00. 3 x 0.335 = 1.005 must come out as 1.01. A comma followed by
// three digits groups thousands, so "1,000" x 1.50 = 1500.00, while "1,25" gives 1.00, as if only
// the 1 were read.
INSTANTIATE_TEST_SUITE_P(Cases, LineTotal,
                         ::testing::Values(LineCase{"3", "19.99", "59.97"},
                                           // Held in double precision: no lost cents.
                                           LineCase{"1", "150000.01", "150000.01"},
                                           LineCase{"1", "131072.01", "131072.01"},
                                           LineCase{"1", "0.004", "0.00"}, LineCase{"abc", "5", "0.00"},
                                           LineCase{"2", "", "0.00"}, LineCase{"12 pcs", "1.50", "18.00"},
                                           LineCase{"2.5", "hours", "0.00"}, LineCase{"-1", "5", "-5.00"},
                                           LineCase{"3", "0.335", "1.01"},
                                           // Amounts as people write them.
                                           LineCase{"1", "$60", "60.00"}, LineCase{"2", "$ 19.99", "39.98"},
                                           LineCase{"1", "1,250.00", "1250.00"},
                                           LineCase{"1,000", "$1.50", "1500.00"},
                                           LineCase{"1", "1,25", "1.00"}));

// Invoice grids keep quantity in column 2, price in column 3 and the written total in column 4.
// Row 0 is 3 x 19.99 = 59.97, which is both stored and returned as the sum.
TEST(Totals, InvoiceGridWritesTheSelectedRowAndSumsTheShownTotals)
{
    GridCells g(GridKind::Invoice);
    g.setCell(0, 2, QStringLiteral("3"));
    g.setCell(0, 3, QStringLiteral("19.99"));
    EXPECT_EQ(Totals::recomputeGrid(GridKind::Invoice, g, 0), QStringLiteral("59.97"));
    EXPECT_EQ(g.cell(0, 4), QStringLiteral("59.97"));

    // A second line: the selected row only is recomputed, the sum takes every row.
    g.setCell(1, 2, QStringLiteral("2"));
    g.setCell(1, 3, QStringLiteral("10"));
    g.setCell(5, 2, QStringLiteral("9"));   // not selected: its total stays empty
    g.setCell(5, 3, QStringLiteral("9"));
    // The sum is row 0's earlier 59.97 plus row 1's new 20.00 = 79.97; row 5 was never selected,
    // so its empty total adds nothing.
    EXPECT_EQ(Totals::recomputeGrid(GridKind::Invoice, g, 1), QStringLiteral("79.97"));
    EXPECT_EQ(g.cell(1, 4), QStringLiteral("20.00"));
    EXPECT_EQ(g.cell(5, 4), QString());
}

// The sum adds shown totals, not raw products: each row's 0.004 shows as 0.00, so ten rows sum to
// 0.00 rather than the 0.04 of the unrounded values.
TEST(Totals, TenLinesOfFractionsOfACentSumToZero)
{
    GridCells g(GridKind::Invoice);
    QString sum;
    for (int r = 0; r < 10; ++r) {
        g.setCell(r, 2, QStringLiteral("1"));
        g.setCell(r, 3, QStringLiteral("0.004"));
        sum = Totals::recomputeGrid(GridKind::Invoice, g, r);
    }
    EXPECT_EQ(g.cell(9, 4), QStringLiteral("0.00"));
    EXPECT_EQ(sum, QStringLiteral("0.00"));
}

TEST(Totals, SuppliesUseTheirOwnColumnsAndServicesWriteNoCell)
{
    GridCells s(GridKind::Supplies);
    s.setCell(2, 1, QStringLiteral("4"));
    s.setCell(2, 2, QStringLiteral("2.50"));
    EXPECT_EQ(Totals::recomputeGrid(GridKind::Supplies, s, 2), QStringLiteral("10.00"));
    EXPECT_EQ(s.cell(2, 3), QStringLiteral("10.00"));

    GridCells v(GridKind::Services);
    v.setCell(0, 0, QStringLiteral("Setup"));
    v.setCell(0, 1, QStringLiteral("40.00"));
    v.setCell(3, 1, QStringLiteral("12.5"));
    const GridCells before = v;
    EXPECT_EQ(Totals::recomputeGrid(GridKind::Services, v, 0), QStringLiteral("52.50"));
    EXPECT_EQ(v, before);
}

// With -1 no row is recomputed, so the stale 7.00 in row 0 stays although 2 x 2 = 4, and the sum
// returns it. Selecting the empty row 50 leaves that sum unchanged.
TEST(Totals, NoSelectedRowStillSums)
{
    GridCells g(GridKind::Invoice);
    g.setCell(0, 2, QStringLiteral("2"));
    g.setCell(0, 3, QStringLiteral("2"));
    g.setCell(0, 4, QStringLiteral("7.00"));
    EXPECT_EQ(Totals::recomputeGrid(GridKind::Invoice, g, -1), QStringLiteral("7.00"));
    EXPECT_EQ(g.cell(0, 4), QStringLiteral("7.00"));
    EXPECT_EQ(Totals::recomputeGrid(GridKind::Invoice, g, 50), QStringLiteral("7.00"));
}

// Inputs to computeTax as typed, with the rate in percent, plus the expected tax and grand-total
// texts; saleStatus is a sale-type index.
struct TaxCase {
    const char* subtotal;
    const char* rate;
    const char* shipping;
    bool taxShipping;
    const char* tax;
    const char* grand;
    int saleStatus = 0; // Taxable
};

class Tax : public ::testing::TestWithParam<TaxCase> {};

TEST_P(Tax, TaxAndGrandTotal)
{
    const TaxCase& c = GetParam();
    const Totals::TaxResult r = Totals::computeTax(QString::fromLatin1(c.subtotal), QString::fromLatin1(c.rate),
                                                   QString::fromLatin1(c.shipping), c.taxShipping, c.saleStatus);
    EXPECT_EQ(r.taxText, QString::fromLatin1(c.tax));
    EXPECT_EQ(r.grandTotalText, QString::fromLatin1(c.grand));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tax,
    ::testing::Values(TaxCase{"100.00", "5", "10.00", false, "5.00", "115.00"},
                      TaxCase{"100.00", "5", "10.00", true, "5.50", "115.50"},
                      TaxCase{"59.97", "5", "", false, "3.00", "62.97"},
                      TaxCase{"100.00", "", "10.00", false, "0.00", "110.00"},
                      TaxCase{"100.00", "abc", "10.00", true, "0.00", "110.00"},
                      TaxCase{"100.00", "7.5", "", false, "7.50", "107.50"},
                      TaxCase{"9.94", "10", "", false, "0.99", "10.93"},
                      TaxCase{"0.10", "5", "", false, "0.01", "0.11"},
                      TaxCase{"150000.01", "0", "", false, "0.00", "150000.01"},
                      TaxCase{"", "", "", false, "0.00", "0.00"},
                      TaxCase{"$1,000.00", "5", "$10", false, "50.00", "1060.00"},
                      // Resale and exempt sales carry no tax, whatever the rate and the box.
                      TaxCase{"100.00", "5", "10.00", false, "0.00", "110.00", 1},
                      TaxCase{"100.00", "5", "10.00", true, "0.00", "110.00", 1},
                      TaxCase{"100.00", "5", "10.00", false, "0.00", "110.00", 2},
                      TaxCase{"100.00", "7.5", "10.00", true, "0.00", "110.00", 2},
                      TaxCase{"59.97", "5", "", false, "0.00", "59.97", 2},
                      // Any other index is taxed, as "Taxable".
                      TaxCase{"100.00", "5", "10.00", true, "5.50", "115.50", -1},
                      TaxCase{"100.00", "5", "10.00", true, "5.50", "115.50", 3}));

TEST(Totals, GrandTotalUsesUnroundedTax)
{
    // Tax 1.00 x 0.4% = 0.004 shows as 0.00, yet it enters the grand total:
    // 1.00 + 0.004 + 0.003 = 1.007 -> 1.01 (from the shown tax it would be 1.00).
    const Totals::TaxResult r = Totals::computeTax(QStringLiteral("1.00"), QStringLiteral("0.4"),
                                                   QStringLiteral("0.003"), false, 0);
    EXPECT_EQ(r.taxText, QStringLiteral("0.00"));
    EXPECT_EQ(r.grandTotalText, QStringLiteral("1.01"));
    // The unrounded tax is kept as a double next to its text, and it is the value the grand total
    // was built from.
    EXPECT_DOUBLE_EQ(r.tax, 0.004);
    // Half cents round away from zero in both amounts.
    const Totals::TaxResult b = Totals::computeTax(QStringLiteral("1.01"), QStringLiteral("50"), QString(), false, 0);
    EXPECT_EQ(b.taxText, QStringLiteral("0.51"));         // 0.505
    EXPECT_EQ(b.grandTotalText, QStringLiteral("1.52"));  // 1.515
}

// 80 at 6.25% gives 5.00 without shipping and 92 x 6.25% = 5.75 with it. The third call matches
// the first, so flipping the box back carries nothing over from the call before.
TEST(Totals, TogglingTaxShippingTwiceGivesTheFirstValues)
{
    const auto off = Totals::computeTax(QStringLiteral("80"), QStringLiteral("6.25"), QStringLiteral("12"), false, 0);
    const auto on = Totals::computeTax(QStringLiteral("80"), QStringLiteral("6.25"), QStringLiteral("12"), true, 0);
    EXPECT_NE(off.taxText, on.taxText);
    const auto again = Totals::computeTax(QStringLiteral("80"), QStringLiteral("6.25"), QStringLiteral("12"), false, 0);
    EXPECT_EQ(again.taxText, off.taxText);
    EXPECT_EQ(again.grandTotalText, off.grandTotalText);
}

// Each text is read leniently: the empty and unreadable entries count as zero, so 1.50 + 2.25 =
// 3.75.
TEST(Totals, SumOfTexts)
{
    EXPECT_DOUBLE_EQ(Totals::sum({QStringLiteral("1.50"), QStringLiteral(""), QStringLiteral("x"),
                                  QStringLiteral("2.25")}), 3.75);
}

} // namespace
