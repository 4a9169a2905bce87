/*
 * A version text counts as newer only when its leading number strictly exceeds
 * AppConfig::programVersion.
 */
#include "updates/Version.h"

#include "app/AppConfig.h"
#include "platform/LeadingNumber.h"


namespace wc::Version {

bool isNewer(double version) { return AppConfig::programVersion < version; }

bool isNewer(const QString& versionText) { return isNewer(leadingNumber(versionText)); }

} // namespace wc::Version
