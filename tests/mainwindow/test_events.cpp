// The main window's own events: open, keys of the list page, resizing, activation,
// closing, and its menu handlers.
#include "MainWindowFixture.h"

#include "mainwindow/Toolbar1.h"
#include "platform/Canvas.h"
#include "platform/MaskedEdit.h"
#include "platform/TextArea.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace wc::test {
namespace {

// WindowEvents adds nothing to MainWindowDbTest; it only names the group of single-case tests in
// this file.
class WindowEvents : public MainWindowDbTest {};

TEST_F(WindowEvents, OpenFillsTheListAndEndsWithArrowchangeOne)
{
    addTickets(3);
    // The window is taken from MainWindow::instance() instead of openWindow(), so arrowchange can
    // be read before eventOpen runs: 0 before it, 1 after it.
    w = MainWindow::instance();
    EXPECT_EQ(w->arrowchange(), 0);
    w->eventOpen();
    EXPECT_EQ(w->arrowchange(), 1);
    EXPECT_EQ(w->nochange(), 0);
    EXPECT_EQ(w->databasenumber(), 0);
    // Three rows added give three list entries with none selected (-1), and the panel is on page
    // 0, the list page.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 3);
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listIndex(), -1);
    EXPECT_EQ(ctl<PagePanel>(w, "PagePanel1")->value(), 0);
    // The accessor gives the same window and opens nothing again.
    EXPECT_EQ(MainWindow::instance(), w);
}

// ---------------------------------------------------------------- keys of the list page

enum class Focus { List, SearchField, Nothing };

// One row of the key table. The page is the one shown before the key is sent, the focus picks
// which widget receives it, and the expect fields give the page, the delete question and the
// search text afterwards. With the caret at 0, Delete in the search field removes the "a" and
// leaves "bc".
struct KeyCase {
    const char* name;
    int page;
    bool selection;
    Focus focus;
    Qt::Key key;
    int expectPage;
    bool expectConfirmDelete;
    const char* expectSearchText; // the search field starts with "abc", caret at 0
};

// Lets gtest print a failing case by its name and not as the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ListPageKeys : public MainWindowDbTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListPageKeys, ActOnlyOnTheListPageAndNeverInATextField)
{
    const KeyCase& c = GetParam();
    addTickets(2);
    openWindow();
    {
        // The blocker lasts only until the closing brace, so signals from the search field after
        // setup go through as usual.
        const QSignalBlocker quiet(ctl<MaskedEdit>(w, "CustomerSearchFor")); // no search for the test text
        ctl<MaskedEdit>(w, "CustomerSearchFor")->setText(QStringLiteral("abc"));
    }
    if (c.selection)
        select(0);
    showPage(c.page);
    // Stays the window itself for Focus::Nothing: focus is cleared below, so the key goes to the
    // window.
    QWidget* target = w;
    switch (c.focus) {
    case Focus::List:
        ctl<ListBox>(w, "CustomersList")->setFocus();
        target = ctl<ListBox>(w, "CustomersList");
        break;
    case Focus::SearchField:
        ctl<MaskedEdit>(w, "CustomerSearchFor")->setFocus();
        ctl<MaskedEdit>(w, "CustomerSearchFor")->setCursorPosition(0);
        target = ctl<MaskedEdit>(w, "CustomerSearchFor");
        break;
    case Focus::Nothing:
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        break;
    }
    // Enter is sent with KeypadModifier, which makes it the keypad key. The ReturnIsNotKeypadEnter
    // case sends Qt::Key_Return without that modifier and expects to stay on page 0.
    QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(page(), c.expectPage);
    // Delete on the list page brings up the delete question even when no row is selected
    // (DeleteWithoutSelection).
    EXPECT_EQ(confirmDeleteWindow() != nullptr, c.expectConfirmDelete);
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerSearchFor")->text(), QString::fromLatin1(c.expectSearchText));
    EXPECT_EQ(ticketCount(), 2); // the window only asks; nothing is deleted by a key
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, ListPageKeys, ::testing::Values(
    KeyCase{"EnterOnTheList", 0, true, Focus::List, Qt::Key_Enter, 1, false, "abc"},
    KeyCase{"EnterWithoutSelection", 0, false, Focus::List, Qt::Key_Enter, 1, false, "abc"},
    KeyCase{"EnterWithNothingFocused", 0, false, Focus::Nothing, Qt::Key_Enter, 1, false, "abc"},
    KeyCase{"DeleteOnTheList", 0, true, Focus::List, Qt::Key_Delete, 0, true, "abc"},
    KeyCase{"DeleteWithoutSelection", 0, false, Focus::List, Qt::Key_Delete, 0, true, "abc"},
    KeyCase{"EnterInTheSearchField", 0, true, Focus::SearchField, Qt::Key_Enter, 0, false, "abc"},
    KeyCase{"DeleteInTheSearchField", 0, true, Focus::SearchField, Qt::Key_Delete, 0, false, "bc"},
    KeyCase{"ReturnIsNotKeypadEnter", 0, true, Focus::List, Qt::Key_Return, 0, false, "abc"},
    KeyCase{"EnterOnTheGeneralPage", 1, true, Focus::Nothing, Qt::Key_Enter, 1, false, "abc"},
    KeyCase{"DeleteOnTheShippingPage", 5, true, Focus::Nothing, Qt::Key_Delete, 5, false, "abc"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(WindowEvents, KeyEventIsNeverConsumed)
{
    openWindow();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    // eventKeyDown returns false even when it acts. The first call switches to page 1, and the
    // second call, made on page 1, is not consumed either.
    EXPECT_FALSE(w->eventKeyDown(&enter));
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(w->eventKeyDown(&enter));
}

// ---------------------------------------------------------------- resizing

struct SizeCase {
    // The size asked for the content area, not for the outer window.
    int width;
    int height;
};

class Resizing : public MainWindowDbTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(Resizing, PanelTabBarsSearchBarAndListFollowTheWidth)
{
    const SizeCase& c = GetParam();
    openWindow();
    // The window's size beyond its content area is added back, so the content area itself is asked
    // for exactly c.width by c.height.
    const QSize chrome = w->size() - w->contentArea()->size();
    w->resize(QSize(c.width, c.height) + chrome);
    // Lets the resize and the layout handling run before any size is read.
    QApplication::processEvents();
    const QSize content = w->contentArea()->size();
    // The content area never goes below 800 by 623. For example, 500x300 gives 800x623, while
    // 900x1000 is kept as it is.
    EXPECT_EQ(content.width(), std::max(c.width, 800));
    EXPECT_EQ(content.height(), std::max(c.height, 623));
    EXPECT_EQ(ctl<PagePanel>(w, "PagePanel1")->size(), content);
    // All five tab bars stretch to the content width and keep a height of 27.
    for (Canvas* bar : {ctl<Canvas>(w, "topbaracross"), ctl<Canvas>(w, "topbaracross1"), ctl<Canvas>(w, "topbaracross11"), ctl<Canvas>(w, "topbaracross111"),
                        ctl<Canvas>(w, "topbaracross1111")}) {
        EXPECT_EQ(bar->width(), content.width()) << bar->objectName().toStdString();
        EXPECT_EQ(bar->height(), 27);
    }
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->width(), content.width());
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->height(), 39);
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->width(), content.width());
    // Even at a height of 1000 the list stays 585 tall. It starts at y 40, just below the 39-tall
    // search canvas.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->height(), 585); // the list does not grow taller
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->pos(), QPoint(0, 40));
    // Everything else keeps its place.
    EXPECT_EQ(ctl<QPushButton>(w, "SaveCustomer")->geometry(), QRect(649, 584, 118, 20));
    // These controls keep fixed positions at every size in the table.
    EXPECT_EQ(ctl<QGroupBox>(w, "CustomerGroupBox")->geometry(), QRect(22, 47, 745, 223));
    EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->geometry(), QRect(19, 87, 750, 357));
    EXPECT_EQ(ctl<Canvas>(w, "button51111")->pos(), QPoint(548, 5));
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerSearchFor")->pos(), QPoint(486, 10));
}

// The sizes cover a larger window, a wide one just over the minimum height, the exact minimum, a
// taller-only one, and one below the minimum in both directions.
INSTANTIATE_TEST_SUITE_P(Sizes, Resizing,
                         ::testing::Values(SizeCase{1024, 700}, SizeCase{1600, 625}, SizeCase{800, 623},
                                           SizeCase{900, 1000}, SizeCase{500, 300}));

// ---------------------------------------------------------------- activation and closing

TEST_F(WindowEvents, ActivationResetsNochangeAndKeepsTheInvoice)
{
    addTickets(1);
    openWindow();
    select(0);
    ctl<QLineEdit>(w, "subtotall")->setText(QStringLiteral("12.00"));
    // Tax and total are read after the subtotal is set, so the check below shows that activation
    // does not recompute or reload them.
    const QString tax = ctl<QLineEdit>(w, "taxfield")->text();
    const QString total = ctl<QLineEdit>(w, "grandtotall")->text();
    w->setNochange(5);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    EXPECT_EQ(w->nochange(), 0);
    EXPECT_EQ(ctl<QLineEdit>(w, "subtotall")->text(), "12.00");
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), tax);
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), total);
}

TEST_F(WindowEvents, ClosingSavesTheEditsAndAsksNothing)
{
    addTickets(1);
    openWindow();
    select(0);
    showPage(1);
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("kept on close"));
    // The QPointer turns null once the window is deleted. The deletion is posted as a deferred
    // delete, so the DeferredDelete events are sent before the guard is checked.
    QPointer<MainWindow> guard(w);
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(messages().isEmpty());
    // Ticket ID 1 is the single row added and loaded. Its new description is stored even though no
    // message was shown.
    EXPECT_EQ(columnOf(1, QStringLiteral("jobdescription")), "kept on close");
    // Cleared because the window it pointed to has been deleted.
    w = nullptr;
}

TEST_F(WindowEvents, FileCloseHandlerClosesTheWindow)
{
    openWindow();
    QPointer<MainWindow> guard(w);
    EXPECT_TRUE(menu("FileClose"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
}

TEST_F(WindowEvents, WindowMenuHandlersAndTheirResults)
{
    openWindow();
    // The handler returns false when called directly, and dispatching by its name returns false as
    // well.
    EXPECT_FALSE(w->_FileExportTextBackup_Action());
    // No menu item bears that name: the dispatch finds the window's handler only.
    EXPECT_FALSE(MenuHandlers::dispatch(QStringLiteral("FileExportTextBackup"), w));
    // The menu items are enabled before the handler lookup is checked.
    w->eventEnableMenuItems();
    EXPECT_TRUE(MenuHandlers::hasWindowHandler(w, QStringLiteral("FileExportDatabaseasText")));
}

} // namespace
} // namespace wc::test
