#pragma once

#include "platform/SingleInstance.h"

#include <QWidget>

class QLabel;

namespace wc {

class Canvas;

// The About box: the About picture with the version and notice lines over it. A
// single-instance window (SingleInstance): closing it discards it; the next About
// command makes a new one.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // The open About window, or a new one (which shows itself).
    static AboutWindow* instance();
    static AboutWindow* existing();
    void showAndRaise();

    // Puts the current year in place of every "%1" of a text.
    static QString withYear(const QString& text, int year);

private:
    friend class SingleInstance<AboutWindow>;
    AboutWindow();
    bool _FileClose_Action();

    // The controls, named as designed.
    Canvas* Canvas1 = nullptr;
    QLabel* StatAppCopyright = nullptr;
    QLabel* StatAppCopyright1 = nullptr;
};

} // namespace wc
