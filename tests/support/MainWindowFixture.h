#pragma once

// A running program for window tests: the application object with its menu handlers
// and a fresh database file in the temporary home, and the main window opened on it.

#include "Controls.h"
#include "Workcard.h"
#include "app/App.h"
#include "app/SettingsStore.h"
#include "mainwindow/ListFormWarningWindow.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/MenuHandlers.h"
#include "platform/PagePanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace wc::test {

struct TicketSeed {
    QString company;
    QString first;
    QString last;
    QString description;
};

class MainWindowDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(App::databasePath());
        Dialogs::resetRecord();
        app = App::create();
        // The whole program's menu handlers and hooks, as start-up registers them.
        addMenuHandlers(*app);
        ASSERT_TRUE(app->eventOpen());
        db = app->OrdersDB();
    }

    void TearDown() override
    {
        delete MainWindow::existing();
        delete listformwarningwindow::existing();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                top->hide();
        }
        App::destroy();
        QFile::remove(App::databasePath());
        Dialogs::resetRecord();
    }

    // Opens the main window as start-up does; the list shows the tickets in the file.
    void openWindow()
    {
        w = MainWindow::instance();
        w->eventOpen();
        w->activateWindow();
        QApplication::processEvents();
    }

    qint64 addTicket(const TicketSeed& t)
    {
        const bool ok = db->execute(
            QStringLiteral("INSERT INTO Customers (Company, FirstName, LastName, jobdescription, taxrate, "
                           "prioritymenu, jobstatus, paymentstatus, shipmentstatus, salestatus, taxshipping, "
                           "shippedvia, paidby) VALUES (?, ?, ?, ?, '5', 0, 0, 0, 0, 0, 0, 0, 0)"),
            {t.company, t.first, t.last, t.description});
        EXPECT_TRUE(ok) << db->errorMessage().toStdString();
        return db->lastInsertId();
    }

    // n tickets "Company 1" .. "Company n".
    void addTickets(int n)
    {
        for (int i = 1; i <= n; ++i)
            addTicket({QStringLiteral("Company %1").arg(i), QStringLiteral("First %1").arg(i),
                       QStringLiteral("Last %1").arg(i), QStringLiteral("Job %1").arg(i)});
    }

    int ticketCount()
    {
        RecordSet rs = db->select(QStringLiteral("SELECT count(*) FROM Customers"));
        return rs.isEOF() ? -1 : int(rs.idxField(1).integerValue());
    }

    QString columnOf(qint64 id, const QString& column)
    {
        RecordSet rs = db->select(QStringLiteral("SELECT %1 FROM Customers WHERE ID = ?").arg(column), {id});
        return rs.isEOF() ? QStringLiteral("<none>") : rs.idxField(1).stringValue();
    }

    // Every save from now on fails in the database.
    void makeSavesFail()
    {
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER noupdate BEFORE UPDATE ON Customers "
                                               "BEGIN SELECT RAISE(ABORT, 'saving is switched off'); END")));
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER noinsert BEFORE INSERT ON Customers "
                                               "BEGIN SELECT RAISE(ABORT, 'saving is switched off'); END")));
    }

    // Puts a settings line in force, as the launch tasks or a settings window's OK do.
    void setLineInForce(const QString& line) { app->settings().setLine(line); }

    // An empty settings file: no First Time Run window to take the focus at the launch,
    // and no mail settings either (put a line in force for those).
    static void makeEmptySettingsFile()
    {
        QDir().mkpath(App::preferencesFolder());
        QFile settings(App::preferencesFolder() + QStringLiteral("/WorkcardEmailSettings"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.close();
    }

    // Makes the window the active one and waits until it is (the main window counts as
    // active while a window of its own is: a field of the window itself gets the focus
    // only once it is the active one).
    static void activate(QWidget* window)
    {
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
            << window->objectName().toStdString();
    }

    int page() const { return ctl<PagePanel>(w, "PagePanel1")->value(); }
    void showPage(int p) { ctl<PagePanel>(w, "PagePanel1")->setValue(p); }
    void select(int row) { ctl<ListBox>(w, "CustomersList")->setListIndex(row); }
    int selected() const { return ctl<ListBox>(w, "CustomersList")->listIndex(); }
    bool menu(const char* item) { return MenuHandlers::dispatch(QString::fromLatin1(item), w); }
    QStringList messages() const { return Dialogs::shownMessages(); }

    // The "Confirm Delete" window, when one shows.
    static QWidget* confirmDeleteWindow()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowTitle() == QLatin1String("Confirm Delete"))
                return top;
        }
        return nullptr;
    }

    App* app = nullptr;
    Database* db = nullptr;
    MainWindow* w = nullptr;
};

} // namespace wc::test
