#pragma once

#include <QString>

namespace wc {

// One of the settings' three flags (authenticate, update check, backup reminder) as the
// settings line holds it. The settings windows write "1" or "0"; a file edited by hand
// may hold other text, which is kept as it is, and the two readings below differ there:
// "1.0" or " 1" is on for the launch tasks and off for the windows' check boxes.
class SettingsFlag {
public:
    SettingsFlag() = default;
    // "1" or "0", as a check box stores it.
    SettingsFlag(bool on) : m_text(on ? QStringLiteral("1") : QStringLiteral("0")) {}
    // The flag as the line holds it.
    static SettingsFlag fromText(const QString& text);

    // True when the flag is exactly "1" (how the settings and e-mail windows tick their boxes).
    bool isOn() const { return m_text == QLatin1String("1"); }
    // True when the text's numeric value is 1 (how the launch tasks read the update-check
    // and backup-reminder flags).
    bool valueIsOne() const;
    const QString& text() const { return m_text; }

    bool operator==(const SettingsFlag&) const = default;

private:
    QString m_text;
};

// The settings, read: the mail account (SMTP server, user name, password, sender
// address, whether to log in), the update check at launch and the backup reminder with
// its interval in launches. The settings line (app/SettingsLine.h) is their text form,
// in this order; the settings store (app/SettingsStore.h) holds the ones in force.
struct Settings {
    QString server;
    QString userName;
    QString password;
    QString sender;
    SettingsFlag authenticate;
    SettingsFlag checkUpdates;
    SettingsFlag backupReminder;
    QString interval; // as typed, not converted: the reminder quotes it

    bool operator==(const Settings&) const = default;
};

} // namespace wc
