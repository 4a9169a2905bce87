#pragma once

#include <functional>

class QWidget;

namespace wc {

struct MainWindowHooks;
class SettingsStore;

// Fills in the main window's mail hook: the "Email Ticket" window opened for the
// ticket on screen (the File menu's and the toolbar's Email Ticket). The window reads
// the mail settings from `settings` (the settings in force) and belongs to the window
// `mainWindow` gives when it is made (the main window).
void registerMailCommands(MainWindowHooks& hooks, const SettingsStore& settings,
                          std::function<QWidget*()> mainWindow);

} // namespace wc
