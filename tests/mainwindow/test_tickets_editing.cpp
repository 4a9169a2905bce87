// Editing a ticket in the record view: the line grids with their line totals and
// column sums, tax and grand total, the phone and fax masks and the today's-date
// buttons, driven through the controls.
#include "test_tickets_support.h"

#include "platform/Dates.h"
#include "platform/Money.h"

#include <QPushButton>

namespace wc::test {
namespace {

// Shared helpers for the editing tests: each test opens a window on one ticket and drives the
// controls by keys and clicks, as a user would.
class EditingTest : public TicketWindowTest {
protected:
    // A window with one ticket loaded, on the given page.
    void openOnPage(int p)
    {
        addTickets(1);
        openWindow();
        select(0);
        // The pages used below are 1 for the dates, 2 for the invoice grid and tax, 3 for the
        // supplies grid and 4 for the services grid.
        showPage(p);
    }

    // Null when the grid has no cell editor open or it is not a line edit, so callers assert on it
    // before typing.
    static QLineEdit* editorOf(ListBox* grid) { return qobject_cast<QLineEdit*>(grid->cellEditor()); }

    // Clears by selecting all and pressing Backspace rather than by setText, so the emptying
    // arrives as a key press like the text typed after it.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

// ---------------------------------------------------------------- line grids

TEST_F(EditingTest, InvoiceLineTotalSubtotalTaxAndGrandTotal)
{
    openOnPage(2);
    // Invoice columns: 0 is the description, 2 the quantity, 3 the price and 4 the computed line
    // total.
    typeIntoCell(ctl<ListBox>(w, "invoicelist"), 0, 0, QStringLiteral("Flyers"));
    typeIntoCell(ctl<ListBox>(w, "invoicelist"), 0, 2, QStringLiteral("3"));
    typeIntoCell(ctl<ListBox>(w, "invoicelist"), 0, 3, QStringLiteral("19.99"));
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 4), "59.97");
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), "59.97");
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "3.00");      // 5 % of 59.97 is 2.9985
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "62.97");  // 59.97 + 2.9985
    // Shipping charges, taxed once the box is checked.
    QTest::keyClicks(ctl<QLineEdit>(w, "shippingcharges"), QStringLiteral("10"));
    // Shipping is not taxed yet, so 59.97 + 10 + 2.9985 = 72.9685 shows as 72.97.
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "72.97");
    QTest::mouseClick(ctl<QCheckBox>(w, "taxshipping"), Qt::LeftButton);
    // With shipping taxed, 5 % of 69.97 is 3.4985, which shows as 3.50.
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "3.50");
    // 69.97 + 3.4985 = 73.4685, which shows as 73.47.
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "73.47");
    // Stored as shown.
    EXPECT_TRUE(w->saveticketmethod());
    // The only ticket added has ID 1.
    const Ticket t = storedTicket(1);
    EXPECT_EQ(t.subtotal, "59.97");
    EXPECT_EQ(t.taxfield, "3.50");
    EXPECT_EQ(t.grandtotal, "73.47");
    // The grid is stored as one text, so it is read back through GridText to check the line total
    // cell.
    EXPECT_EQ(GridText::read(t.invoice, GridKind::Invoice).cell(0, 4), "59.97");
}

struct LineCase {
    const char* name;
    const char* quantity;
    const char* price;
    const char* line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Runs every amount case on both the invoice and the supplies grid, which must give the same line
// text for the same inputs.
class LineTotals : public EditingTest, public ::testing::WithParamInterface<LineCase> {};

// The same quantity and price go into invoice row 4 (columns 2 and 3, line in 4) and supplies row
// 7 (columns 1 and 2, line in 3). The other rows stay empty, so each sum equals the one line.
// Cases show 0.005 rounding up to 0.01, and "12 pcs" read as 12.
TEST_P(LineTotals, InvoiceAndSuppliesComputeQuantityTimesPrice)
{
    const LineCase& c = GetParam();
    openOnPage(2);
    typeIntoCell(ctl<ListBox>(w, "invoicelist"), 4, 2, QString::fromUtf8(c.quantity));
    typeIntoCell(ctl<ListBox>(w, "invoicelist"), 4, 3, QString::fromUtf8(c.price));
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(4, 4), c.line);
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), c.line);

    showPage(3);
    typeIntoCell(ctl<ListBox>(w, "supplieslist"), 7, 1, QString::fromUtf8(c.quantity));
    typeIntoCell(ctl<ListBox>(w, "supplieslist"), 7, 2, QString::fromUtf8(c.price));
    EXPECT_EQ(ctl<ListBox>(w, "supplieslist")->cell(7, 3), c.line);
    EXPECT_EQ(ctl<QLineEdit>(w, "suppliestotal")->text(), c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Amounts, LineTotals, ::testing::Values(
    LineCase{"ThreeAt1999", "3", "19.99", "59.97"},
    LineCase{"LargePriceKeepsItsCents", "1", "150000.01", "150000.01"},
    LineCase{"HalfCentRoundsUp", "1", "0.005", "0.01"},
    LineCase{"LettersCountAsZero", "abc", "5", "0.00"},
    LineCase{"EmptyPrice", "4", "", "0.00"},
    LineCase{"NumberThenText", "12 pcs", "2", "24.00"},
    LineCase{"Fraction", "2.5", "0.1", "0.25"},
    LineCase{"Negative", "-2", "3", "-6.00"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EditingTest, ColumnSumAddsTheLineTotalsAsShown)
{
    openOnPage(2);
    // Each row is 1 x 0.004, whose line shows as 0.00.
    for (int row = 0; row < 10; ++row) {
        typeIntoCell(ctl<ListBox>(w, "invoicelist"), row, 2, QStringLiteral("1"));
        typeIntoCell(ctl<ListBox>(w, "invoicelist"), row, 3, QStringLiteral("0.004"));
        EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(row, 4), "0.00");
    }
    // The sum adds the ten shown "0.00" lines, not the exact 10 x 0.004 = 0.04.
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), "0.00"); // not 0.04
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "0.00");
}

TEST_F(EditingTest, TabMovesOnAndEachRowComputesItsOwnLine)
{
    openOnPage(2);
    typeIntoCell(ctl<ListBox>(w, "invoicelist"), 0, 2, QStringLiteral("2"));
    QLineEdit* editor = editorOf(ctl<ListBox>(w, "invoicelist"));
    ASSERT_NE(editor, nullptr);
    // From the quantity cell, Tab moves to the price cell and opens a new editor, so the editor is
    // fetched again.
    QTest::keyClick(editor, Qt::Key_Tab);
    editor = editorOf(ctl<ListBox>(w, "invoicelist"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("5"));
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 3), "5");
    // The line is computed while typing: 2 x 5 = 10.00, with no commit of the cell first.
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 4), "10.00");
    // Past the row's last cell into the next row, which becomes the selected row.
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClick(editorOf(ctl<ListBox>(w, "invoicelist")), Qt::Key_Tab);
    ASSERT_EQ(ctl<ListBox>(w, "invoicelist")->listIndex(), 1);
    editor = editorOf(ctl<ListBox>(w, "invoicelist"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Line two"));
    // Two Tabs move from the description to the quantity cell of row 1.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(editorOf(ctl<ListBox>(w, "invoicelist")), Qt::Key_Tab);
    QTest::keyClicks(editorOf(ctl<ListBox>(w, "invoicelist")), QStringLiteral("3"));
    QTest::keyClick(editorOf(ctl<ListBox>(w, "invoicelist")), Qt::Key_Tab);
    QTest::keyClicks(editorOf(ctl<ListBox>(w, "invoicelist")), QStringLiteral("1.5"));
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(1, 4), "4.50");
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 4), "10.00");
    // The subtotal is 10.00 + 4.50 from the two rows.
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), "14.50");
    // No TAB reached a cell.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_FALSE(ctl<ListBox>(w, "invoicelist")->cell(r, c).contains(QLatin1Char('\t')));
}

TEST_F(EditingTest, ATabPastedIntoACellIsStoredAsABlank)
{
    openOnPage(2);
    // Typing empty text only opens the editor on row 0, column 0.
    typeIntoCell(ctl<ListBox>(w, "invoicelist"), 0, 0, QString());
    QLineEdit* editor = editorOf(ctl<ListBox>(w, "invoicelist"));
    ASSERT_NE(editor, nullptr);
    editor->insert(QStringLiteral("a\tb"));
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 0), "a b");
    EXPECT_TRUE(w->saveticketmethod());
    const QString stored = storedTicket(1).invoice;
    // The pasted tab became a blank, so every tab left in the stored text is one the grid text
    // writes itself.
    EXPECT_EQ(stored.count(QLatin1Char('\t')), 300);
    EXPECT_EQ(GridText::read(stored, GridKind::Invoice).cell(0, 0), "a b");
}

// The services grid has no quantity or price: column 1 holds the amount, and the total sums it.
TEST_F(EditingTest, ServicesGridSumsWhatIsTypedAndComputesNoLine)
{
    openOnPage(4);
    typeIntoCell(ctl<ListBox>(w, "servicelist"), 0, 0, QStringLiteral("Setup"));
    // A description alone adds nothing, but the total is still written.
    EXPECT_EQ(ctl<QLineEdit>(w, "servicestotal")->text(), "0.00");
    typeIntoCell(ctl<ListBox>(w, "servicelist"), 0, 1, QStringLiteral("40"));
    typeIntoCell(ctl<ListBox>(w, "servicelist"), 3, 1, QStringLiteral("2.5"));
    EXPECT_EQ(ctl<ListBox>(w, "servicelist")->cell(0, 1), "40"); // kept as typed
    EXPECT_EQ(ctl<QLineEdit>(w, "servicestotal")->text(), "42.50");
    // Neither the services nor the supplies total reaches the invoice.
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "");
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), "");
}

TEST_F(EditingTest, TypedTotalStaysUntilTheGridChanges)
{
    openOnPage(3);
    typeIntoCell(ctl<ListBox>(w, "supplieslist"), 0, 1, QStringLiteral("2"));
    typeIntoCell(ctl<ListBox>(w, "supplieslist"), 0, 2, QStringLiteral("3"));
    ASSERT_EQ(ctl<QLineEdit>(w, "suppliestotal")->text(), "6.00");
    // A total typed into the field stays as typed while the grid is unchanged.
    retype(ctl<QLineEdit>(w, "suppliestotal"), QStringLiteral("100"));
    EXPECT_EQ(ctl<QLineEdit>(w, "suppliestotal")->text(), "100");
    typeIntoCell(ctl<ListBox>(w, "supplieslist"), 1, 0, QStringLiteral("Ink"));
    // Any typed grid edit, even a description in another row, recomputes the sum and replaces the
    // typed total.
    EXPECT_EQ(ctl<QLineEdit>(w, "suppliestotal")->text(), "6.00");
}

// Only typed cell edits recompute; values put in by setCell leave the line and the subtotal empty.
TEST_F(EditingTest, CellsSetFromCodeComputeNothing)
{
    openOnPage(2);
    ctl<ListBox>(w, "invoicelist")->setCell(0, 2, QStringLiteral("3"));
    ctl<ListBox>(w, "invoicelist")->setCell(0, 3, QStringLiteral("2"));
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 4), "");
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), "");
}

// ---------------------------------------------------------------- tax and grand total

struct TaxCase {
    const char* name;
    const char* subtotal;
    const char* rate;
    const char* shipping;
    // Set means clicking the box once, which takes it from its unchecked start to checked.
    bool taxShipping;
    const char* tax;
    const char* total;
};

void PrintTo(const TaxCase& c, std::ostream* os) { *os << c.name; }

class TaxTable : public EditingTest, public ::testing::WithParamInterface<TaxCase> {};

TEST_P(TaxTable, TaxAndGrandTotalFollowTheInputs)
{
    const TaxCase& c = GetParam();
    openOnPage(2);
    // The subtotal is set by code (as the grid does); the rest is typed or clicked.
    ctl<QLineEdit>(w, "subtotall")->setText(QString::fromUtf8(c.subtotal));
    // Typed, unlike the subtotal, so every keystroke recomputes.
    retype(ctl<QLineEdit>(w, "taxratee"), QString::fromUtf8(c.rate));
    QTest::keyClicks(ctl<QLineEdit>(w, "shippingcharges"), QString::fromUtf8(c.shipping));
    if (c.taxShipping)
        QTest::mouseClick(ctl<QCheckBox>(w, "taxshipping"), Qt::LeftButton);
    // For example, 150000.01 at 5 % is 7500.0005, shown as 7500.00.
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), c.tax);
    // The grand total adds the unrounded tax: 1.00 + 0.002 + 0.004 = 1.006 shows as 1.01, though
    // the tax field shows 0.00.
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), c.total);

    // "Exempt" and "Resale" carry no tax: picking one recomputes, and "Taxable" brings
    // the tax back.
    const QString untaxed = Money::format(Money::parseAmount(QString::fromUtf8(c.subtotal))
                                          + Money::parseAmount(QString::fromUtf8(c.shipping)));
    // Index 0 is the taxable status. It is picked last, so the checks after the loop run on a
    // taxable sale again.
    for (int status : {2, 1, 0}) {
        ctl<QComboBox>(w, "salestatus")->setCurrentIndex(status);
        EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), status == 0 ? QString::fromUtf8(c.tax) : QStringLiteral("0.00"))
            << "status " << status;
        EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), status == 0 ? QString::fromUtf8(c.total) : untaxed) << "status " << status;
    }
    // Neither do the supplies and services totals.
    ctl<QLineEdit>(w, "suppliestotal")->setText(QStringLiteral("1000"));
    ctl<QLineEdit>(w, "servicestotal")->setText(QStringLiteral("1000"));
    // Two clicks leave the box as it was, but each one forces a recompute that now sees the 1000
    // totals.
    QTest::mouseClick(ctl<QCheckBox>(w, "taxshipping"), Qt::LeftButton);
    QTest::mouseClick(ctl<QCheckBox>(w, "taxshipping"), Qt::LeftButton);
    // The tax and total are unchanged, so the supplies and services totals take no part in them.
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), c.tax);
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), c.total);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Inputs, TaxTable, ::testing::Values(
    TaxCase{"Plain", "100.00", "5", "10.00", false, "5.00", "115.00"},
    TaxCase{"ShippingTaxed", "100.00", "5", "10.00", true, "5.50", "115.50"},
    TaxCase{"EmptyRate", "100.00", "", "10.00", false, "0.00", "110.00"},
    TaxCase{"LettersRate", "100.00", "abc", "10.00", true, "0.00", "110.00"},
    TaxCase{"FractionalRate", "200.00", "7.5", "", false, "15.00", "215.00"},
    TaxCase{"ThreeAt1999", "59.97", "5", "", false, "3.00", "62.97"},
    TaxCase{"GrandTotalFromTheUnroundedTax", "1.00", "0.4", "0.002", false, "0.00", "1.01"},
    TaxCase{"NothingAtAll", "", "", "", false, "0.00", "0.00"},
    TaxCase{"LargeAmountKeepsCents", "150000.01", "5", "0.01", false, "7500.00", "157500.02"}),
    [](const ::testing::TestParamInfo<TaxCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EditingTest, EveryKeystrokeOfTheRateRecomputes)
{
    openOnPage(2);
    ctl<QLineEdit>(w, "subtotall")->setText(QStringLiteral("200.00"));
    // An empty rate counts as zero.
    retype(ctl<QLineEdit>(w, "taxratee"), QString());
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "0.00");
    QTest::keyClicks(ctl<QLineEdit>(w, "taxratee"), QStringLiteral("7"));
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "14.00");
    QTest::keyClicks(ctl<QLineEdit>(w, "taxratee"), QStringLiteral("."));
    // "7." still reads as 7, so the tax stays at 200 x 7 % = 14.00.
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "14.00");
    QTest::keyClicks(ctl<QLineEdit>(w, "taxratee"), QStringLiteral("5"));
    // "7.5" gives 200 x 7.5 % = 15.00.
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "15.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "215.00");
}

// ---------------------------------------------------------------- phone and fax masks

const char* const kShort = "(###)\\ ###\\-####";
// The short mask followed by an extension part. The field switches between the two masks as the
// tests below show.
const char* const kExtension = "(###)\\ ###\\-####\\ \\e\\x\\t\\ #999";

// The parameter picks the field under test: true for fax, false for phone. other is the remaining
// field, checked for being left alone.
class Masks : public EditingTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addTickets(1);
        openWindow();
        menu("FileNewTicket"); // the customer fields take the focus only when enabled
        field = GetParam() ? ctl<MaskedEdit>(w, "CustomerFax") : ctl<MaskedEdit>(w, "CustomerPhone");
        other = GetParam() ? ctl<MaskedEdit>(w, "CustomerPhone") : ctl<MaskedEdit>(w, "CustomerFax");
    }
    void enter(MaskedEdit* f) { f->setFocus(Qt::OtherFocusReason); }
    // Moving the focus to the company field runs the masked field's leave handling.
    void leave() { ctl<QLineEdit>(w, "CustomerCompany")->setFocus(Qt::OtherFocusReason); }

    MaskedEdit* field = nullptr;
    MaskedEdit* other = nullptr;
};

TEST_P(Masks, NumberExtensionAndBackspace)
{
    enter(field);
    ASSERT_TRUE(field->hasFocus());
    // Entering an empty field puts on the short mask, with "(" and the caret after it.
    EXPECT_EQ(field->text(), "(");
    EXPECT_EQ(field->mask(), kShort);
    EXPECT_EQ(field->selStart(), 1); // after the "("

    // Ten digits fill the number, and the mask supplies ") " and "-".
    QTest::keyClicks(field, QStringLiteral("5551234567"));
    EXPECT_EQ(field->text(), "(555) 123-4567");
    // A blank after the complete number opens the extension.
    QTest::keyClicks(field, QStringLiteral(" "));
    EXPECT_EQ(field->text(), "(555) 123-4567 ");
    EXPECT_EQ(field->mask(), kExtension);
    // Backspace over that blank goes back to the short mask.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "(555) 123-4567");
    EXPECT_EQ(field->mask(), kShort);

    QTest::keyClicks(field, QStringLiteral(" 12"));
    // The mask writes the "ext" literal itself; only the blank and the digits were typed.
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 12");
    EXPECT_EQ(field->mask(), kExtension);
    // With extension digits, backspace only takes one away.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 1");
    EXPECT_EQ(field->mask(), kExtension);
    // Other refused input changes nothing.
    QTest::keyClicks(field, QStringLiteral("x"));
    // A letter is refused, as in the number part.
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 1");
    EXPECT_EQ(field->mask(), kExtension);

    // A number is kept with its mask when the field is left, and the other field
    // was never touched.
    leave();
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 1");
    EXPECT_EQ(field->mask(), kExtension);
    EXPECT_EQ(other->text(), "");
    // The other field never had focus, so it got neither the "(" nor a mask.
    EXPECT_EQ(other->mask(), "");
    // Saved as shown, literals included.
    EXPECT_TRUE(w->saveticketmethod());
    // The window started from a new ticket, so the save stored it under the ID it now has loaded.
    EXPECT_EQ(columnOf(w->loadedId(), GetParam() ? QStringLiteral("Fax") : QStringLiteral("Phone")),
              "(555) 123-4567 ext 1");
}

TEST_P(Masks, BlankRejectedElsewhereChangesNothing)
{
    enter(field);
    QTest::keyClicks(field, QStringLiteral("555"));
    // A letter in the number part is refused.
    QTest::keyClicks(field, QStringLiteral("a"));
    EXPECT_EQ(field->text(), "(555");
    EXPECT_EQ(field->mask(), kShort);
    QTest::keyClicks(field, QStringLiteral("1234567"));
    QTest::keyClick(field, Qt::Key_Home);
    // With the caret at the start, a blank does not open the extension, though the number is
    // complete.
    QTest::keyClicks(field, QStringLiteral(" "));
    EXPECT_EQ(field->mask(), kShort);
}

TEST_P(Masks, AnEmptyOrOneCharacterFieldIsEmptiedWhenLeft)
{
    enter(field);
    // A field holding only the "(" it was given is emptied and loses its mask.
    leave();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->mask(), "");

    enter(field);
    QTest::keyClicks(field, QStringLiteral("5"));
    leave();
    EXPECT_EQ(field->text(), "(5"); // two characters stay
    EXPECT_EQ(field->mask(), kShort);

    // No mask and a single character, as a loaded value could be.
    field->setMask(QString());
    field->setText(QStringLiteral("x"));
    enter(field);
    EXPECT_EQ(field->text(), "x"); // text present: no mask is put on
    EXPECT_EQ(field->mask(), "");
    leave();
    // One character is emptied on leaving even without a mask.
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->mask(), "");
}

TEST_P(Masks, ALoadedNumberKeepsItsTextAndHasNoMask)
{
    // Free text that does not fit the mask, written into every row.
    ASSERT_TRUE(db->execute(QStringLiteral("UPDATE Customers SET Phone = '555-0100 ask for Bo', "
                                           "Fax = '555-0100 ask for Bo'")));
    // Loading the row puts the text in the field without a mask.
    select(0);
    enter(field);
    EXPECT_EQ(field->text(), "555-0100 ask for Bo");
    EXPECT_EQ(field->mask(), "");
    QTest::keyClicks(field, QStringLiteral("b"));
    EXPECT_EQ(field->text(), "555-0100 ask for Bob"); // no mask: any text
    // With no mask the key handler does nothing and consumes nothing.
    EXPECT_FALSE(GetParam() ? w->CustomerFax_KeyDown(QString(QChar(8))) : w->CustomerPhone_KeyDown(QString(QChar(8))));
    EXPECT_EQ(field->text(), "555-0100 ask for Bob");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndFax, Masks, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the instances Phone and Fax rather than 0 and 1.
                             return std::string(info.param ? "Fax" : "Phone");
                         });

// ---------------------------------------------------------------- today's date

TEST_F(EditingTest, TodaysDateButtonsFillTheirFieldOnly)
{
    openOnPage(1);
    ctl<QLineEdit>(w, "receiveddate")->setText(QStringLiteral("typed"));
    // PushButton1 fills the received date, replacing typed text, and touches neither other date.
    QTest::mouseClick(ctl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    EXPECT_EQ(ctl<QLineEdit>(w, "receiveddate")->text(), shortDate());
    EXPECT_EQ(ctl<QLineEdit>(w, "shippeddate")->text(), "");
    EXPECT_EQ(ctl<QLineEdit>(w, "duedate")->text(), "");
    // A second click changes nothing, since the date is the same.
    QTest::mouseClick(ctl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    EXPECT_EQ(ctl<QLineEdit>(w, "receiveddate")->text(), shortDate());
    QTest::mouseClick(ctl<QPushButton>(w, "PushButton2"), Qt::LeftButton);
    EXPECT_EQ(ctl<QLineEdit>(w, "shippeddate")->text(), shortDate());
    // Stored with the next save, not before.
    EXPECT_EQ(columnOf(1, QStringLiteral("receiveddate")), "");
    QTest::mouseClick(ctl<QPushButton>(w, "SaveCustomer"), Qt::LeftButton);
    // The Save button stores the dates shown.
    EXPECT_EQ(columnOf(1, QStringLiteral("receiveddate")), shortDate());
    EXPECT_EQ(columnOf(1, QStringLiteral("shippeddate")), shortDate());
}

} // namespace
} // namespace wc::test
