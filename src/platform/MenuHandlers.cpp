#include "platform/MenuHandlers.h"

#include <QApplication>
#include <QHash>
#include <QObject>
#include <QWidget>

namespace wc::MenuHandlers {

namespace {
QHash<QString, MenuHandler>& appHandlers()
{
    static QHash<QString, MenuHandler> h;
    return h;
}
QHash<QWidget*, QHash<QString, MenuHandler>>& windowHandlers()
{
    static QHash<QWidget*, QHash<QString, MenuHandler>> h;
    return h;
}
} // namespace

void addAppHandler(const QString& itemName, MenuHandler handler)
{
    appHandlers().insert(itemName, std::move(handler));
}

void addWindowHandler(QWidget* window, const QString& itemName, MenuHandler handler)
{
    auto& all = windowHandlers();
    if (!all.contains(window)) {
        QObject::connect(window, &QObject::destroyed, [window] { windowHandlers().remove(window); });
    }
    all[window].insert(itemName, std::move(handler));
}

bool hasAppHandler(const QString& itemName) { return appHandlers().contains(itemName); }

bool hasWindowHandler(QWidget* window, const QString& itemName)
{
    const auto it = windowHandlers().constFind(window);
    return it != windowHandlers().constEnd() && it->contains(itemName);
}

bool dispatch(const QString& itemName, QWidget* frontWindow)
{
    if (frontWindow) {
        QWidget* top = frontWindow->window();
        const auto it = windowHandlers().constFind(top);
        if (it != windowHandlers().constEnd()) {
            const auto h = it->constFind(itemName);
            if (h != it->constEnd()) {
                MenuHandler handler = *h; // the handler may close its window
                if (handler())
                    return true;
            }
        }
    }
    const auto h = appHandlers().constFind(itemName);
    if (h == appHandlers().constEnd())
        return false;
    MenuHandler handler = *h;
    handler();
    return true;
}

bool dispatch(const QString& itemName) { return dispatch(itemName, QApplication::activeWindow()); }

void clearAppHandlers() { appHandlers().clear(); }

} // namespace wc::MenuHandlers
