#pragma once

#include "app/Settings.h"

#include <QObject>
#include <QString>

namespace wc {

// The settings in force for this run: the settings line as it was put in force (see
// app/SettingsLine.h), the same read once into named values, and what is known of the
// password. The launch tasks put the file's line in force, the OK buttons of the
// Preferences and First Time Run windows replace it, and everything that needs a
// setting reads it here. The main window's hidden field emailsettings shows the line.
//
// The password lives in the desktop's credential store, which answers some time after
// start-up (or never): until then the line's password field is empty although a
// password may be stored, so "not known yet" is kept apart from "no password".
class SettingsStore : public QObject {
    Q_OBJECT
public:
    enum class Password {
        NotKnownYet, // the credential store has not answered (or did not answer in time)
        Known,       // the line's password field holds it (typed, from the store or the file)
        None,        // there is none: the store holds no entry, or the user emptied the field
    };

    explicit SettingsStore(QObject* parent = nullptr) : QObject(parent) {}

    // The settings in force, read.
    const Settings& current() const { return m_current; }
    // Their line, exactly as it was put in force; empty while there are no settings
    // (the e-mail commands refuse then).
    QString line() const { return m_line; }
    // Puts a line in force, read once; changed() and settingsChanged() follow when it
    // differs from the one before.
    void setLine(const QString& line);

    Password password() const { return m_password; }
    void setPassword(Password state) { m_password = state; }

    // The notice that a password is kept for this run only is shown once a run.
    bool passwordNoticeShown() const { return m_passwordNoticeShown; }
    void setPasswordNoticeShown() { m_passwordNoticeShown = true; }

    // A settings file that could not be read at start is left as it is until the end
    // of the run: what it holds is unknown, so no OK writes over it.
    bool fileKept() const { return m_fileKept; }
    void keepFile() { m_fileKept = true; }

signals:
    // The line in force changed (what the main window's hidden field shows).
    void changed(const QString& line);
    // The same change, read.
    void settingsChanged(const wc::Settings& settings);

private:
    QString m_line;
    Settings m_current;
    Password m_password = Password::NotKnownYet;
    bool m_passwordNoticeShown = false;
    bool m_fileKept = false;
};

} // namespace wc
