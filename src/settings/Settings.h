#pragma once

#include "settings/SettingsFile.h"

#include <QString>

class QCheckBox;
class QLineEdit;

namespace wc {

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

} // namespace SettingsInForceMessages

// The settings as the running program keeps them: the line in force in the
// application's settings store (App::settings()), the file in the preferences folder,
// the password in the credential store.
namespace SettingsInForce {

// The keeper bound to the settings in force, the preferences folder and the installed
// credential store.
SettingsKeeper keeper();

// The OK of a settings window: composes the line from the window's fields into its
// work field, stores it from there (line in force, file, credential store), tells the
// user when the file could not be written (or is kept as it is because it could not be
// read at start) and why, and, once a run, in a message after the store has answered,
// when the password is kept for this run only. A password field the user did not edit
// since the window filled it keeps the password in force and leaves the credential
// store as it is (but for an older file's password, see SettingsKeeper::store).
struct WindowFields {
    QLineEdit* server;
    QLineEdit* userName;
    QLineEdit* password;
    QLineEdit* sender;
    QCheckBox* authenticate;
    QCheckBox* checkUpdates;
    QCheckBox* backupReminder;
    QLineEdit* interval;
    QLineEdit* work; // the window's own emailsettings field
};
void storeFromWindow(const WindowFields& f);

// The older settings file "WorkcardSettings" of the preferences folder, read whole
// into the settings in force when it can be read (nothing calls this but the main
// window's emailsettingsmethod()).
void readOlderSettingsFile();

} // namespace SettingsInForce

} // namespace wc
