#pragma once

#include <QString>

namespace wc {

// The settings line: eight fields joined by single commas (SMTP server, user name,
// password, sender address, authenticate flag, update-check flag, backup-reminder
// flag, reminder interval in launches). While the program runs it is the text of the
// application's settings store (App::settings(), shown in the main window's hidden field
// emailsettings); between runs it is the settings file.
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

// What a settings window composes the line from.
struct Values {
    QString server;
    QString userName;
    QString password;
    QString sender;
    bool authenticate = false;
    bool checkUpdates = false;
    bool backupReminder = false;
    QString interval;  // as typed, not converted
};

// The line with exactly seven separating commas: flags as "1"/"0", texts as typed
// (escaped where needed), no line end.
QString compose(const Values& v);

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
