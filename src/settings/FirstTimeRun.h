#pragma once

#include "platform/SingleInstance.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wc {

// The "First Time Run" window: a welcome text over the same settings as the
// Preferences window. It never reads the stored settings: it starts from its own
// values and keeps what was typed. OK stores a new settings line and hides it,
// "Configure Later" only hides it. Non-modal, one instance; its close box discards it.
class firsttimerun : public QDialog {
    Q_OBJECT
public:
    // The single instance, made hidden on first use.
    static firsttimerun* instance() { return SingleInstance<firsttimerun>::get(); }
    static firsttimerun* existing() { return SingleInstance<firsttimerun>::existing(); }
    void showInFront();

    void PushButton1_Action(); // OK
    void PushButton2_Action(); // Configure Later

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* serverFld = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* usernameFld = nullptr;
    QLabel* StaticText5 = nullptr;
    QLineEdit* passwordFld = nullptr;
    QCheckBox* authenticateBox = nullptr;
    QLabel* StaticText6 = nullptr;
    QLineEdit* youremail = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QLineEdit* emailsettings = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* autoupdate = nullptr;
    QCheckBox* remindmecheck = nullptr;
    QLineEdit* numberoflaunches = nullptr;
    QLabel* StaticText7 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SingleInstance<firsttimerun>;
    firsttimerun();
};

} // namespace wc
