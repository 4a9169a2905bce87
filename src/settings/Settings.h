#pragma once

#include "settings/SettingsFile.h"

#include <QString>

class QCheckBox;
class QLineEdit;

namespace wc {

// The settings as the running program keeps them: the line in force is the text of
// the main window's hidden field emailsettings, the file lives in the preferences
// folder, the password in the credential store.
namespace Settings {

// The keeper bound to the main window's field, the preferences folder and the
// installed credential store.
SettingsKeeper keeper();

// What a settings window's OK tells when the password could not go into the store.
QString passwordNotKeptMessage();

// The OK of a settings window: composes the line from the window's fields into its
// work field, stores it from there (line in force, file, credential store) and tells
// the user, in a message once the store has answered, when the password is kept for
// this run only.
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

} // namespace Settings

} // namespace wc
