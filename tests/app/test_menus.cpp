/*
 * Tests the menu bar and how its commands reach handlers. A table of expected items is checked
 * against MenuBar1's items, menus, titles and shortcuts. Other tests register the App object's
 * handlers with addMenuHandlers, send commands by item name through MenuHandlers::dispatch or by
 * triggering the item, and read the effect back through the Dialogs record, Desktop::lastOpenedUrl
 * and AboutWindow::existing. Order matters in the AppFixture tests: handlers answer only after
 * addMenuHandlers and stop answering after App::destroy. The Edit menu tests show and activate a
 * window with a focused field, so the items act on that field.
 */
#include "AppFixture.h"
#include "Workcard.h"

#include "app/AboutWindow.h"
#include "app/AppConfig.h"
#include "app/MenuBar1.h"
#include "platform/Desktop.h"
#include "platform/MenuHandlers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace wc;
using wc::test::AppFixture;

namespace {

// One expected menu item: the object name of the menu holding it, its own object name, its visible
// text and its shortcut as portable text. An empty shortcut means the item must have none.
struct ItemCase {
    const char* menu;
    const char* name;
    const char* text;
    const char* shortcut;
};

// Each row is looked up by its item name, so row order is free. Items whose text comes from
// AppConfig are checked in their own test.
const ItemCase kItems[] = {
    {"FileMenu", "FileNewTicket", "New Ticket", "Ctrl+N"},
    {"FileMenu", "FileDeleteTicket", "Delete Ticket", "Ctrl+D"},
    {"FileMenu", "FileCustomerList", "Customer List", "Ctrl+L"},
    {"FileMenu", "FileImportCustomers", "Import Workcards...", ""},
    {"FileMenu", "FileExportCustomers", "Export Workcards...", ""},
    {"FileMenu", "FilePrintCustomerLabels", "Print Customer Labels...", ""},
    {"FileMenu", "FileExportDatabaseasText", "Export Database as Text", ""},
    {"FileMenu", "FileEmailTicket", "Email Ticket...", "Ctrl+E"},
    {"FileMenu", "FilePrintTicket", "Print Ticket...", "Ctrl+P"},
    {"FileMenu", "Preferences", "Preferences...", ""},
    {"FileMenu", "FileQuit", "Quit", "Ctrl+Q"},
    {"EditMenu", "EditUndo", "Undo", "Ctrl+Z"},
    {"EditMenu", "EditCut", "Cut", "Ctrl+X"},
    {"EditMenu", "EditCopy", "Copy", "Ctrl+C"},
    {"EditMenu", "EditPaste", "Paste", "Ctrl+V"},
    {"EditMenu", "EditClear", "Clear", ""},
    {"EditMenu", "EditSelectAll", "Select All", "Ctrl+A"},
    {"GotoMenu", "GotoListview", "Order List", "Ctrl+1"},
    {"GotoMenu", "GotoRecordView", "Record View", "Ctrl+2"},
    {"GotoMenu", "GotoShippingView", "Shipping View", "Ctrl+3"},
    {"GotoMenu", "GotoNextRecord", "Next Record", "Ctrl+]"},
    {"GotoMenu", "GotoPreviousRecord", "Previous Record", "Ctrl+["},
    {"InternetMenu", "InternetCheckforUpdates", "Check for Program Updates", ""},
    {"FeaturesMenu", "FeaturesAddShipped", "Add Received Date", "Ctrl+R"},
    {"FeaturesMenu", "FeaturesAddShippedDate", "Add Shipped Date", "Ctrl+T"},
    // Two actions with one shortcut would both stop working: only File's carries it.
    {"FeaturesMenu", "FeaturesCustomerList", "Customer List", ""},
    {"HelpMenu", "AppleAboutOrders", "About Workcard", ""},
    {"HelpMenu", "HelpWorkcardHelp", "Workcard Help", ""},
};

// For each row, the item must exist, match its text and shortcut, and be in the named menu's
// action list. QKeySequence of an empty string is empty, so a row with "" demands that there is no
// shortcut.
TEST(MenuBar, EveryItemHasItsNameTextAndShortcut)
{
    MenuBar1* bar = MenuBar1::instance();
    for (const ItemCase& c : kItems) {
        SCOPED_TRACE(c.name);
        QAction* a = bar->item(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
        QMenu* menu = bar->menu(QString::fromLatin1(c.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->actions().contains(a));
        // Shortcuts are required to be application-wide, so they fire in any window of the program
        // rather than only where the menu bar lives.
        if (!a->shortcut().isEmpty()) {
            EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut);
        }
    }
}

// Names and titles are compared as whole lists, so both the order of the menus and their content
// count. Only File and Edit carry an ampersand mnemonic.
TEST(MenuBar, MenusStandInOrderWithTheirTitles)
{
    QStringList titles;
    QStringList names;
    for (QMenu* m : MenuBar1::instance()->menus()) {
        titles << m->title();
        names << m->objectName();
    }
    EXPECT_EQ(names, (QStringList{"FileMenu", "EditMenu", "GotoMenu", "InternetMenu", "FeaturesMenu", "HelpMenu"}));
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "Go to", "Internet", "Features", "Help"}));
}

// The expected text is built from the same AppConfig accessors the menu uses, so the test follows
// any change to the configured address.
TEST(MenuBar, InternetItemsNameTheMakersAddresses)
{
    MenuBar1* bar = MenuBar1::instance();
    EXPECT_EQ(bar->item(QStringLiteral("InternetVisitWebsite"))->text(), QStringLiteral("Visit ") + AppConfig::websiteDomain());
    EXPECT_EQ(bar->item(QStringLiteral("InternetMailSupport"))->text(), QStringLiteral("Mail ") + AppConfig::supportEmail());
}

// Walks every item the bar knows, not just the table, and compares shortcuts by their string form.
// A repeat reports the later item's name. Items without a shortcut are skipped, so the many empty
// ones are not counted as duplicates.
TEST(MenuBar, NoTwoItemsShareAShortcut)
{
    QStringList seen;
    for (const QString& name : MenuBar1::instance()->itemNames()) {
        const QKeySequence k = MenuBar1::instance()->item(name)->shortcut();
        if (k.isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(k.toString())) << name.toStdString();
        seen << k.toString();
    }
}

// The names are registered only once addMenuHandlers is given a new App. EditCopy must have no
// application handler, because the Edit items act on the focused widget instead.
TEST_F(AppFixture, ApplicationHandlersAreRegisteredByItemName)
{
    addMenuHandlers(*App::create());
    const char* names[] = {"AppleAboutOrders", "GotoListview", "GotoRecordView", "Preferences",
                           "InternetMailSupport", "InternetVisitWebsite", "InternetCheckforUpdates",
                           "HelpWorkcardHelp", "FileNewTicket", "FileEmailTicket", "FilePrintTicket",
                           "FileDeleteTicket", "GotoNextRecord", "GotoPreviousRecord", "Untitled",
                           "FileCustomerList", "FeaturesAddShipped", "FeaturesAddShippedDate",
                           "GotoShippingView", "FeaturesCustomerList"};
    for (const char* n : names)
        EXPECT_TRUE(MenuHandlers::hasAppHandler(QString::fromLatin1(n))) << n;
    EXPECT_FALSE(MenuHandlers::hasAppHandler(QStringLiteral("EditCopy")));
}

TEST_F(AppFixture, HandlersGoWithTheApplicationObject)
{
    // A command chosen after the application object's end (a queued menu event at
    // program end) must find no handler, not call into the destroyed object.
    addMenuHandlers(*App::create());
    const char* names[] = {"AppleAboutOrders", "HelpWorkcardHelp", "InternetVisitWebsite", "FileNewTicket",
                           "GotoListview", "Preferences", "FeaturesCustomerList"};
    for (const char* n : names)
        ASSERT_TRUE(MenuHandlers::hasAppHandler(QString::fromLatin1(n))) << n;
    // Once App::destroy has run, every name must report no handler, and dispatch must return false
    // rather than run a handler bound to the destroyed object.
    App::destroy();
    for (const char* n : names) {
        EXPECT_FALSE(MenuHandlers::hasAppHandler(QString::fromLatin1(n))) << n;
        EXPECT_FALSE(MenuHandlers::dispatch(QString::fromLatin1(n), nullptr)) << n;
    }
    // Triggering the real menu item takes the same lookup, so no message is recorded and no About
    // window appears.
    MenuBar1::instance()->item(QStringLiteral("HelpWorkcardHelp"))->trigger();
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    EXPECT_EQ(AboutWindow::existing(), nullptr);

    // A new application object registers them afresh.
    addMenuHandlers(*App::create());
    // A fresh App with addMenuHandlers answers again, and dispatch returns true. Exactly one
    // message is recorded, since the earlier trigger recorded none.
    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("HelpWorkcardHelp"), nullptr));
    EXPECT_EQ(Dialogs::shownMessages().size(), 1);
}

TEST_F(AppFixture, EverySubsystemRegistersItsCommands)
{
    addMenuHandlers(*App::create());
    for (const char* n : {"Preferences", "InternetCheckforUpdates", "FileCustomerList", "FeaturesCustomerList",
                          "FileNewTicket", "FileEmailTicket", "FilePrintTicket", "GotoListview"})
        EXPECT_TRUE(MenuHandlers::hasAppHandler(QString::fromLatin1(n))) << n;
}

TEST_F(AppFixture, HelpCommandShowsItsMessageEveryTime)
{
    addMenuHandlers(*App::create());
    // Dispatching by name and triggering the menu item reach the same handler. Two equal entries
    // show the message is shown each time, not just the first.
    MenuHandlers::dispatch(QStringLiteral("HelpWorkcardHelp"), nullptr);
    MenuBar1::instance()->item(QStringLiteral("HelpWorkcardHelp"))->trigger();
    EXPECT_EQ(Dialogs::shownMessages(),
              (QStringList{"Consult the Workcard manual for help", "Consult the Workcard manual for help"}));
}

TEST_F(AppFixture, InternetCommandsOpenTheMakersAddresses)
{
    addMenuHandlers(*App::create());
    MenuBar1::instance()->item(QStringLiteral("InternetVisitWebsite"))->trigger();
    // Desktop::lastOpenedUrl reads back what the handler opened. The mail item builds a mailto URL
    // from AppConfig's support address.
    EXPECT_EQ(Desktop::lastOpenedUrl(), QUrl(AppConfig::websiteUrl()));
    MenuBar1::instance()->item(QStringLiteral("InternetMailSupport"))->trigger();
    EXPECT_EQ(Desktop::lastOpenedUrl(), QUrl(QStringLiteral("mailto:") + AppConfig::supportEmail()));
}

TEST_F(AppFixture, FrontWindowHandlerWinsOverTheApplications)
{
    addMenuHandlers(*App::create());
    QWidget front;
    int windowCalls = 0;
    // A handler tied to the front window. It returns true to report that it took the command.
    MenuHandlers::addWindowHandler(&front, QStringLiteral("HelpWorkcardHelp"), [&] {
        ++windowCalls;
        return true;
    });
    // With front passed as the front window, its handler runs once and the application's help
    // message is not recorded.
    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("HelpWorkcardHelp"), &front));
    EXPECT_EQ(windowCalls, 1);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    // Another window in front: the application's handler answers.
    QWidget other;
    // The window handler is not consulted for another widget, so the application's handler records
    // its message and windowCalls stays at 1.
    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("HelpWorkcardHelp"), &other));
    EXPECT_EQ(windowCalls, 1);
    EXPECT_EQ(Dialogs::shownMessages().size(), 1);
    // An unknown item name finds no handler of either kind and returns false.
    EXPECT_FALSE(MenuHandlers::dispatch(QStringLiteral("NoSuchItem"), &front));
}

TEST(EditMenu, ItemsActOnTheFocusedTextField)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    // The edit items act on the focus widget, so the window is shown and made active before focus
    // is checked.
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    field->setText(QStringLiteral("hello"));
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Trace: Select All selects "hello", Cut empties the field and fills the clipboard, Paste
    // restores "hello", and Undo reverts the paste, leaving the field empty again.
    MenuBar1::instance()->item(QStringLiteral("EditSelectAll"))->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
    MenuBar1::instance()->item(QStringLiteral("EditCut"))->trigger();
    EXPECT_EQ(field->text(), QString());
    MenuBar1::instance()->item(QStringLiteral("EditPaste"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("hello"));
    MenuBar1::instance()->item(QStringLiteral("EditUndo"))->trigger();
    EXPECT_EQ(field->text(), QString());
}

TEST(EditMenu, ClearRemovesOnlyTheSelection)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->setText(QStringLiteral("hello"));
    // With the cursor at 0 and nothing selected, Clear must change nothing.
    field->setCursorPosition(0);
    MenuBar1::instance()->item(QStringLiteral("EditClear"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("hello")) << "nothing selected: nothing cleared";
    // setSelection(1, 3) selects "ell" of "hello", so Clear leaves "ho".
    field->setSelection(1, 3);
    MenuBar1::instance()->item(QStringLiteral("EditClear"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("ho"));
}

TEST(EditMenu, ReadOnlyFieldsAreNotChanged)
{
    // A read-only field lets Ctrl+V and Ctrl+X through to the menu's shortcuts.
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* area = new QPlainTextEdit(&window);
    field->setReadOnly(true);
    area->setReadOnly(true);
    window.show();
    QApplication::setActiveWindow(&window);
    // The clipboard is filled first, so a wrongful paste would visibly change the text.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    const char* items[] = {"EditPaste", "EditCut", "EditClear", "EditUndo"};

    field->setText(QStringLiteral("12.00"));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Each changing item is tried with all text selected, on both a read-only line field and a
    // read-only text area. The text must survive every one.
    for (const char* item : items) {
        field->selectAll();
        MenuBar1::instance()->item(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(field->text(), QStringLiteral("12.00")) << item;
    }

    area->setPlainText(QStringLiteral("kept"));
    area->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), area);
    for (const char* item : items) {
        area->selectAll();
        MenuBar1::instance()->item(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(area->toPlainText(), QStringLiteral("kept")) << item;
    }
    // Copying still works.
    field->setFocus();
    field->selectAll();
    MenuBar1::instance()->item(QStringLiteral("EditCopy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12.00"));
}

TEST_F(AppFixture, AboutOpensOnceAndAfreshAfterClosing)
{
    addMenuHandlers(*App::create());
    MenuHandlers::dispatch(QStringLiteral("AppleAboutOrders"), nullptr);
    AboutWindow* first = AboutWindow::existing();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // A second dispatch must reuse the open window. Counting visible AboutWindows among the
    // top-level widgets confirms that no second one appeared.
    MenuHandlers::dispatch(QStringLiteral("AppleAboutOrders"), nullptr);
    EXPECT_EQ(AboutWindow::existing(), first);
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<AboutWindow*>(w) != nullptr && w->isVisible();
    EXPECT_EQ(count, 1);

    // The window's fixed size and empty title are checked alongside the label texts, each label
    // found by its object name.
    EXPECT_EQ(first->size(), QSize(713, 340));
    EXPECT_EQ(first->windowTitle(), QString());
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("StatAppCopyright1"))->text(), QStringLiteral("Version 1.5"));
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("StatAppCopyright"))->text(),
              QStringLiteral("\u00A9 2009 Workcard Software"));

    first->close();
    // Runs the pending deferred deletions, so the closed window is gone before existing() is asked
    // again. A new dispatch then builds a new window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AboutWindow::existing(), nullptr);
    MenuHandlers::dispatch(QStringLiteral("AppleAboutOrders"), nullptr);
    ASSERT_NE(AboutWindow::existing(), nullptr);
    EXPECT_TRUE(AboutWindow::existing()->isVisible());
    AboutWindow::existing()->close();
    // The last window is closed and deleted here so no About window outlives the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AboutWindow, YearPlaceholderIsReplacedEverywhere)
{
    // withYear replaces every %1 in the text with the year, both occurrences here. The second case
    // has no placeholder and comes back unchanged.
    EXPECT_EQ(AboutWindow::withYear(QStringLiteral("%1 and %1"), 2026), QStringLiteral("2026 and 2026"));
    EXPECT_EQ(AboutWindow::withYear(QStringLiteral("\u00A9 2009"), 2026), QStringLiteral("\u00A9 2009"));
}

} // namespace
