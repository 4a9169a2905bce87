/*
 * Builds the program's menus once, as one object shared by the whole program: the constructor
 * makes each menu in turn through addMenu and addItem, which keep the menus in m_menus and every
 * item, separators included, in m_items under its name. Every item but Quit and those of the Edit
 * menu sends its name to MenuHandlers::dispatch; the Edit items go to EditCommands::run, which
 * acts on the text field that has focus. installOn puts the menus on a window and gives their
 * actions a widget to live in, so their shortcuts work. The object also filters every event of the
 * application, so that in any window a menu shortcut beats a text field's own claim on the key.
 */
#include "app/MenuBar1.h"

#include "app/AppConfig.h"
#include "platform/MenuHandlers.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <type_traits>

namespace wc {

namespace {
// The pointer sits in a function-local static, so instance() and release() share one slot;
// release() sets it back to null, so a later instance() builds the menus again.
MenuBar1*& theMenuBar()
{
    static MenuBar1* bar = nullptr;
    return bar;
}
} // namespace

MenuBar1* MenuBar1::instance()
{
    // The first call builds every menu; later calls return the same object until release().
    if (!theMenuBar())
        theMenuBar() = new MenuBar1();
    return theMenuBar();
}

void MenuBar1::release()
{
    // Deleting a null pointer does nothing, so a second release() is harmless.
    delete theMenuBar();
    theMenuBar() = nullptr;
}

MenuBar1::MenuBar1()
{
    setObjectName(QStringLiteral("MenuBar1"));
    // The menus are made in this order, which is also the order installOn adds them to a menu bar.
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled7();
    // A filter on qApp sees the events of every object in the application, so eventFilter can
    // refuse a ShortcutOverride in any window's field.
    qApp->installEventFilter(this);
}

MenuBar1::~MenuBar1()
{
    // The menus have no parent, so this object frees them; the items that QMenu::addAction and
    // addSeparator made go with them.
    qDeleteAll(m_menus);
}

QMenu* MenuBar1::addMenu(const QString& name, const QString& text)
{
    // No parent: QMenuBar::addMenu does not take ownership, so the menu stays owned through
    // m_menus until the destructor.
    auto* menu = new QMenu(text);
    menu->setObjectName(name);
    m_menus << menu;
    return menu;
}

QAction* MenuBar1::addItem(QMenu* menu, const QString& name, const QString& text, const QString& shortcut)
{
    QAction* action;
    // A text of "-" makes a separator; it still gets its name and is entered in m_items, so item()
    // finds separators too.
    if (text == QLatin1String("-")) {
        action = menu->addSeparator();
    } else {
        action = menu->addAction(text);
        if (!shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(shortcut));
            // The shortcuts work from whichever of the program's windows is in front.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
    }
    action->setObjectName(name);
    // A repeated name would replace the earlier entry in m_items.
    m_items.insert(name, action);
    return action;
}

QMenu* MenuBar1::menu(const QString& name) const
{
    // Searches the menus in order by objectName; the first match wins.
    for (QMenu* m : m_menus) {
        if (m->objectName() == name)
            return m;
    }
    return nullptr;
}

// QHash::value gives nullptr for a name that is not there.
QAction* MenuBar1::item(const QString& name) const { return m_items.value(name); }

bool MenuBar1::isMenuShortcut(const QKeyEvent* key) const
{
    // A key Qt could not map (0 or Key_unknown) never counts as a menu shortcut.
    if (key->key() == 0 || key->key() == Qt::Key_unknown)
        return false;
    // The digits of the keypad count as the digits above the letters.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    // The Edit menu is skipped, so Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and Ctrl+A stay with the field
    // and its own editing.
    const QMenu* edit = menu(QStringLiteral("EditMenu"));
    for (QMenu* m : m_menus) {
        if (m == edit)
            continue;
        for (const QAction* a : m->actions()) {
            // A disabled item does not count, so the field keeps the key while the command is
            // unavailable.
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed)
                return true;
        }
    }
    return false;
}

bool MenuBar1::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride events are always QKeyEvents, so the cast holds.
    if (event->type() == QEvent::ShortcutOverride && isMenuShortcut(static_cast<QKeyEvent*>(event))) {
        // Not overridden: the shortcut goes to the menu item.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QStringList MenuBar1::itemNames() const
{
    QStringList names;
    for (QMenu* m : m_menus) {
        for (QAction* a : m->actions())
            names << a->objectName();
    }
    return names;
}

void MenuBar1::installOn(QMainWindow* window)
{
    QMenuBar* bar = window->menuBar();
    for (QMenu* m : m_menus)
        bar->addMenu(m);
    // Shortcuts of application-wide actions still need a widget to live in.
    for (QMenu* m : m_menus)
        window->addActions(m->actions());
}

// The action is the connection's context, so the connection ends with the action; the name is
// captured when connecting, so dispatch gets the name the item had then.
static void connectDispatch(QAction* action)
{
    const QString name = action->objectName();
    QObject::connect(action, &QAction::triggered, action, [name] { MenuHandlers::dispatch(name); });
}

// The File menu. Preferences and Quit get menu roles, which let Qt move them into the application
// menu on macOS.
void MenuBar1::Untitled1()
{
    QMenu* m = addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    struct Row { const char* name; const char* text; const char* shortcut; };
    // "Customer List" stands in the File and the Features menu; only this one
    // carries Ctrl+L, as two actions with one shortcut would both stop working.
    const Row rows[] = {
        {"FileNewTicket", "New Ticket", "Ctrl+N"},
        {"FileDeleteTicket", "Delete Ticket", "Ctrl+D"},
        {"UntitledSeparator1", "-", ""},
        {"FileCustomerList", "Customer List", "Ctrl+L"},
        {"UntitledSeparator4", "-", ""},
        {"FileImportCustomers", "Import Workcards...", ""},
        {"FileExportCustomers", "Export Workcards...", ""},
        {"FilePrintCustomerLabels", "Print Customer Labels...", ""},
        {"UntitledSeparator2", "-", ""},
        {"FileExportDatabaseasText", "Export Database as Text", ""},
        {"UntitledSeparator5", "-", ""},
        {"FileEmailTicket", "Email Ticket...", "Ctrl+E"},
        {"FilePrintTicket", "Print Ticket...", "Ctrl+P"},
        {"UntitledSeparator0", "-", ""},
        {"Preferences", "Preferences...", ""},
        {"FileQuit", "Quit", "Ctrl+Q"},
    };
    for (const Row& r : rows) {
        QAction* a = addItem(m, QString::fromLatin1(r.name), QString::fromLatin1(r.text), QString::fromLatin1(r.shortcut));
        // Separators get no handler.
        if (a->isSeparator())
            continue;
        if (a->objectName() == QLatin1String("Preferences")) {
            a->setMenuRole(QAction::PreferencesRole);
            connectDispatch(a);
        } else if (a->objectName() == QLatin1String("FileQuit")) {
            a->setMenuRole(QAction::QuitRole);
            // No handler of ours: the program simply ends.
            connect(a, &QAction::triggered, qApp, [] {
                // closeAllWindows sends each window a close event that the window may refuse.
                QApplication::closeAllWindows();
                // A window that refused to close (its ticket could not be saved and the
                // user chose to go on) keeps the program running.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    // Only visible plain windows and dialogs keep the program alive; other kinds
                    // of window are left out of the check.
                    if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                        return;
                }
                // Reached only when no such window is left open.
                QApplication::quit();
            });
        } else {
            connectDispatch(a);
        }
    }
}

// The Edit menu. Its items go to EditCommands::run, not to dispatch, so each acts on the focused
// field in whichever window is in front.
void MenuBar1::Untitled2()
{
    QMenu* m = addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    struct Row { const char* name; const char* text; const char* shortcut; };
    const Row rows[] = {
        {"EditUndo", "Undo", "Ctrl+Z"},
        {"UntitledMenu0", "-", ""},
        {"EditCut", "Cut", "Ctrl+X"},
        {"EditCopy", "Copy", "Ctrl+C"},
        {"EditPaste", "Paste", "Ctrl+V"},
        {"EditClear", "Clear", ""},
        {"UntitledSeparator", "-", ""},
        {"EditSelectAll", "Select All", "Ctrl+A"},
    };
    for (const Row& r : rows) {
        QAction* a = addItem(m, QString::fromLatin1(r.name), QString::fromLatin1(r.text), QString::fromLatin1(r.shortcut));
        if (a->isSeparator())
            continue;
        const QString name = a->objectName();
        connect(a, &QAction::triggered, a, [name] { EditCommands::run(name); });
    }
}

// The Go to menu. Its separator is skipped when handlers are connected.
void MenuBar1::Untitled3()
{
    QMenu* m = addMenu(QStringLiteral("GotoMenu"), QStringLiteral("Go to"));
    addItem(m, QStringLiteral("GotoListview"), QStringLiteral("Order List"), QStringLiteral("Ctrl+1"));
    addItem(m, QStringLiteral("GotoRecordView"), QStringLiteral("Record View"), QStringLiteral("Ctrl+2"));
    addItem(m, QStringLiteral("GotoShippingView"), QStringLiteral("Shipping View"), QStringLiteral("Ctrl+3"));
    addItem(m, QStringLiteral("UntitledSeparator3"), QStringLiteral("-"), QString());
    addItem(m, QStringLiteral("GotoNextRecord"), QStringLiteral("Next Record"), QStringLiteral("Ctrl+]"));
    addItem(m, QStringLiteral("GotoPreviousRecord"), QStringLiteral("Previous Record"), QStringLiteral("Ctrl+["));
    for (QAction* a : m->actions()) {
        if (!a->isSeparator())
            connectDispatch(a);
    }
}

// The Internet menu. Its texts are built from AppConfig when the menus are made; a later change to
// those values does not reach the menu.
void MenuBar1::Untitled4()
{
    QMenu* m = addMenu(QStringLiteral("InternetMenu"), QStringLiteral("Internet"));
    addItem(m, QStringLiteral("InternetVisitWebsite"), QStringLiteral("Visit ") + AppConfig::websiteDomain(), QString());
    addItem(m, QStringLiteral("InternetMailSupport"), QStringLiteral("Mail ") + AppConfig::supportEmail(), QString());
    addItem(m, QStringLiteral("InternetCheckforUpdates"), QStringLiteral("Check for Program Updates"), QString());
    for (QAction* a : m->actions())
        connectDispatch(a);
}

// The Features menu. Its Customer List item has no shortcut; see the File menu.
void MenuBar1::Untitled5()
{
    QMenu* m = addMenu(QStringLiteral("FeaturesMenu"), QStringLiteral("Features"));
    addItem(m, QStringLiteral("FeaturesAddShipped"), QStringLiteral("Add Received Date"), QStringLiteral("Ctrl+R"));
    addItem(m, QStringLiteral("FeaturesAddShippedDate"), QStringLiteral("Add Shipped Date"), QStringLiteral("Ctrl+T"));
    addItem(m, QStringLiteral("FeaturesCustomerList"), QStringLiteral("Customer List"), QString());
    for (QAction* a : m->actions())
        connectDispatch(a);
}

// The Help menu. AboutRole lets Qt move About into the application menu on macOS.
void MenuBar1::Untitled7()
{
    QMenu* m = addMenu(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
    QAction* about = addItem(m, QStringLiteral("AppleAboutOrders"), QStringLiteral("About Workcard"), QString());
    about->setMenuRole(QAction::AboutRole);
    addItem(m, QStringLiteral("HelpWorkcardHelp"), QStringLiteral("Workcard Help"), QString());
    for (QAction* a : m->actions())
        connectDispatch(a);
}

namespace EditCommands {

namespace {
// One command on a text field of type T (QLineEdit, QTextEdit or QPlainTextEdit). A
// read-only field only copies and selects: it lets Ctrl+V and Ctrl+X through to the
// menu's shortcuts, and Qt's own paste, cut and undo do not look at read-only.
template <class T>
void runOn(T* field, const QString& itemName, bool hasSelection)
{
    // Copy and Select All come before the read-only test, so they still work on a read-only field.
    // For example, EditPaste on a read-only QLineEdit stops at the isReadOnly branch and does
    // nothing.
    if (itemName == QLatin1String("EditCopy"))
        field->copy();
    else if (itemName == QLatin1String("EditSelectAll"))
        field->selectAll();
    else if (field->isReadOnly())
        return;
    else if (itemName == QLatin1String("EditUndo"))
        field->undo();
    else if (itemName == QLatin1String("EditCut"))
        field->cut();
    else if (itemName == QLatin1String("EditPaste"))
        field->paste();
    else if (itemName == QLatin1String("EditClear") && hasSelection) {
        // Clear removes the selection; with nothing selected it does nothing.
        if constexpr (std::is_same_v<T, QLineEdit>)
            field->del();
        else
            field->textCursor().removeSelectedText();
    }
}
} // namespace

void run(const QString& itemName)
{
    // When the focused widget is none of the three kinds, or nothing has focus, the command does
    // nothing.
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        runOn(line, itemName, line->hasSelectedText());
    else if (auto* text = qobject_cast<QTextEdit*>(w))
        runOn(text, itemName, text->textCursor().hasSelection());
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        runOn(plain, itemName, plain->textCursor().hasSelection());
}

} // namespace EditCommands
} // namespace wc
