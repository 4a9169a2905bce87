#include "settings/Version.h"

#include "app/AppConfig.h"
#include "platform/Money.h"


namespace wc::Version {

double numericValue(const QString& text) { return Money::leadingNumber(text); }

bool isNewer(double version) { return AppConfig::programVersion < version; }

bool isNewer(const QString& versionText) { return isNewer(numericValue(versionText)); }

} // namespace wc::Version
