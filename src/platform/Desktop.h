#pragma once

#include <QString>
#include <QUrl>

namespace wc::Desktop {
// Opens a URL with the desktop's default handler (browser, mail program). Nothing is
// reported when no handler is there.
void openUrl(const QUrl& url);
// Test hook: in headless mode the URL is only recorded.
QUrl lastOpenedUrl();
} // namespace wc::Desktop
