#pragma once

#include <QString>

namespace wc {

// The number at the start of the text, the way a lenient "value of" reads it:
// leading blanks are skipped, then an optional sign, digits with an optional decimal
// point and an optional exponent ("1e3"). Reading stops at the first character that
// does not belong to the number, so "12 pcs" is 12 and "1,234" is 1. A text that is
// empty or does not start with a number ("abc", "$5") is 0, and so is a number too
// large for a double. Independent of the locale: the decimal point is always '.'.
// This is the one reader of numbers in text: the settings flags and interval, the
// launch counter and the update check's version read with it, and Money::parseAmount()
// builds on it.
double leadingNumber(const QString& text);

} // namespace wc
