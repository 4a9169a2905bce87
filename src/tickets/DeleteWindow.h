#pragma once

#include "platform/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace wc {

// The "Confirm Delete" window: asks once more before the ticket selected in the list
// is deleted. OK runs the main window's delete (which asks its own question), Cancel
// only hides the window; both hide it, so the same window serves the next use, while
// its close box discards it. Cancel is the default button (Return presses it).
class deletewindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, made on first use (not shown).
    static deletewindow* instance() { return SingleInstance<deletewindow>::get(); }
    static deletewindow* existing() { return SingleInstance<deletewindow>::existing(); }

    void PushButton1_Action();
    void PushButton2_Action();

    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel
    QLabel* StaticText2 = nullptr;

private:
    friend class SingleInstance<deletewindow>;
    deletewindow();
};

} // namespace wc
