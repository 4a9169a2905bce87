#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QKeyEvent;
class QMainWindow;
class QMenu;

namespace wc {

// The program's menus, built once in code. Each item is a QAction whose objectName is
// the item name; choosing it dispatches that name to the registered handlers.
class MenuBar1 : public QObject {
    Q_OBJECT
public:
    static MenuBar1* instance();
    // Drops the menus (program end).
    static void release();

    QList<QMenu*> menus() const { return m_menus; }
    // The menu or item of that name, nullptr when there is none.
    QMenu* menu(const QString& name) const;
    QAction* item(const QString& name) const;
    QStringList itemNames() const;
    // Puts the menus on a window's menu bar (on Linux the menu bar belongs to a window).
    void installOn(QMainWindow* window);
    // True when the key is the shortcut of an enabled menu item that a focused text
    // field must leave to the menu: every item's but the Edit menu's, whose commands
    // are the field's own editing (a field keeps those keys, so its own handling of
    // paste and cut applies).
    bool isMenuShortcut(const QKeyEvent* key) const;

protected:
    // On X11 a text field claims Emacs-style keys such as Ctrl+E (end of line) before
    // any shortcut; for the keys of our menu items the claim is refused, so the menu
    // wins from every field of every window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBar1();
    ~MenuBar1() override;
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void Untitled7();
    QMenu* addMenu(const QString& name, const QString& text);
    QAction* addItem(QMenu* menu, const QString& name, const QString& text, const QString& shortcut);

    QList<QMenu*> m_menus;
    QHash<QString, QAction*> m_items;
};

// The standard editing commands, acting on the focused text field.
namespace EditCommands {
void run(const QString& itemName);
}

} // namespace wc
