#pragma once

#include "platform/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace wc {

// The "Clear Contents" window: OK empties the customer, job-order and shipping fields
// of the ticket on screen (nothing is written until the next save), Cancel only hides
// the window. Both hide it, so the same window serves the next use, while its close
// box discards it. Cancel is the default button (Return presses it).
class clearwindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, made on first use (not shown).
    static clearwindow* instance() { return SingleInstance<clearwindow>::get(); }
    static clearwindow* existing() { return SingleInstance<clearwindow>::existing(); }

    void PushButton1_Action();
    void PushButton2_Action();

    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel
    QLabel* StaticText1 = nullptr;

private:
    friend class SingleInstance<clearwindow>;
    clearwindow();
};

} // namespace wc
