/*
 * Tells whether a version, given as a number or as text read by its leading number, exceeds this
 * program's.
 */
#include "settings/Version.h"

#include "app/AppConfig.h"
#include "platform/Money.h"


namespace wc::Version {

bool isNewer(double version) { return AppConfig::programVersion < version; }

bool isNewer(const QString& versionText) { return isNewer(Money::leadingNumber(versionText)); }

} // namespace wc::Version
