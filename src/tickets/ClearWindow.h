#pragma once

#include "platform/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace wc {

// The "Clear Contents" window: OK asks, through clearConfirmed(), that the customer,
// job-order and shipping fields of the ticket on screen be emptied (the main window
// does it; nothing is written until the next save), Cancel only hides the window.
// A single-instance window (SingleInstance): both buttons hide it, so the same window
// serves the next use, while its close box discards it. Cancel is the default button
// (Return presses it).
class clearwindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, made on first use (not shown), in front of `parent`.
    static clearwindow* instance(QWidget* parent = nullptr) { return SingleInstance<clearwindow>::get(parent); }
    static clearwindow* existing() { return SingleInstance<clearwindow>::existing(); }

    void PushButton1_Action();
    void PushButton2_Action();

signals:
    // OK was pressed: the ticket on screen is to be cleared. Emitted before the window
    // hides.
    void clearConfirmed();

private:
    friend class SingleInstance<clearwindow>;
    explicit clearwindow(QWidget* parent);

    // The controls, named as designed.
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel
    QLabel* StaticText1 = nullptr;
};

} // namespace wc
