/*
 * Checks how text becomes a number and how an amount becomes text. leadingNumber reads a number at
 * the start of a string by the plain rule. Money::parseAmount also accepts a dollar sign, blanks
 * and thousands commas, and otherwise reads exactly as the plain rule does. Money::format writes
 * two decimals. Each has a gtest case table, and a closing test feeds format's text back through
 * leadingNumber.
 */
#include "platform/LeadingNumber.h"
#include "platform/Money.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wc;

namespace {

// One input text and the double it must read as; both the plain-rule table and the amount table
// use it.
struct ParseCase {
    const char* text;
    double value;
};

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

// The plain rule skips leading blanks and TABs and accepts a sign only when it touches the digits
// ("- 5" gives 0). It reads digits with an optional fraction and exponent, and stops at the first
// character that cannot continue them: "1,234.50" gives 1 and "1.2.3" gives 1.2. A dangling
// exponent is dropped ("12e+" gives 12). Text that cannot be read, overflows ("1e999"), spells inf
// or nan, or uses non-ASCII digits gives 0.
TEST_P(MoneyParse, ReadsTheLeadingNumber)
{
    const ParseCase& c = GetParam();
    // The text is streamed after the failure message so a failing case names its input.
    EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyParse,
                         ::testing::Values(ParseCase{"", 0}, ParseCase{"abc", 0}, ParseCase{"5", 5},
                                           ParseCase{"19.99", 19.99}, ParseCase{"150000.01", 150000.01},
                                           ParseCase{"12 pcs", 12}, ParseCase{"  7.5", 7.5},
                                           ParseCase{"\t3", 3}, ParseCase{"-5", -5}, ParseCase{"+5", 5},
                                           ParseCase{"- 5", 0}, ParseCase{".5", 0.5}, ParseCase{"5.", 5},
                                           ParseCase{".", 0}, ParseCase{"-", 0}, ParseCase{"1,234.50", 1},
                                           ParseCase{"$5", 0}, ParseCase{"1e3", 1000}, ParseCase{"2.5E-1", 0.25},
                                           ParseCase{"12e", 12}, ParseCase{"12e+", 12}, ParseCase{"1.2.3", 1.2},
                                           ParseCase{"0007", 7}, ParseCase{"1e999", 0}, ParseCase{"inf", 0},
                                           ParseCase{"nan", 0}, ParseCase{"\xd9\xa3", 0} /* Arabic-Indic 3 */));

class MoneyAmount : public ::testing::TestWithParam<ParseCase> {};

// The amount rule adds a dollar sign before or after the sign, with blanks between, and commas
// only between groups of exactly three digits. Anything else falls back to the plain rule: "1,25"
// gives 1, "1234,567" gives 1234 and "60$" gives 60, while "$$5", "--5" and "(5)" give 0.
TEST_P(MoneyAmount, ReadsAmountsAsPeopleWriteThem)
{
    const ParseCase& c = GetParam();
    EXPECT_DOUBLE_EQ(Money::parseAmount(QString::fromUtf8(c.text)), c.value) << c.text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, MoneyAmount, ::testing::Values(
    // A dollar sign, blanks and thousands commas.
    ParseCase{"$60", 60}, ParseCase{"$ 60", 60}, ParseCase{"  $60.50  ", 60.5}, ParseCase{"1,250.00", 1250},
    ParseCase{"$1,250.00", 1250}, ParseCase{"12,345,678.9", 12345678.9}, ParseCase{"999,999", 999999},
    ParseCase{"-$5", -5}, ParseCase{"$-5", -5}, ParseCase{"- $ 1,000", -1000}, ParseCase{"+$2", 2},
    ParseCase{"$.50", 0.5}, ParseCase{"1,000 pcs", 1000}, ParseCase{"$1,000each", 1000},
    ParseCase{"\xc2\xa0$7", 7} /* no-break space */,
    // Commas not between groups of three, and all other text: the plain rule.
    ParseCase{"1,25", 1}, ParseCase{"1,2345", 1}, ParseCase{"1234,567", 1234}, ParseCase{",500", 0},
    ParseCase{"1,250,5", 1250}, ParseCase{"1,,250", 1}, ParseCase{"1,250.00,000", 1250},
    ParseCase{"60$", 60}, ParseCase{"$$5", 0}, ParseCase{"$", 0}, ParseCase{"$abc", 0}, ParseCase{"USD 5", 0},
    ParseCase{"(5)", 0}, ParseCase{"- 5", 0}, ParseCase{"--5", 0}, ParseCase{"-$-5", 0}, ParseCase{"1 250", 1},
    ParseCase{"\xe2\x82\xac" "5", 0} /* euro sign */,
    // Whatever the plain rule reads stays the same.
    ParseCase{"", 0}, ParseCase{"abc", 0}, ParseCase{"19.99", 19.99}, ParseCase{"12 pcs", 12},
    ParseCase{"-5", -5}, ParseCase{"1e3", 1000}, ParseCase{".5", 0.5}, ParseCase{"0007", 7}));
// clang-format on

TEST(Money, LeadingNumberKeepsThePlainRule)
{
    // The settings read their numbers by the plain rule, never as amounts.
    EXPECT_EQ(leadingNumber(QStringLiteral("$1")), 0);
    // A comma ends the plain reading, so "1,000" is 1, not a thousand.
    EXPECT_EQ(leadingNumber(QStringLiteral("1,000")), 1);
    EXPECT_EQ(leadingNumber(QStringLiteral("1,000")), 1);
}

// An amount and the exact text format must write for it.
struct FormatCase {
    double amount;
    const char* text;
};

class MoneyFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MoneyFormat, WritesTwoDecimals)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(Money::format(c.amount), QString::fromLatin1(c.text)) << c.amount;
}

// Rounding works on the decimal value: 2.675, 1.005 and 0.005 round up even though their doubles
// lie just below the half. 3 * 19.99 and 0.1 + 0.2 land on the nearest cent. Anything that rounds
// to zero, -0.001 and -0.0 included, prints as "0.00" with no minus sign, and 1e15 is written out
// in full.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyFormat,
                         ::testing::Values(FormatCase{0, "0.00"}, FormatCase{5, "5.00"}, FormatCase{0.5, "0.50"},
                                           FormatCase{-5, "-5.00"}, FormatCase{-0.5, "-0.50"},
                                           FormatCase{59.97, "59.97"}, FormatCase{3 * 19.99, "59.97"},
                                           FormatCase{150000.01, "150000.01"}, FormatCase{0.004, "0.00"},
                                           FormatCase{0.005, "0.01"}, FormatCase{-0.005, "-0.01"},
                                           FormatCase{2.675, "2.68"}, FormatCase{1.005, "1.01"},
                                           FormatCase{0.125, "0.13"}, FormatCase{0.1 + 0.2, "0.30"},
                                           FormatCase{9.995, "10.00"}, FormatCase{99.999, "100.00"},
                                           FormatCase{-0.001, "0.00"}, FormatCase{-0.0, "0.00"},
                                           FormatCase{1234567.891, "1234567.89"},
                                           FormatCase{1e15, "1000000000000000.00"},
                                           FormatCase{100.1 * 0.05, "5.01"}));

// Neither NaN nor infinity can be written as money, so both give the same text as zero.
TEST(Money, NonFiniteFormatsAsZero)
{
    EXPECT_EQ(Money::format(std::nan("")), QStringLiteral("0.00"));
    EXPECT_EQ(Money::format(INFINITY), QStringLiteral("0.00"));
}

TEST(Money, FormatReadsBackAsTheRoundedAmount)
{
    // Each amount, formatted and then read back by the plain rule, must format to the same text
    // again, so format never writes anything the plain rule reads differently.
    for (const double a : {0.0, 0.01, 1.5, 19.99, 59.97, 131072.01, 150000.01, -42.42}) {
        const QString text = Money::format(a);
        EXPECT_EQ(Money::format(leadingNumber(text)), text);
        // 0.005 is half a cent, the furthest rounding to two decimals can move an amount.
        EXPECT_NEAR(leadingNumber(text), a, 0.005);
    }
}

} // namespace
