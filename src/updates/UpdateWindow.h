#pragma once

#include "platform/SingleInstance.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace wc {

// The update notice: the new version's description as plain text, "Close Window"
// (hides the notice, keeping its text) and "Download" (opens the maker's download
// address fixed at build time). The close box discards it.
class updatewindow : public QWidget {
    Q_OBJECT
public:
    static updatewindow* instance() { return SingleInstance<updatewindow>::get(); }
    static updatewindow* existing() { return SingleInstance<updatewindow>::existing(); }

    void PushButton1_Action();  // Close Window
    void PushButton2_Action();  // Download
    bool _FileCloseWindow_Action();

    // Shows the notice in front.
    void showAndRaise();
    // The new version's description, shown as plain text.
    void setDescription(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class SingleInstance<updatewindow>;
    updatewindow();

    // The controls, named as designed.
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPlainTextEdit* EditFieldversiondes = nullptr;
    QPushButton* PushButton2 = nullptr;
};

} // namespace wc
