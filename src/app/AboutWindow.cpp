/*
 * Builds the About window: a fixed 713 by 340 canvas with the About backdrop and two grey labels
 * over it, centred on the primary screen. A FileClose handler closes it. instance() shows only a
 * window it has just made. withYear() puts the current year in each label's text.
 */
#include "app/AboutWindow.h"

#include "app/Pictures.h"
#include "platform/Canvas.h"
#include "platform/MenuHandlers.h"
#include "platform/SingleInstance.h"

#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace wc {

namespace {
// Every label goes through withYear(), so a "%1" in its text becomes the current year. Plain-text
// format keeps any markup in the text from being interpreted.
QLabel* greyText(QWidget* parent, const QString& name, const QString& text, int size, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(102, 102, 102));
    label->setPalette(pal);
    label->setGeometry(geometry);
    label->setText(AboutWindow::withYear(text, QDate::currentDate().year()));
    return label;
}
} // namespace

AboutWindow* AboutWindow::instance()
{
    // This is checked before get(), which makes the window when there is none. Only a new window
    // is shown here; an open one is left as it is.
    const bool made = !existing();
    AboutWindow* w = SingleInstance<AboutWindow>::get();
    if (made)
        w->show();
    return w;
}

AboutWindow* AboutWindow::existing() { return SingleInstance<AboutWindow>::existing(); }

AboutWindow::AboutWindow() : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QString());
    setFixedSize(713, 340);

    Canvas1 = new Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(aboutbackdrop());
    Canvas1->setGeometry(0, 0, 713, 340);

    StatAppCopyright = greyText(Canvas1, QStringLiteral("StatAppCopyright"),
                                QStringLiteral("\u00A9 2009 Workcard Software"), 10, QRect(345, 294, 244, 17));
    StatAppCopyright1 = greyText(Canvas1, QStringLiteral("StatAppCopyright1"), QStringLiteral("Version 1.5"), 24,
                                 QRect(334, 258, 267, 26));

    // Without a primary screen the window keeps its default position. For a 1920 by 1080 area at
    // the origin, the centres are (959,539) and (356,169), so the window moves to (603,370).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    MenuHandlers::addWindowHandler(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

void AboutWindow::showAndRaise() { SingleInstance<AboutWindow>::show(); }

bool AboutWindow::_FileClose_Action()
{
    // Returning true reports the command as handled.
    close();
    return true;
}

QString AboutWindow::withYear(const QString& text, int year)
{
    // This works on a copy because replace() changes its string in place. A text without "%1"
    // comes back unchanged.
    QString result = text;
    return result.replace(QStringLiteral("%1"), QString::number(year));
}

} // namespace wc
