/*
 * Reads the number at the start of a text by copying its sign, digits, point and exponent into a
 * plain ASCII buffer and converting that buffer with std::from_chars, so the locale never changes
 * the result.
 */
#include "platform/LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace wc {

namespace {
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

double leadingNumber(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only spaces and tabs are skipped, so a text that starts with a newline reads as 0.
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;

    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        // The sign is kept aside and applied after conversion; the buffer holds only the unsigned
        // digits.
        negative = text[i] == QLatin1Char('-');
        ++i;
    }

    // Gather the number's characters: digits, one point, digits, an exponent.
    std::string number;
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        number += char(text[i].unicode());
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        number += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            number += char(text[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    // A sign or point with no digit, as in "-" or ".x", reads as 0.
    if (!anyDigit)
        return 0.0;
    // The exponent is appended only when a digit follows the 'e' and its optional sign, so "2e"
    // and "2e+" both read as 2.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) {
            exponent += char(text[j].unicode());
            ++j;
        }
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                exponent += char(text[j].unicode());
                ++j;
            }
            number += exponent;
        }
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    // An exponent too large for a double, as in "1e999", fails the conversion and gives 0.
    if (ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

} // namespace wc
