#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace wc {

// A menu command is known by its item name. The application registers one handler
// per name; a window may register its own, which win while that window is in front.
// A handler returns true when it handled the command.
using MenuHandler = std::function<bool()>;

namespace MenuHandlers {
// Registers (or replaces) the application's handler for the item. Inside an OwnerScope
// the handler belongs to the scope's owner; outside one it lasts until
// clearAppHandlers().
void addAppHandler(const QString& itemName, MenuHandler handler);
// The same, owned by `owner`: the handler is dropped when the owner is destroyed, so
// it may use the owner freely.
void addAppHandler(QObject* owner, const QString& itemName, MenuHandler handler);
// The registration lasts as long as the window.
void addWindowHandler(QWidget* window, const QString& itemName, MenuHandler handler);
bool hasAppHandler(const QString& itemName);
bool hasWindowHandler(QWidget* window, const QString& itemName);
// Runs the front window's handler for the item, else the application's.
// Returns false when no handler was found.
bool dispatch(const QString& itemName, QWidget* frontWindow);
// Same, with the active window in front.
bool dispatch(const QString& itemName);
void clearAppHandlers();

// While one lives, application handlers registered without an owner belong to
// `owner` (start-up registers every subsystem's handlers inside the application
// object's scope, so they all go with it). Scopes nest.
class OwnerScope {
public:
    explicit OwnerScope(QObject* owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    QObject* m_previous;
};
} // namespace MenuHandlers

} // namespace wc
