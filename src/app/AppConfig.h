#pragma once

#include <QString>

// The maker's addresses and the program's version, fixed when the program is built.
namespace wc::AppConfig {
inline QString websiteDomain() { return QStringLiteral(WORKCARD_WEBSITE_DOMAIN); }
inline QString websiteUrl() { return QStringLiteral(WORKCARD_WEBSITE_URL); }
inline QString supportEmail() { return QStringLiteral(WORKCARD_SUPPORT_EMAIL); }
inline constexpr double programVersion = 1.5;
} // namespace wc::AppConfig
