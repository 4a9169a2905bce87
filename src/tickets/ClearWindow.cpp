/*
 * A fixed-size dialog that asks before a record's contents are cleared: OK emits clearConfirmed
 * and hides the dialog, while Cancel only hides it. Neither deletes the dialog, so the same one
 * can be shown again.
 */
#include "tickets/ClearWindow.h"

#include <QLabel>
#include <QPushButton>

namespace wc {

// No maximize button: only the title, close and minimize hints are set.
clearwindow::clearwindow(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("clearwindow"));
    setWindowTitle(QStringLiteral("Clear Contents"));
    setFixedSize(580, 110);
    setSizeGripEnabled(false);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(480, 70, 80, 20);
    PushButton1->setAutoDefault(false);

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(33, 70, 80, 20);
    PushButton2->setAutoDefault(false);
    // Cancel is the default button; with auto-default off on both buttons, a focused OK does not
    // take Enter from it.
    PushButton2->setDefault(true);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setText(QStringLiteral(
        "Are you sure you want to clear the contents of this record? This action is undoable."));
    StaticText1->setGeometry(33, 23, 619, 21);

    connect(PushButton1, &QPushButton::clicked, this, &clearwindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &clearwindow::PushButton2_Action);
}

void clearwindow::PushButton1_Action()
{
    emit clearConfirmed();
    hide();
}

void clearwindow::PushButton2_Action() { hide(); }

} // namespace wc
