#include "tickets/ClearWindow.h"

#include "mainwindow/MainWindow.h"
#include "platform/MaskedEdit.h"
#include "platform/TextArea.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wc {

clearwindow::clearwindow()
    : QDialog(MainWindow::existing(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("clearwindow"));
    setAttribute(Qt::WA_DeleteOnClose);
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
    // The customer, job-order and shipping parts of the ticket on screen; the invoice,
    // supplies and services and the ticket's ID stay, so a save rewrites the same row.
    MainWindow* w = MainWindow::instance();
    for (QLineEdit* field : {static_cast<QLineEdit*>(w->CustomerCompany), w->CustomerFirst, w->CustomerLast,
                             static_cast<QLineEdit*>(w->CustomerPhone), static_cast<QLineEdit*>(w->CustomerFax),
                             w->CustomerEmail, w->CustomerAddress, w->CustomerCity, w->CustomerState,
                             w->CustomerPostalCode})
        field->setText(QString());
    w->jobdescription->setText(QString());
    for (QLineEdit* field : {w->itemID, w->receiveddate, w->duedate, w->shippeddate, w->tracking, w->shipcost2})
        field->setText(QString());
    w->shipcomments->setText(QString());
    for (QComboBox* popup : {w->prioritymenu, w->jobstatus, w->paymentstatus, w->paidby, w->shipmentstatus,
                             w->shippedvia})
        popup->setCurrentIndex(0);
    hide();
}

void clearwindow::PushButton2_Action() { hide(); }

} // namespace wc
