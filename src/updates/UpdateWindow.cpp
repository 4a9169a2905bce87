/*
 * Builds the update notice by hand at fixed geometry: a centered heading, a read-only plain-text
 * area for the description, and Close Window and Download buttons. UpdateCheck brings it to the
 * front through showAndRaise and later fills it through setDescription. Close Window only hides
 * the window, while its close box deletes it, so the description lives only as long as the window
 * does.
 */
#include "updates/UpdateWindow.h"

#include "app/AppConfig.h"
#include "platform/Desktop.h"
#include "platform/MenuHandlers.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace wc {

updatewindow::updatewindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("updatewindow"));
    // Closing through the close box destroys the window and its text; PushButton1 hides instead,
    // keeping the description.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    resize(588, 353);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    StaticText1 = new QLabel(QStringLiteral("The following update is available"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setGeometry(25, 14, 528, 29);
    QFont big = StaticText1->font();
    big.setPointSize(14);
    StaticText1->setFont(big);

    QFont f12 = font();
    f12.setPointSize(12);
    PushButton1 = new QPushButton(QStringLiteral("Close Window"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(20, 315, 125, 20);
    PushButton1->setFont(f12);
    // With auto-default off, focus on Close Window does not make it the Return target.
    PushButton1->setAutoDefault(false);

    EditFieldversiondes = new QPlainTextEdit(this);
    EditFieldversiondes->setObjectName(QStringLiteral("EditFieldversiondes"));
    EditFieldversiondes->setGeometry(20, 55, 548, 244);
    EditFieldversiondes->setReadOnly(true);
    EditFieldversiondes->setFont(f12);
    EditFieldversiondes->setTabChangesFocus(true);
    EditFieldversiondes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditFieldversiondes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    PushButton2 = new QPushButton(QStringLiteral("Download"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(463, 315, 105, 22);
    PushButton2->setDefault(true);

    // Tab moves from Close Window through the description to Download; setTabChangesFocus keeps
    // Tab from being typed into the read-only area.
    setTabOrder(PushButton1, EditFieldversiondes);
    setTabOrder(EditFieldversiondes, PushButton2);

    connect(PushButton1, &QPushButton::clicked, this, &updatewindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &updatewindow::PushButton2_Action);
    MenuHandlers::addWindowHandler(this, QStringLiteral("FileCloseWindow"), [this] { return _FileCloseWindow_Action(); });
}

void updatewindow::showAndRaise() { wc::showInFront(this); }

void updatewindow::setDescription(const QString& text) { EditFieldversiondes->setPlainText(text); }

void updatewindow::PushButton1_Action() { hide(); }

// Opens the download address from AppConfig with the desktop's handler; the notice stays open.
void updatewindow::PushButton2_Action() { Desktop::openUrl(QUrl(AppConfig::downloadUrl())); }

bool updatewindow::_FileCloseWindow_Action() { return false; }

// Return and Enter, whenever they reach the window, press Download; every other key goes on to
// QWidget's handling.
void updatewindow::keyPressEvent(QKeyEvent* e)
{
    // Download is the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        PushButton2->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace wc
