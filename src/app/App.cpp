#include "app/App.h"

#include "app/AboutWindow.h"
#include "app/AppConfig.h"
#include "app/DatabaseCheck.h"
#include "app/MenuBar1.h"
#include "app/Schema.h"
#include "app/SettingsStore.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FileTypes.h"
#include "platform/MenuHandlers.h"
#include "platform/SafeFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace wc {

namespace {
App*& theApp()
{
    static App* app = nullptr;
    return app;
}

const QString kCreateError = QStringLiteral("Database Error") + QStringLiteral("\n\n")
    + QStringLiteral("There was an error when creating the database.");
} // namespace

App::App() : m_settings(new SettingsStore(this))
{
    setObjectName(QStringLiteral("App"));
}

App* App::create()
{
    if (!theApp()) {
        theApp() = new App();
        MenuBar1::instance();
    }
    return theApp();
}

App* App::instance() { return theApp(); }

void App::destroy()
{
    if (theApp()) {
        theApp()->eventClose();
        delete theApp();
        theApp() = nullptr;
    }
}

QString App::applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Workcard");
}

QString App::preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Workcard");
}

QString App::databasePath() { return applicationDataFolder() + QStringLiteral("/WorkcardDB.rsd"); }

bool App::eventOpen()
{
    m_ordersDB = std::make_unique<Database>();
    m_ordersDB->setDatabaseFile(databasePath());

    if (QFileInfo::exists(databasePath())) {
        if (!m_ordersDB->connect()) {
            DisplayDatabaseError(false);
            return false;
        }
        // A file left without some of its tables (an interrupted first start, an
        // empty file) gets only the missing ones; nothing else in it is touched.
        // A failure is rolled back before the report, so the message holds no lock.
        if (!createTables()) {
            DisplayDatabaseError(false);
            m_ordersDB->close();
            return false;
        }
    } else {
        CreateDatabaseFile();
        if (m_createFailed)
            return false;
    }
    // No whole-file write replaces the open database or its journal (its companion
    // files go with it), whatever path leads to them: a settings, counter or
    // address-book file that is a link to one of them is refused.
    SafeFile::protect(databasePath(), databaseRefusal(databasePath()));
    m_autoQuit = true;
    QApplication::setQuitOnLastWindowClosed(true);
    return true;
}

QString App::databaseRefusal(const QString& path)
{
    return QStringLiteral("This file is Workcard's own database (%1): Workcard never writes anything else over it.")
        .arg(QDir::toNativeSeparators(path));
}

void App::CreateDatabaseFile()
{
    m_createFailed = false;
    if (!m_ordersDB->createDatabaseFile()) {
        Dialogs::message(kCreateError);
        m_createFailed = true;
        return;
    }
    if (!createTables()) {
        // The file stays: another copy of the program starting at the same moment may
        // be using it already, and the next start adds whatever tables it lacks. The
        // failed creation is rolled back, so the message holds no lock.
        m_ordersDB->close();
        Dialogs::message(kCreateError);
        m_createFailed = true;
    }
}

bool App::createTables() { return Schema::createMissingTables(*m_ordersDB); }

void App::eventClose()
{
    if (m_ordersDB) {
        m_ordersDB->close();
        SafeFile::unprotect(databasePath());
    }
}

void App::DisplayDatabaseError(bool rollback)
{
    Database* db = m_ordersDB.get();
    const QString text = QStringLiteral("Database Error: ") + QString::number(db ? db->errorCode() : 0)
        + QStringLiteral("\n\n") + (db ? db->errorMessage() : QString());
    Dialogs::message(text);
    if (rollback && db)
        db->rollback();
}

DatabaseAccess App::databaseAccess()
{
    // Whoever keeps it past this object's end finds neither the connection nor the report.
    const QPointer<App> self(this);
    return DatabaseAccess([self] { return self ? self->OrdersDB() : nullptr; },
                          [self](bool rollback) {
                              if (self)
                                  self->DisplayDatabaseError(rollback);
                          });
}

void App::addMenuHandlers()
{
    // Whatever is registered from here on goes with this object: a command chosen
    // after the program's end finds no handler instead of a destroyed object.
    MenuHandlers::OwnerScope scope(this);
    struct Row {
        const char* item;
        bool (App::*handler)();
    };
    const Row rows[] = {
        {"AppleAboutOrders", &App::_AppleAboutOrders_Action},
        {"InternetMailSupport", &App::_InternetMailSupport_Action},
        {"InternetVisitWebsite", &App::_InternetVisitWebsite_Action},
        {"HelpWorkcardHelp", &App::_HelpWorkcardHelp_Action},
        {"Untitled", &App::_Untitled_Action},
    };
    for (const Row& r : rows) {
        auto handler = r.handler;
        MenuHandlers::addAppHandler(this, QString::fromLatin1(r.item), [this, handler] { return (this->*handler)(); });
    }
}

void App::addSubsystems(const std::function<void(App&)>& registerAll)
{
    // A command chosen after the program's end finds no handler instead of a
    // destroyed object.
    MenuHandlers::OwnerScope scope(this);
    if (registerAll)
        registerAll(*this);
}

// ---------------------------------------------------------------- menu commands

bool App::_AppleAboutOrders_Action()
{
    AboutWindow::instance()->showAndRaise();
    return true;
}

bool App::_InternetMailSupport_Action()
{
    Desktop::openUrl(QUrl(QStringLiteral("mailto:") + AppConfig::supportEmail()));
    return false;
}

bool App::_InternetVisitWebsite_Action()
{
    Desktop::openUrl(QUrl(AppConfig::websiteUrl()));
    return false;
}

bool App::_HelpWorkcardHelp_Action()
{
    Dialogs::message(QStringLiteral("Consult the Workcard manual for help"));
    return false;
}

bool App::_Untitled_Action() { return false; }

// ---------------------------------------------------------------- start-up

bool startApplication(const Startup& startup)
{
    FileTypes::initialize();
    App* app = App::create();
    // The application's handlers, then each subsystem's.
    app->addMenuHandlers();
    app->addSubsystems(startup.registerSubsystems);
    if (!app->eventOpen()) {
        App::destroy();
        return false;
    }
    if (startup.openMainWindow)
        startup.openMainWindow();
    // Opening read only the file's first pages: look through the rest for damage once
    // the list has read its copy of the tickets, without making start-up wait.
    const auto check = [app] { DatabaseCheck::start(App::databasePath(), app); };
    if (startup.afterTicketListRead)
        startup.afterTicketListRead(app, check);
    else
        check();
    return true;
}

int runApplication(const Startup& startup)
{
    if (!startApplication(startup)) {
        shutdownApplication();
        return kStartFailedStatus;
    }
    const int rc = QApplication::exec();
    shutdownApplication();
    return rc;
}

void shutdownApplication()
{
    App::destroy();
    FileTypes::release();
    MenuBar1::release();
}

} // namespace wc
