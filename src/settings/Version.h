#pragma once

#include <QString>

namespace wc::Version {

// The decimal number with which the text begins, read by the program's one
// leading-number reader (Money::leadingNumber); 0 when the text does not begin with a
// number. "1.6 beta" is 1.6,
// "1.10" is 1.1, "" and "abc" are 0.
double numericValue(const QString& text);

// True when the version file's text names a version strictly greater than this
// program's (a file holding 1.5 is not newer than 1.5).
bool isNewer(const QString& versionText);
bool isNewer(double version);

} // namespace wc::Version
