/*
 * Fills the main window's Email Ticket hook: each use gets the single e-mail window, made on first
 * use, and opens it for the ticket on screen.
 */
#include "mail/MailCommands.h"

#include "app/MainWindowHooks.h"
#include "app/SettingsStore.h"
#include "mail/EmailWindow.h"

#include <QPointer>

namespace wc {

void registerMailCommands(MainWindowHooks& hooks, const SettingsStore& settings,
                          std::function<QWidget*()> mainWindow)
{
    // Guarded so that the hook passes null rather than a dangling pointer once the settings object
    // is destroyed.
    QPointer<const SettingsStore> inForce(&settings);
    hooks.showEmailWindow = [inForce, mainWindow] {
        emailwindow::instance(inForce.data(), mainWindow ? mainWindow() : nullptr)->openForTicket();
    };
}

} // namespace wc
