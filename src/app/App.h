#pragma once

#include "app/DatabaseAccess.h"
#include "app/MainWindowHooks.h"
#include "platform/Database.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace wc {

class SettingsStore;

// The application object: the one database connection, the settings in force, the
// application's menu commands and what the main window asks of the other subsystems.
// Exactly one exists while the program runs (App::instance()). The program's composition
// (Workcard.cpp) gives its parts to the windows and commands that use them, which do
// not reach for it.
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
    // The connection and the report above as the windows and commands are given them:
    // the connection once eventOpen() has opened it; neither after this object's end.
    DatabaseAccess databaseAccess();

    // Registers the application's own menu handlers by item name. They belong to this
    // object and are dropped with it.
    void addMenuHandlers();
    // Runs `registerAll`, which registers the subsystems' menu handlers and fills in the
    // main window's hooks; every handler registered meanwhile belongs to this object.
    void addSubsystems(const std::function<void(App&)>& registerAll);

    // The settings in force for this run.
    SettingsStore& settings() const { return *m_settings; }
    // What the main window's commands ask of the other subsystems.
    MainWindowHooks& mainWindowHooks() { return m_hooks; }

    // Where the database file lives, and where the settings files live.
    static QString applicationDataFolder();
    static QString preferencesFolder();
    static QString databasePath();
    // Why a whole-file write to the database at `path` is refused (eventOpen() makes
    // the open database a protected file of SafeFile).
    static QString databaseRefusal(const QString& path);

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
    SettingsStore* m_settings = nullptr;
    MainWindowHooks m_hooks;
};

// What start-up runs besides the application core, given by the program's composition
// (Workcard.h): the subsystems' registration and the opening of the main window.
struct Startup {
    std::function<void(App&)> registerSubsystems;
    std::function<void()> openMainWindow;
    // Runs `then` (while `context` lives) once the main window's ticket list has read
    // its copy of the tickets: work that reads the whole file waits for it rather than
    // slow it down. Unset: at once.
    std::function<void(QObject* context, std::function<void()> then)> afterTicketListRead;
};

// Runs start-up to the point where the event loop can run: the file types, the
// application object with its menu handlers and then the subsystems', the database,
// the main window, the background damage check once the list has read its copy. Returns false when the program must
// end at once.
bool startApplication(const Startup& startup);
// The program's exit status when start-up failed (the database could not be opened
// or created; the reason has been shown).
constexpr int kStartFailedStatus = 1;
// Start-up, the event loop and the end of the program; returns the exit status.
int runApplication(const Startup& startup);
// Everything after the event loop: closes the database, releases the menus.
void shutdownApplication();

} // namespace wc
