#include "mainwindow/ListFormWarningWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace wc {

namespace {
QPointer<listformwarningwindow>& theInstance()
{
    static QPointer<listformwarningwindow> w;
    return w;
}
} // namespace

listformwarningwindow* listformwarningwindow::instance()
{
    if (!theInstance()) {
        theInstance() = new listformwarningwindow();
        theInstance()->show();
    }
    return theInstance();
}

listformwarningwindow* listformwarningwindow::existing() { return theInstance(); }

listformwarningwindow::listformwarningwindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("listformwarningwindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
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

void listformwarningwindow::PushButton1_Action() { instance()->hide(); }

} // namespace wc
