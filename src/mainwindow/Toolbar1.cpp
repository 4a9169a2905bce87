/*
 * Builds the main window's toolbar as a fixed sequence of actions, created through append() in the
 * order they appear. Each action's style code picks a flexible or fixed spacer widget, a separator
 * or a plain action. The code is also kept on the action as a property that style() reads back.
 * Every action goes into m_items for lookup by name, and each item's widget is filtered so no
 * tooltip ever shows. A trigger on any item is forwarded as the action signal.
 */
#include "mainwindow/Toolbar1.h"

#include "app/Pictures.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QWidgetAction>

namespace wc {

namespace {
// Dynamic property name under which append() stores each item's style code.
const char* const kStyleProperty = "toolItemStyle";

// A flexible or fixed gap between items.
class SpaceAction : public QWidgetAction {
public:
    SpaceAction(QObject* parent, bool flexible) : QWidgetAction(parent), m_flexible(flexible) {}

protected:
    // The toolbar calls this for the action's place on the bar. The returned widget only takes up
    // room and draws nothing.
    QWidget* createWidget(QWidget* parent) override
    {
        auto* w = new QWidget(parent);
        // A flexible gap takes up spare width and pushes the items after it toward the end of the
        // bar; a fixed gap is always 12 pixels.
        if (m_flexible)
            w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else
            w->setFixedWidth(12);
        return w;
    }

private:
    bool m_flexible;
};
} // namespace

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setContextMenuPolicy(Qt::PreventContextMenu);

    ToolItem7 = append("ToolItem7", 0, QString(), nullptr);
    newticketitem = append("newticketitem", 0, QStringLiteral("New Ticket"), newticket());
    ToolItem1 = append("ToolItem1", 0, QString(), nullptr);
    Listviewaction = append("Listviewaction", 0, QStringLiteral("Listview"), Listview());
    ToolItem2 = append("ToolItem2", 0, QString(), nullptr);
    deleteticketitem = append("deleteticketitem", 0, QStringLiteral("Delete Ticket"), DeleteTicket());
    ToolItem3 = append("ToolItem3", 0, QString(), nullptr);
    custlist = append("custlist", 0, QStringLiteral("Customer List"), CustomerList());
    ToolItem6 = append("ToolItem6", 5, QString(), nullptr);
    ToolItem12 = append("ToolItem12", 5, QString(), nullptr);
    ToolItem4 = append("ToolItem4", 5, QString(), nullptr);
    ToolItem11 = append("ToolItem11", 6, QString(), nullptr);
    ToolItem13 = append("ToolItem13", 5, QString(), nullptr);
    ToolItem14 = append("ToolItem14", 5, QString(), nullptr);
    ToolItem15 = append("ToolItem15", 5, QString(), nullptr);
    ToolItem16 = append("ToolItem16", 5, QString(), nullptr);
    ToolItem17 = append("ToolItem17", 1, QString(), nullptr);
    ToolItem18 = append("ToolItem18", 0, QString(), nullptr);
    emailticketitem = append("emailticketitem", 0, QStringLiteral("Email"), EmailTicket());
    printticketitem = append("printticketitem", 0, QStringLiteral("Print"), printer());

    // actionTriggered fires for every action of the bar triggered from it, so this one connection
    // covers all items.
    connect(this, &QToolBar::actionTriggered, this, &Toolbar1::action);
}

QAction* Toolbar1::append(const char* name, int style, const QString& caption, const QPixmap* icon)
{
    QAction* a = nullptr;
    switch (style) {
    case 5:
        a = new SpaceAction(this, true);
        break;
    case 1:
        a = new SpaceAction(this, false);
        break;
    case 6:
        a = new QAction(this);
        a->setSeparator(true);
        break;
    default:
        a = new QAction(this);
        break;
    }
    a->setObjectName(QString::fromLatin1(name));
    a->setProperty(kStyleProperty, style);
    a->setEnabled(true);
    a->setText(caption);
    if (icon && !icon->isNull())
        a->setIcon(QIcon(*icon));
    addAction(a);
    // The items show no tooltip.
    if (QWidget* w = widgetForAction(a))
        w->installEventFilter(this);
    m_items << a;
    return a;
}

QAction* Toolbar1::item(const QString& name) const
{
    for (QAction* a : m_items) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

// A null item gives -1, and an action without the property reads as 0.
int Toolbar1::style(const QAction* item) { return item ? item->property(kStyleProperty).toInt() : -1; }

bool Toolbar1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}

} // namespace wc
