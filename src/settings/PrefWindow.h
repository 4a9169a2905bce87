#pragma once

#include "platform/SingleInstance.h"
#include "settings/SettingsForm.h"

#include <QDialog>

#include <optional>

namespace wc {

// The "Preferences" window: the SMTP account, sender address, update check and
// backup reminder of the settings line. Every activation refills it from the line in
// force; OK stores a new line and hides it, Cancel only hides it. Non-modal, one
// instance; its close box discards it and the next use makes a new one.
class prefwindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, made hidden on first use with the settings' parts (its
    // parent is their main window).
    static prefwindow* instance(const SettingsParts& parts) { return SingleInstance<prefwindow>::get(parts); }
    static prefwindow* existing() { return SingleInstance<prefwindow>::existing(); }

    void PushButton1_Action(); // OK
    void PushButton2_Action(); // Cancel
    void Event_Activate();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SingleInstance<prefwindow>;
    explicit prefwindow(const SettingsParts& parts);

    std::optional<SettingsForm> m_form;
};

} // namespace wc
