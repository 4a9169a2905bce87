#pragma once

// Shared by the settings tests: the fake credential store every test of this folder
// works on, and a running program with the settings' menu commands.

#include "MainWindowFixture.h"

#include "app/App.h"
#include "platform/CredentialStore.h"
#include "settings/FirstTimeRun.h"
#include "settings/PrefWindow.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsParts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace wc::test {

// The store installed for the whole test program (see test_settings_file.cpp): no
// test reaches the desktop's real keyring.
inline FakeCredentialStore& defaultFakeStore()
{
    static FakeCredentialStore store;
    return store;
}

// Lets queued answers (the store's) arrive.
inline void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The settings' parts as the program gives them to its settings windows (Workcard.cpp).
inline SettingsParts settingsParts()
{
    return {&App::instance()->settings(), App::preferencesFolder(), []() -> QWidget* { return MainWindow::existing(); }};
}

inline QString settingsFile() { return SettingsFiles::settingsPath(App::preferencesFolder()); }
inline QString counterFile() { return SettingsFiles::counterPath(App::preferencesFolder()); }

// Empties the preferences folder, whatever a test left in it: a folder or a link at a
// file's name, temporary files beside them. (A link is removed, never followed.)
inline void clearPreferencesFolder()
{
    QDir(App::preferencesFolder()).removeRecursively();
}

// The main window over a fresh database, no settings or counter file, a fresh fake
// store and the settings' menu commands registered.
class SettingsWindowTest : public MainWindowDbTest {
protected:
    void SetUp() override
    {
        clearPreferencesFolder();
        CredentialStore::setInstance(&store);
        MainWindowDbTest::SetUp();
    }
    void TearDown() override
    {
        drain();
        delete prefwindow::existing();
        delete firsttimerun::existing();
        MainWindowDbTest::TearDown();
        CredentialStore::setInstance(&defaultFakeStore());
        Dialogs::setHeadless(true);
        clearPreferencesFolder();
    }
    QString lineInForce() const { return app->settings().line(); }

    FakeCredentialStore store;
};

} // namespace wc::test
