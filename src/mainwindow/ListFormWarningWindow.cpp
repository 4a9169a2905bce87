/*
 * Builds a fixed-size notice window with its controls at fixed pixel positions, and keeps a single
 * instance of it through SingleInstance.
 */
#include "mainwindow/ListFormWarningWindow.h"

#include <QLabel>
#include <QPushButton>

namespace wc {

listformwarningwindow* listformwarningwindow::instance()
{
    // Asked before get(), so only a window that this call makes is shown; one already present,
    // even a hidden one, is returned as it is.
    const bool made = !existing();
    listformwarningwindow* w = SingleInstance<listformwarningwindow>::get();
    if (made)
        w->show();
    return w;
}

listformwarningwindow* listformwarningwindow::existing() { return SingleInstance<listformwarningwindow>::existing(); }

listformwarningwindow::listformwarningwindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("listformwarningwindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    // Fixed size: the label and button positions below assume 382 x 108.
    setFixedSize(382, 108);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setText(QStringLiteral("You are already viewing the Order List."));
    StaticText1->setGeometry(28, 25, 334, 16);

    PushButton1 = new QPushButton(this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setText(QStringLiteral("OK"));
    PushButton1->setGeometry(282, 68, 80, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &listformwarningwindow::PushButton1_Action);
}

// Hides without closing, so the instance stays for later calls.
void listformwarningwindow::PushButton1_Action() { hide(); }

} // namespace wc
