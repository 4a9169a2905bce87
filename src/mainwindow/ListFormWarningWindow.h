#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace wc {

// The notice "You are already viewing the Order List." with an OK button that hides
// it. One instance, made on first use; its close box discards it.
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
    listformwarningwindow();
};

} // namespace wc
