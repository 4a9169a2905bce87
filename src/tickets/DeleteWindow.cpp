/*
 * Builds the fixed-size "Confirm Delete" window and wires its two buttons: OK emits
 * deleteConfirmed() and then hides the window, Cancel only hides it. Because the buttons hide
 * rather than close, the same object serves each later request.
 */
#include "tickets/DeleteWindow.h"

#include <QLabel>
#include <QPushButton>

namespace wc {

// CustomizeWindowHint limits the frame to the hints listed, so the window has a title, a close box
// and a minimize box but no maximize box.
deletewindow::deletewindow(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("deletewindow"));
    setWindowTitle(QStringLiteral("Confirm Delete"));
    setFixedSize(522, 119);
    setSizeGripEnabled(false);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setText(
        QStringLiteral("Do you wish to permanently delete these record(s)? This action is undoable. "));
    StaticText1->setGeometry(27, 14, 503, 21);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(422, 75, 80, 20);
    // Auto-default is off on both buttons, so moving focus to OK never makes Return press it;
    // Cancel stays the one default button.
    PushButton1->setAutoDefault(false);

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(27, 75, 80, 20);
    PushButton2->setAutoDefault(false);
    PushButton2->setDefault(true);

    StaticText2 = new QLabel(this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setText(QStringLiteral("This may take a few moments depending on the number of records."));
    StaticText2->setGeometry(27, 38, 486, 18);
    // Only the second line is made smaller; the first keeps the dialog's font.
    QFont small = StaticText2->font();
    small.setPointSize(10);
    StaticText2->setFont(small);

    connect(PushButton1, &QPushButton::clicked, this, &deletewindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &deletewindow::PushButton2_Action);
}

void deletewindow::PushButton1_Action()
{
    // The delete asks its own question and works on the row selected at this moment;
    // the window goes away whatever came of it.
    emit deleteConfirmed();
    hide();
}

void deletewindow::PushButton2_Action() { hide(); }

} // namespace wc
