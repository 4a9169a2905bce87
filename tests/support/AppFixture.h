#pragma once

#include "TestEnv.h"

#include "app/App.h"
#include "platform/Dialogs.h"

#include <QFile>

#include <gtest/gtest.h>

namespace wc::test {

// A fresh application object over a database file in the test home; each test starts
// without a database file unless it makes one.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dialogs::resetRecord();
        App::destroy();
        QFile::remove(App::databasePath());
    }
    void TearDown() override
    {
        App::destroy();
        QFile::remove(App::databasePath());
        Dialogs::resetRecord();
    }
    // Makes the application object and runs its open step.
    bool openApp()
    {
        App* app = App::create();
        return app->eventOpen();
    }
    Database& db() { return *App::instance()->OrdersDB(); }
    // The database as the application object gives it to the windows and commands.
    DatabaseAccess database() { return App::instance()->databaseAccess(); }
};

} // namespace wc::test
