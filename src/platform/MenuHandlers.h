#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace wc {

// A menu command is known by its item name. The application registers one handler
// per name; a window may register its own, which win while that window is in front.
// A handler returns true when it handled the command.
using MenuHandler = std::function<bool()>;

namespace MenuHandlers {
void addAppHandler(const QString& itemName, MenuHandler handler);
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
} // namespace MenuHandlers

} // namespace wc
