#include "Workcard.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Workcard"));
    QApplication::setApplicationVersion(QStringLiteral("1.5"));
    // The program ends after the first-start failures before any window opens.
    QApplication::setQuitOnLastWindowClosed(false);
    // Non-zero when start-up failed.
    return wc::runApplication();
}
