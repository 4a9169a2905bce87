#include "app/App.h"

#include "app/AboutWindow.h"
#include "app/AppConfig.h"
#include "app/MenuBar1.h"
#include "app/Schema.h"
#include "mainwindow/MainWindow.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FileTypes.h"
#include "platform/MenuHandlers.h"
#include "settings/MailCommands.h"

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

App::App()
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
        if (!createTables()) {
            DisplayDatabaseError(true);
            m_ordersDB->close();
            return false;
        }
    } else {
        CreateDatabaseFile();
        if (m_createFailed)
            return false;
    }
    m_autoQuit = true;
    QApplication::setQuitOnLastWindowClosed(true);
    return true;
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
        // A half-made file would be taken for a database at the next start.
        m_ordersDB->close();
        QFile::remove(databasePath());
        Dialogs::message(kCreateError);
        m_createFailed = true;
    }
}

bool App::createTables() { return Schema::createMissingTables(*m_ordersDB); }

void App::eventClose()
{
    if (m_ordersDB)
        m_ordersDB->close();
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

void App::addMenuHandlers()
{
    struct Row {
        const char* item;
        bool (App::*handler)();
    };
    const Row rows[] = {
        {"AppleAboutOrders", &App::_AppleAboutOrders_Action},
        {"GotoListview", &App::_GotoListview_Action},
        {"GotoRecordView", &App::_GotoRecordView_Action},
        {"Preferences", &App::_Preferences_Action},
        {"InternetMailSupport", &App::_InternetMailSupport_Action},
        {"InternetVisitWebsite", &App::_InternetVisitWebsite_Action},
        {"InternetCheckforUpdates", &App::_InternetCheckforUpdates_Action},
        {"HelpWorkcardHelp", &App::_HelpWorkcardHelp_Action},
        {"FileNewTicket", &App::_FileNewTicket_Action},
        {"FileEmailTicket", &App::_FileEmailTicket_Action},
        {"FilePrintTicket", &App::_FilePrintTicket_Action},
        {"FileDeleteTicket", &App::_FileDeleteTicket_Action},
        {"GotoNextRecord", &App::_GotoNextRecord_Action},
        {"GotoPreviousRecord", &App::_GotoPreviousRecord_Action},
        {"Untitled", &App::_Untitled_Action},
        {"FileCustomerList", &App::_FileCustomerList_Action},
        {"FeaturesAddShipped", &App::_FeaturesAddShipped_Action},
        {"FeaturesAddShippedDate", &App::_FeaturesAddShippedDate_Action},
        {"GotoShippingView", &App::_GotoShippingView_Action},
        {"FeaturesCustomerList", &App::_FeaturesCustomerList_Action},
    };
    for (const Row& r : rows) {
        auto handler = r.handler;
        MenuHandlers::addAppHandler(QString::fromLatin1(r.item), [this, handler] { return (this->*handler)(); });
    }
}

// ---------------------------------------------------------------- menu commands

bool App::_AppleAboutOrders_Action()
{
    AboutWindow::instance()->showAndRaise();
    return true;
}

bool App::_Preferences_Action()
{
    // The Preferences window comes with the settings.
    return false;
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

bool App::_InternetCheckforUpdates_Action()
{
    // The update check comes with the settings.
    return false;
}

bool App::_HelpWorkcardHelp_Action()
{
    Dialogs::message(QStringLiteral("Consult the Workcard manual for help"));
    return false;
}

bool App::_Untitled_Action() { return false; }

bool App::_FileCustomerList_Action()
{
    // The address book window comes with the address book.
    return false;
}

bool App::_FeaturesCustomerList_Action()
{
    // The address book window comes with the address book.
    return true;
}

// ---------------------------------------------------------------- start-up

bool startApplication()
{
    FileTypes::initialize();
    App* app = App::create();
    app->addMenuHandlers();
    registerMailCommands();
    if (!app->eventOpen()) {
        App::destroy();
        return false;
    }
    MainWindow::instance()->eventOpen();
    return true;
}

void shutdownApplication()
{
    App::destroy();
    FileTypes::release();
    MenuBar1::release();
}

} // namespace wc
