#pragma once

#include "settings/SettingsParts.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace wc {

// The settings as the Preferences and First Time Run windows show them: the group "SMTP
// Email Settings" (server, user name, password, Authenticate, sender address), the
// hidden work field emailsettings of OK, and the group "General Settings" (update check,
// backup reminder and its interval). Each window places the form its own way (Design)
// and adds its own buttons; OK stores what the form holds.
class SettingsForm {
public:
    // Where a window puts the form's controls (window coordinates, also inside a group
    // box) and the little that differs between the two windows besides.
    struct Design {
        // The labels are named StaticText<n> ("Server:") to StaticText<n + 3> (the
        // sender's), and StaticText<n + 4> ("launches").
        int firstLabel = 1;
        QRect account; // the group "SMTP Email Settings"
        QPoint serverLabel;
        QRect server;
        QPoint userLabel;
        QRect user;
        QPoint passwordLabel;
        QRect password;
        QPoint authenticate;
        QPoint senderLabel;
        QString senderCaption;
        const char* senderName = "";
        QRect sender;
        QRect work;      // the work field emailsettings, above the content area
        QPoint general;  // the group "General Settings"; its controls keep their places in it
        QString interval; // the interval field's first text
    };

    // Makes the controls on `window`. The form belongs to that window (a member of
    // it), so its controls live as long as the form.
    SettingsForm(QWidget* window, SettingsParts parts, const Design& design);

    // The fields in keyboard order: the account's (server, user name, password,
    // Authenticate, sender), then the general settings' (update check, reminder,
    // interval).
    QList<QWidget*> accountFields() const;
    QList<QWidget*> generalFields() const;

    // Fills the fields from the settings in force; the password field then counts as
    // untouched until the user types into it.
    void showInForce();

    // OK: composes the settings line from the fields into the work field and stores it
    // from there (SettingsParts::storeFromWindow: the line in force, the settings file,
    // the credential store, and what the user is told). A password field the user did
    // not edit since it was filled keeps the password in force and leaves the
    // credential store as it is (but for an older file's password, see
    // SettingsKeeper::store).
    void store();

private:
    SettingsParts m_parts;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_authenticate = nullptr;
    QLineEdit* m_sender = nullptr;
    QLineEdit* m_work = nullptr;
    QCheckBox* m_checkUpdates = nullptr;
    QCheckBox* m_reminder = nullptr;
    QLineEdit* m_interval = nullptr;
};

} // namespace wc
