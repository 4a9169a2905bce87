/*
 * Records each URL given to openUrl() for tests, and opens it with the desktop handler only when
 * dialogs aren't headless.
 */
#include "platform/Desktop.h"

#include "platform/Dialogs.h"

#include <QDesktopServices>

namespace wc::Desktop {

namespace {
QUrl& last()
{
    static QUrl url;
    return url;
}
} // namespace

void openUrl(const QUrl& url)
{
    last() = url;
    if (!Dialogs::headless())
        QDesktopServices::openUrl(url);
}

QUrl lastOpenedUrl() { return last(); }

} // namespace wc::Desktop
