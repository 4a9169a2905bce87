#pragma once

#include "platform/Database.h"

#include <QObject>
#include <QString>

#include <memory>

namespace wc {

// The application object: the one database connection and the application's menu
// commands. Exactly one exists while the program runs; App::instance() reaches it.
class App : public QObject {
    Q_OBJECT
public:
    // Makes the application object with its menu bar (start-up).
    static App* create();
    static App* instance();
    // Ends the object (program end): closes the database.
    static void destroy();

    // The database connection; nullptr until eventOpen() has run.
    Database* OrdersDB() const { return m_ordersDB.get(); }

    // Opens the database file, or creates it with its tables. Returns false when the
    // program must end (the error has been shown).
    bool eventOpen();
    void eventClose();

    // "Database Error: " + code + two line ends + message, then a rollback if asked.
    void DisplayDatabaseError(bool rollback);

    // Registers the program's menu handlers by item name: the application's own, then
    // each subsystem's (registerSubsystemCommands, app/Subsystems.h). Every one of them
    // belongs to this object and is dropped with it.
    void addMenuHandlers();

    // Where the database file lives, and where the settings files live.
    static QString applicationDataFolder();
    static QString preferencesFolder();
    static QString databasePath();

    bool autoQuit() const { return m_autoQuit; }

    // The application's own menu commands. The ticket and page commands belong to the
    // main window, the others to their subsystems, which register them themselves.
    bool _AppleAboutOrders_Action();
    bool _InternetMailSupport_Action();
    bool _InternetVisitWebsite_Action();
    bool _HelpWorkcardHelp_Action();
    bool _Untitled_Action();

private:
    App();
    // Creates those of the four tables that are missing, in one transaction; rolled
    // back on failure.
    bool createTables();
    void CreateDatabaseFile();
    bool m_createFailed = false;

    std::unique_ptr<Database> m_ordersDB;
    bool m_autoQuit = false;
};

// Runs start-up to the point where the event loop can run. Returns false when the
// program must end at once.
bool startApplication();
// The program's exit status when start-up failed (the database could not be opened
// or created; the reason has been shown).
constexpr int kStartFailedStatus = 1;
// Start-up, the event loop and the end of the program; returns the exit status.
int runApplication();
// Everything after the event loop: closes the database, releases the menus.
void shutdownApplication();

} // namespace wc
