#pragma once

#include "app/Settings.h"

#include <QString>

namespace wc {

// The settings line, the text form of the settings: eight fields joined by single
// commas (SMTP server, user name, password, sender address, authenticate flag,
// update-check flag, backup-reminder flag, reminder interval in launches). While the
// program runs the settings store holds it (shown in the main window's hidden field
// emailsettings); between runs it is the settings file, with its password field empty.
//
// A comma or percent sign inside a value would shift the fields, so values are kept
// with those two characters escaped ("%2C", "%25"); a value without them stands as
// typed, so a line whose values hold neither is exactly the plain comma-joined form.
namespace SettingsLine {

enum Field {
    Server = 1,
    UserName = 2,
    Password = 3,
    Sender = 4,
    Authenticate = 5,
    CheckUpdates = 6,
    BackupReminder = 7,
    ReminderInterval = 8,
};

// The line with exactly seven separating commas: flags as they hold their text ("1"
// or "0" from a check box), texts as typed (escaped where needed), no line end.
QString compose(const Settings& s);

// The settings a line holds, every field read once: a field the line lacks is empty.
Settings parse(const QString& line);

// The text of field n (1 to 8), unescaped; empty when the line has fewer fields.
QString field(const QString& line, int n);

// True when field n is exactly the text "1" (how the settings and e-mail windows
// read a flag).
bool flagSet(const QString& line, int n);

// The same line with field n replaced by value (escaped); the other fields and their
// commas stay as they are. A line with fewer fields gets empty fields up to n.
QString withField(const QString& line, int n, const QString& value);

// A value in its stored form, and back. unescape(escape(s)) == s for every s.
QString escape(const QString& value);
QString unescape(const QString& stored);

} // namespace SettingsLine

} // namespace wc
