#pragma once

#include "platform/SingleInstance.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wc {

// The "Preferences" window: the SMTP account, sender address, update check and
// backup reminder of the settings line. Every activation refills it from the line in
// force; OK stores a new line and hides it, Cancel only hides it. Non-modal, one
// instance; its close box discards it and the next use makes a new one.
class prefwindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, made hidden on first use.
    static prefwindow* instance() { return SingleInstance<prefwindow>::get(); }
    static prefwindow* existing() { return SingleInstance<prefwindow>::existing(); }
    // Shows it in front (the Preferences command).
    void showInFront();

    void PushButton1_Action(); // OK
    void PushButton2_Action(); // Cancel
    void Event_Activate();

    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* serverFld = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* usernameFld = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* passwordFld = nullptr;
    QCheckBox* authenticateBox = nullptr;
    QLineEdit* fromAddressFld = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* emailsettings = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* autoupdate = nullptr;
    QCheckBox* remindmecheck = nullptr;
    QLineEdit* numberoflaunches = nullptr;
    QLabel* StaticText5 = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SingleInstance<prefwindow>;
    prefwindow();
};

} // namespace wc
