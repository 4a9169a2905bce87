/*
 * Keeps menu command handlers by item name in two tables. Application handlers allow at most one
 * per name and can be tied to an owner QObject whose destruction removes them; window handlers are
 * kept per top-level window. dispatch tries the front window's handler first and falls back to the
 * application handler. OwnerScope sets the owner that addAppHandler uses when no owner is given.
 */
#include "platform/MenuHandlers.h"

#include <QApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace wc::MenuHandlers {

namespace {
struct AppEntry {
    MenuHandler handler;
    // The owner, or nullptr for a handler that lasts until clearAppHandlers(). The
    // guard tells a handler whose owner is being destroyed from a live one.
    const QObject* owner = nullptr;
    QPointer<const QObject> ownerGuard;

    // An entry without an owner is always alive; an owned one stops counting once its guard is
    // null, even before dropHandlersOf has erased it.
    bool alive() const { return !owner || !ownerGuard.isNull(); }
};

QHash<QString, AppEntry>& appHandlers()
{
    static QHash<QString, AppEntry> h;
    return h;
}
// Owners whose destruction is already watched.
QSet<const QObject*>& watchedOwners()
{
    static QSet<const QObject*> s;
    return s;
}
QObject*& scopeOwner()
{
    static QObject* owner = nullptr;
    return owner;
}
QHash<QWidget*, QHash<QString, MenuHandler>>& windowHandlers()
{
    static QHash<QWidget*, QHash<QString, MenuHandler>> h;
    return h;
}

// Forgetting the owner lets a later object at the same address be watched again. Only entries
// still held by this owner go, so a name since taken over by another owner stays.
void dropHandlersOf(const QObject* owner)
{
    watchedOwners().remove(owner);
    appHandlers().removeIf([owner](const QHash<QString, AppEntry>::iterator it) { return it->owner == owner; });
}
} // namespace

void addAppHandler(const QString& itemName, MenuHandler handler)
{
    addAppHandler(scopeOwner(), itemName, std::move(handler));
}

void addAppHandler(QObject* owner, const QString& itemName, MenuHandler handler)
{
    // One destroyed connection per owner, however many names it registers.
    if (owner && !watchedOwners().contains(owner)) {
        watchedOwners().insert(owner);
        QObject::connect(owner, &QObject::destroyed, [owner] { dropHandlersOf(owner); });
    }
    AppEntry entry;
    entry.handler = std::move(handler);
    entry.owner = owner;
    entry.ownerGuard = owner;
    // insert replaces any earlier handler for this name, whatever its owner.
    appHandlers().insert(itemName, std::move(entry));
}

void addWindowHandler(QWidget* window, const QString& itemName, MenuHandler handler)
{
    auto& all = windowHandlers();
    if (!all.contains(window)) {
        // Connected only when the window has no table yet; the window's destruction drops its
        // whole table.
        QObject::connect(window, &QObject::destroyed, [window] { windowHandlers().remove(window); });
    }
    all[window].insert(itemName, std::move(handler));
}

bool hasAppHandler(const QString& itemName)
{
    const auto it = appHandlers().constFind(itemName);
    return it != appHandlers().constEnd() && it->alive();
}

bool hasWindowHandler(QWidget* window, const QString& itemName)
{
    const auto it = windowHandlers().constFind(window);
    return it != windowHandlers().constEnd() && it->contains(itemName);
}

bool dispatch(const QString& itemName, QWidget* frontWindow)
{
    // A window handler that returns false lets the application handler run.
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
    if (h == appHandlers().constEnd() || !h->alive())
        return false;
    MenuHandler handler = h->handler; // the handler may replace its own registration
    // The application handler's result is ignored: finding a live one counts as handled.
    handler();
    return true;
}

// With no active window, only application handlers are tried.
bool dispatch(const QString& itemName) { return dispatch(itemName, QApplication::activeWindow()); }

void clearAppHandlers() { appHandlers().clear(); }

// Scopes nest: each one restores the owner that was current when it began.
OwnerScope::OwnerScope(QObject* owner) : m_previous(scopeOwner()) { scopeOwner() = owner; }

OwnerScope::~OwnerScope() { scopeOwner() = m_previous; }

} // namespace wc::MenuHandlers
