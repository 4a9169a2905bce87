#pragma once

#include "platform/SingleInstance.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace wc {

// The notice "You are already viewing the Order List." with an OK button that hides
// it. A single-instance window (SingleInstance): made on first use, hidden by OK,
// discarded by its close box.
class listformwarningwindow : public QWidget {
    Q_OBJECT
public:
    // The single instance, made (and shown) on first use.
    static listformwarningwindow* instance();
    static listformwarningwindow* existing();

    void PushButton1_Action();

    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;

private:
    friend class SingleInstance<listformwarningwindow>;
    listformwarningwindow();
};

} // namespace wc
