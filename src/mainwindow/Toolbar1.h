#pragma once

#include <QList>
#include <QToolBar>

class QAction;

namespace wc {

// The main window's toolbar: a fixed row of 20 items, each a QAction whose
// objectName is the item's name. Six are command buttons with a caption and a
// picture; the others carry no caption, picture or command. A click on any item
// raises action(item).
class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    // The items in the order they stand on the bar.
    QList<QAction*> items() const { return m_items; }
    QAction* item(const QString& name) const;
    // The item's style code: 0 a button, 1 a fixed space, 5 a flexible space,
    // 6 a separator.
    static int style(const QAction* item);

    QAction* ToolItem7 = nullptr;
    QAction* newticketitem = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* Listviewaction = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* deleteticketitem = nullptr;
    QAction* ToolItem3 = nullptr;
    QAction* custlist = nullptr;
    QAction* ToolItem6 = nullptr;
    QAction* ToolItem12 = nullptr;
    QAction* ToolItem4 = nullptr;
    QAction* ToolItem11 = nullptr;
    QAction* ToolItem13 = nullptr;
    QAction* ToolItem14 = nullptr;
    QAction* ToolItem15 = nullptr;
    QAction* ToolItem16 = nullptr;
    QAction* ToolItem17 = nullptr;
    QAction* ToolItem18 = nullptr;
    QAction* emailticketitem = nullptr;
    QAction* printticketitem = nullptr;

signals:
    void action(QAction* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* append(const char* name, int style, const QString& caption, const QPixmap* icon);

    QList<QAction*> m_items;
};

} // namespace wc
