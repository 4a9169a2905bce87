/*
 * Checks that leadingNumber reads the decimal number at the start of a text, and that
 * Version::isNewer compares that number against a threshold the cases place at 1.5.
 */
#include "TestEnv.h"

#include "platform/LeadingNumber.h"
#include "updates/Version.h"

#include <gtest/gtest.h>

using namespace wc;

// "1.10" reads as the decimal 1.1, not minor version ten. Leading spaces are skipped, trailing
// text is ignored, "1.2.3" stops at its second dot, and text without digits gives 0.
TEST(VersionTest, NumericValueIsTheNumberTheTextBeginsWith)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.6", 1.6},        {"1.5", 1.5},         {"1.10", 1.1},      {"2", 2.0},
        {"1.6 beta", 1.6},   {"1.6\nnotes", 1.6},  {"  1.7", 1.7},     {"", 0.0},
        {"abc", 0.0},        {"<html>", 0.0},      {"1.", 1.0},        {".5", 0.5},
        {"-1", -1.0},        {"1.2.3", 1.2},       {"10abc", 10.0},    {".", 0.0},
    };
    // Streaming c.text names the failing input in the test output.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// "1.10" is 1.1, below 1.5, so it is not newer. Equal values such as "1.50" are not newer either,
// and empty or non-numeric text reads as 0.
TEST(VersionTest, OnlyAStrictlyGreaterNumberIsNewer)
{
    const struct {
        const char* text;
        bool newer;
    } cases[] = {
        {"1.6", true},   {"1.51", true},  {"2", true},     {"1.6 and more\n", true},
        {"1.5", false},  {"1.50", false}, {"1.10", false}, {"1.4", false},
        {"", false},     {"Not Found", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Version::isNewer(QString::fromUtf8(c.text)), c.newer) << c.text;
}
