#pragma once

#include <QString>

namespace wc::Version {

// True when the version file's text names a version strictly greater than this
// program's (a file holding 1.5 is not newer than 1.5).
bool isNewer(const QString& versionText);
bool isNewer(double version);

} // namespace wc::Version
