#include "mainwindow/MainWindow.h"

#include "app/MenuBar1.h"
#include "platform/PagePanel.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QCloseEvent>

namespace wc {

namespace {
QPointer<MainWindow>& theInstance()
{
    static QPointer<MainWindow> w;
    return w;
}
} // namespace

MainWindow* MainWindow::instance()
{
    if (!theInstance()) {
        theInstance() = new MainWindow();
        theInstance()->show();
    }
    return theInstance();
}

MainWindow* MainWindow::existing() { return theInstance(); }

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Workcard"));
    resize(800, 625);
    MenuBar1::instance()->installOn(this);
    PagePanel1 = new PagePanel(7, this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    setCentralWidget(PagePanel1);
}

void MainWindow::eventOpen()
{
    arrowchange = 1;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    QApplication::quit();
}

} // namespace wc
