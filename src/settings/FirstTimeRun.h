#pragma once

#include "platform/SingleInstance.h"
#include "settings/SettingsForm.h"

#include <QDialog>

#include <optional>

namespace wc {

// The "First Time Run" window: a welcome text over the same settings as the
// Preferences window. It never reads the stored settings: it starts from its own
// values and keeps what was typed. OK stores a new settings line and hides it,
// "Configure Later" only hides it. Non-modal, one instance; its close box discards it.
class firsttimerun : public QDialog {
    Q_OBJECT
public:
    // The single instance, made hidden on first use with the settings' parts (its
    // parent is their main window).
    static firsttimerun* instance(const SettingsParts& parts) { return SingleInstance<firsttimerun>::get(parts); }
    static firsttimerun* existing() { return SingleInstance<firsttimerun>::existing(); }

    void PushButton1_Action(); // OK
    void PushButton2_Action(); // Configure Later

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SingleInstance<firsttimerun>;
    explicit firsttimerun(const SettingsParts& parts);

    std::optional<SettingsForm> m_form;
};

} // namespace wc
