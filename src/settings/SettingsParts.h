#pragma once

#include "app/SettingsStore.h"
#include "settings/SettingsFile.h"

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace wc {

// What the settings' windows and launch tasks are given when the program is put
// together (Workcard.cpp): the settings in force, the preferences folder that holds
// the settings and counter files, and the main window they belong to.
struct SettingsParts {
    QPointer<SettingsStore> inForce;
    QString folder;
    // The main window, once it exists: the parent of the settings windows and of the
    // messages they show.
    std::function<QWidget*()> mainWindow;

    QWidget* parentWindow() const { return mainWindow ? mainWindow() : nullptr; }

    // The keeper bound to the settings in force, this folder and the installed
    // credential store.
    SettingsKeeper keeper() const;

    // A settings window's OK, given the line its fields make and whether the user edited
    // the password field: stores the line (SettingsKeeper::store: the line in force, the
    // settings file, the credential store). Tells the user when the file could not be
    // written (or is kept as it is because it could not be read at start) and why, and,
    // once a run, after the credential store has answered, when the password is kept
    // for this run only.
    void storeFromWindow(const QString& line, SettingsKeeper::PasswordEdit edit) const;
};

// What the settings tell the user.
namespace SettingsMessages {

// At a settings window's OK, when the password could not go into the store.
QString passwordNotKept();
// At a settings window's OK, when the settings file could not be written, and why.
QString notSaved(const QString& path, const QString& reason);
// At the start, when the settings file is too large to be read.
QString tooLarge(const QString& path);
// At the start, when the settings file is there but could not be read, and why.
QString unreadable(const QString& path, const QString& reason);
// At the start, when the launch counter file leads to a file that is never written
// over (the open database), and why.
QString counterNotWritten(const QString& path, const QString& reason);

} // namespace SettingsMessages

} // namespace wc
