#pragma once

#include <QString>

// The maker's addresses and the program's version, fixed when the program is built.
namespace wc::AppConfig {
inline QString websiteDomain() { return QStringLiteral(WORKCARD_WEBSITE_DOMAIN); }
inline QString websiteUrl() { return QStringLiteral(WORKCARD_WEBSITE_URL); }
inline QString supportEmail() { return QStringLiteral(WORKCARD_SUPPORT_EMAIL); }
// The update check: the newest version's number, its description, and the download
// page the update notice opens.
inline QString updateVersionUrl() { return QStringLiteral(WORKCARD_UPDATE_VERSION_URL); }
inline QString updateDescriptionUrl() { return QStringLiteral(WORKCARD_UPDATE_DESCRIPTION_URL); }
inline QString downloadUrl() { return QStringLiteral(WORKCARD_DOWNLOAD_URL); }
inline constexpr double programVersion = 1.5;
} // namespace wc::AppConfig
