#pragma once

#include <QString>

namespace wc {

// Money text: amounts are kept as the text a field or grid cell shows. This is the one
// place that reads such a text as a number and writes a number back as text; every
// total of the program goes through parseAmount() and format().
namespace Money {

// An amount as people write it: what leadingNumber() (LeadingNumber.h) reads, after allowing for a
// leading "$" (before or after the sign, blanks around it) and for commas between
// groups of three digits in the whole part: "$60" is 60, "1,250.00" is 1250,
// "-$ 1,000" is -1000. Any other text reads by the plain rule: "1,25" is 1 (the
// comma does not stand between groups of three), "60$" is 60, "USD 5" is 0.
double parseAmount(const QString& text);

// The amount with the pattern "#.00": the integer digits (at least one, so 0.5 gives
// "0.50"), a point and exactly two decimals; a minus sign for negative amounts
// ("-5.00"); no thousands separator, no currency sign. Rounded half away from zero
// to the cent, on the amount's decimal value to nine places, so an amount that reads
// as 2.675 gives "2.68" although the nearest double lies a hair below it. An amount
// that rounds to zero is "0.00", never "-0.00". A value that is not finite gives
// "0.00".
QString format(double amount);

} // namespace Money

} // namespace wc
