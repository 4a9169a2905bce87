#include "platform/Money.h"

#include "platform/LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace wc::Money {

namespace {
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0); }
bool isSign(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('+'); }
} // namespace

double parseAmount(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    // A sign and a dollar sign, in either order, with blanks around the dollar sign.
    skipBlanks();
    QString sign;
    if (i < n && isSign(text[i]))
        sign = text[i++];
    qsizetype afterSign = i;
    skipBlanks();
    if (i < n && text[i] == QLatin1Char('$')) {
        ++i;
        skipBlanks();
        if (sign.isEmpty() && i < n && isSign(text[i])) {
            sign = text[i++];
            skipBlanks();
        }
    } else {
        i = afterSign; // no dollar sign: blanks after a sign keep their plain meaning
    }

    // The whole part, without the commas that stand between groups of three digits.
    qsizetype j = i;
    while (j < n && isDigit(text[j]))
        ++j;
    QString number = sign + text.mid(i, j - i);
    const qsizetype first = j - i;
    if (first >= 1 && first <= 3) {
        while (j + 4 <= n && text[j] == QLatin1Char(',')) {
            const bool three = isDigit(text[j + 1]) && isDigit(text[j + 2]) && isDigit(text[j + 3]);
            if (!three || (j + 4 < n && isDigit(text[j + 4])))
                break;
            number += text.mid(j + 1, 3);
            j += 4;
        }
    }
    number += QStringView(text).mid(j);
    return wc::leadingNumber(number);
}

QString format(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0.00");

    // The decimal value to nine places (correctly rounded), then half away from zero
    // to two places on those digits.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount),
                                         std::chars_format::fixed, 9);
    if (ec != std::errc())
        return QStringLiteral("0.00");
    std::string digits(buffer, end);
    const std::size_t point = digits.find('.');
    std::string intPart = digits.substr(0, point);
    std::string cents = digits.substr(point + 1, 2);
    const bool roundUp = digits[point + 3] >= '5';

    if (roundUp) {
        // Add one cent, carrying through the cents and the integer digits.
        std::string whole = intPart + cents;
        int k = int(whole.size()) - 1;
        while (k >= 0) {
            if (whole[k] == '9') {
                whole[k] = '0';
                --k;
            } else {
                ++whole[k];
                break;
            }
        }
        if (k < 0)
            whole.insert(whole.begin(), '1');
        intPart = whole.substr(0, whole.size() - 2);
        cents = whole.substr(whole.size() - 2);
    }

    const bool isZero = intPart.find_first_not_of('0') == std::string::npos && cents == "00";
    QString out;
    if (amount < 0 && !isZero)
        out += QLatin1Char('-');
    out += QLatin1String(intPart.data(), qsizetype(intPart.size()));
    out += QLatin1Char('.');
    out += QLatin1String(cents.data(), 2);
    return out;
}

} // namespace wc::Money
