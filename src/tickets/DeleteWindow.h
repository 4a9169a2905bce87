#pragma once

#include "platform/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace wc {

// The "Confirm Delete" window: asks once more before the ticket selected in the list
// is deleted. OK asks for the delete through deleteConfirmed() (the main window runs
// it, with its own question), Cancel only hides the window. A single-instance window
// (SingleInstance): both buttons hide it, so the same window serves the next use,
// while its close box discards it. Cancel is the default button (Return presses it).
class deletewindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, made on first use (not shown), in front of `parent`.
    static deletewindow* instance(QWidget* parent = nullptr) { return SingleInstance<deletewindow>::get(parent); }
    static deletewindow* existing() { return SingleInstance<deletewindow>::existing(); }

    void PushButton1_Action();
    void PushButton2_Action();

signals:
    // OK was pressed: the ticket selected in the list is to be deleted. The window
    // hides when the receivers have returned.
    void deleteConfirmed();

private:
    friend class SingleInstance<deletewindow>;
    explicit deletewindow(QWidget* parent);

    // The controls, named as designed.
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel
    QLabel* StaticText2 = nullptr;
};

} // namespace wc
