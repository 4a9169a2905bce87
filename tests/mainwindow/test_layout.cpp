// The main window as it stands after construction: every control with its place,
// size, text and page; the pages, the tab bars, the toolbar and the Open handlers.
#include "Controls.h"
#include "app/Pictures.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Toolbar1.h"
#include "platform/Canvas.h"
#include "platform/ListBox.h"
#include "platform/MaskedEdit.h"
#include "platform/MenuHandlers.h"
#include "platform/PagePanel.h"
#include "platform/TextArea.h"
#include "tickets/PopupLists.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

using wc::MainWindow;
using namespace wc;
using wc::test::ctl;

namespace {

// Fixture for every test below: each test gets the main window in SetUp and deletes it again in
// TearDown, so no test works on a window left over from another test.
class MainWindowLayoutTest : public ::testing::Test {
protected:
    // Pending events are processed before any check runs, so the size and position checks see the
    // window after its resize handling, which per the table note makes every tab bar 800 wide once
    // the window shows.
    void SetUp() override
    {
        w = MainWindow::instance();
        QApplication::processEvents();
    }
    // Deletes whatever existing() returns; deleting a null pointer does nothing, so TearDown also
    // works when no window exists.
    void TearDown() override { delete MainWindow::existing(); }

    // findChild searches all descendants of the window, not only direct children, and returns
    // nullptr when no widget has the name; the uniqueness check in MembersAreTheNamedControls is
    // what makes the single match meaningful.
    QWidget* control(const char* name) const
    {
        return w->findChild<QWidget*>(QString::fromLatin1(name));
    }

    // The page of PagePanel1 that holds the control, -1 for the window itself.
    int pageOf(QWidget* c) const
    {
        // Climbs from the control itself through its ancestors and stops at the first widget whose
        // parent is PagePanel1; that widget is the page, and its index in the panel is the answer.
        // Example: Label19 climbs to CustomerGroupBox, then to page1, whose parent is the panel,
        // so the result is the index of page1.
        for (QWidget* p = c; p; p = p->parentWidget()) {
            // PagePanel1 is looked up again on every step of the climb; a control nested three
            // levels deep therefore costs several name searches.
            if (p->parentWidget() == ctl<PagePanel>(w, "PagePanel1"))
                return ctl<PagePanel>(w, "PagePanel1")->indexOf(p);
        }
        // Reached for controls with no ancestor directly inside the panel, such as emailsettings
        // on MainWindowContent or PagePanel1 itself.
        return -1;
    }

    // Tries the widget kinds in a fixed order; QPushButton, QToolButton and QCheckBox all match
    // the QAbstractButton branch, so their caption is read through one call.
    static QString textOf(QWidget* c)
    {
        if (auto* l = qobject_cast<QLabel*>(c))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            return b->text();
        if (auto* e = qobject_cast<QLineEdit*>(c))
            return e->text();
        if (auto* g = qobject_cast<QGroupBox*>(c))
            return g->title();
        if (auto* t = qobject_cast<wc::TextArea*>(c))
            return t->text();
        // Any other kind, such as a combo box, canvas or list, gives an empty string; that is why
        // those table rows carry nullptr, and a row expecting "" also passes for such a kind.
        return {};
    }

    // Set in SetUp; the fixture never frees it directly, only through existing() in TearDown.
    MainWindow* w = nullptr;
};

// One expected control of the constructed window, checked field by field in
// EveryControlStandsWhereItBelongs.
struct ControlRow {
    const char* name;
    // Compared with metaObject()->className(), so it must be the exact class including the wc::
    // namespace; a subclass would fail.
    const char* className;
    // Object name of the direct parent widget only, not of a further ancestor.
    const char* parent;
    int page; // -1: on the window, outside the pages
    // left and top are in content-area coordinates, not relative to the parent: Canvas2 sits at
    // 8,6 inside Canvas1, which itself sits at 22,577, so its row reads 30,583.
    int left, top, width, height;
    const char* text; // nullptr: not checked
};

// clang-format off
// The tab bars of pages 2 to 4 are 793 wide by design; the window's resize handling
// makes every bar as wide as the window (800) once it shows.
const ControlRow kControls[] = {
    // Window level.
    {"PagePanel1", "wc::PagePanel", "MainWindowContent", -1, 0, 0, 800, 625, nullptr},
    {"emailsettings", "QLineEdit", "MainWindowContent", -1, 437, 802, 125, 22, ""},
    {"CustomerSearchOption", "QComboBox", "MainWindowContent", -1, 394, 1235, 241, 2, nullptr},
    {"ShowOrders", "QPushButton", "MainWindowContent", -1, 0, 802, 100, 20, "Show Orders"},
    {"NewOrderForCustomer", "QPushButton", "MainWindowContent", -1, 110, 802, 90, 20, "New Order"},
    {"NewCustomer", "QPushButton", "MainWindowContent", -1, 225, 802, 69, 20, "New"},
    {"ClearCustomerSearch", "QToolButton", "MainWindowContent", -1, 869, 804, 20, 20, "x"},
    {"Label18", "QLabel", "MainWindowContent", -1, 225, 1235, 82, 20, "Record #:"},
    // Page 0.
    {"CustomersList", "wc::ListBox", "page0", 0, 0, 40, 800, 585, nullptr},
    {"searchcanvas", "wc::Canvas", "page0", 0, 0, 0, 800, 39, nullptr},
    {"ticketviewnum", "QLabel", "searchcanvas", 0, 13, 8, 169, 21, "No Ticket Selected"},
    {"CustomerSearchFor", "wc::MaskedEdit", "searchcanvas", 0, 486, 10, 204, 18, ""},
    {"CustomerSearchBy", "QComboBox", "searchcanvas", 0, 279, 10, 173, 20, nullptr},
    {"closecanvas", "wc::Canvas", "searchcanvas", 0, 686, 12, 16, 16, nullptr},
    // Page 1: customer group.
    {"CustomerGroupBox", "QGroupBox", "page1", 1, 22, 47, 745, 223, "Customer"},
    {"Label19", "QLabel", "CustomerGroupBox", 1, 43, 80, 82, 20, "Company:"},
    {"Label20", "QLabel", "CustomerGroupBox", 1, 43, 109, 82, 20, "First Name:"},
    {"Label21", "QLabel", "CustomerGroupBox", 1, 43, 139, 82, 20, "Last Name:"},
    {"Label22", "QLabel", "CustomerGroupBox", 1, 43, 168, 82, 20, "Phone:"},
    {"Label23", "QLabel", "CustomerGroupBox", 1, 43, 198, 82, 20, "Fax:"},
    {"Label24", "QLabel", "CustomerGroupBox", 1, 389, 80, 82, 20, "Email:"},
    {"Label25", "QLabel", "CustomerGroupBox", 1, 389, 109, 82, 20, "Address:"},
    {"Label26", "QLabel", "CustomerGroupBox", 1, 389, 139, 82, 20, "City:"},
    {"Label27", "QLabel", "CustomerGroupBox", 1, 389, 168, 82, 20, "State/Region:"},
    {"Label28", "QLabel", "CustomerGroupBox", 1, 389, 198, 82, 20, "Postal Code:"},
    {"CustomerCompany", "QLineEdit", "CustomerGroupBox", 1, 137, 79, 220, 22, ""},
    {"CustomerFirst", "QLineEdit", "CustomerGroupBox", 1, 137, 108, 220, 22, ""},
    {"CustomerLast", "QLineEdit", "CustomerGroupBox", 1, 137, 137, 220, 22, ""},
    {"CustomerPhone", "wc::MaskedEdit", "CustomerGroupBox", 1, 137, 166, 220, 22, ""},
    {"CustomerFax", "wc::MaskedEdit", "CustomerGroupBox", 1, 137, 196, 220, 22, ""},
    {"CustomerEmail", "QLineEdit", "CustomerGroupBox", 1, 483, 79, 260, 22, ""},
    {"CustomerAddress", "QLineEdit", "CustomerGroupBox", 1, 483, 108, 260, 22, ""},
    {"CustomerCity", "QLineEdit", "CustomerGroupBox", 1, 483, 138, 260, 22, ""},
    {"CustomerState", "QLineEdit", "CustomerGroupBox", 1, 483, 167, 260, 22, ""},
    {"CustomerPostalCode", "QLineEdit", "CustomerGroupBox", 1, 483, 197, 260, 22, ""},
    {"PushButton4", "QPushButton", "CustomerGroupBox", 1, 43, 235, 193, 20, "Customer Auto-Complete"},
    {"PushButton5", "QPushButton", "CustomerGroupBox", 1, 550, 235, 193, 20, "Add to Customer List"},
    // Page 1: job order group.
    {"GroupBox1", "QGroupBox", "page1", 1, 22, 280, 745, 288, "Job Order"},
    {"StaticText2", "QLabel", "GroupBox1", 1, 44, 308, 137, 20, "Priority"},
    {"prioritymenu", "QComboBox", "GroupBox1", 1, 43, 333, 137, 21, nullptr},
    {"StaticText3", "QLabel", "GroupBox1", 1, 43, 359, 137, 20, "Job Status"},
    {"jobstatus", "QComboBox", "GroupBox1", 1, 43, 383, 137, 21, nullptr},
    {"StaticText4", "QLabel", "GroupBox1", 1, 43, 411, 137, 20, "Payment Status"},
    {"paymentstatus", "QComboBox", "GroupBox1", 1, 43, 438, 137, 21, nullptr},
    {"StaticText27", "QLabel", "page1", 1, 43, 464, 137, 20, "Paid by"},
    {"paidby", "QComboBox", "page1", 1, 43, 487, 137, 21, nullptr},
    {"StaticText7", "QLabel", "GroupBox1", 1, 43, 514, 137, 20, "Shipment Status"},
    {"shipmentstatus", "QComboBox", "GroupBox1", 1, 43, 536, 137, 21, nullptr},
    {"StaticText5", "QLabel", "GroupBox1", 1, 198, 307, 545, 20, "Job Description"},
    {"jobdescription", "wc::TextArea", "GroupBox1", 1, 222, 333, 521, 96, ""},
    {"StaticText26", "QLabel", "page1", 1, 222, 439, 100, 20, "Item ID:"},
    {"itemID", "QLineEdit", "page1", 1, 334, 438, 409, 22, ""},
    {"StaticText8", "QLabel", "GroupBox1", 1, 222, 470, 100, 20, "Received Date:"},
    {"receiveddate", "QLineEdit", "GroupBox1", 1, 334, 470, 80, 22, ""},
    {"PushButton1", "QPushButton", "GroupBox1", 1, 432, 470, 141, 20, "Enter today's date"},
    {"StaticText9", "QLabel", "GroupBox1", 1, 222, 502, 100, 20, "Due Date:"},
    {"duedate", "QLineEdit", "GroupBox1", 1, 334, 502, 80, 22, ""},
    {"StaticText10", "QLabel", "GroupBox1", 1, 222, 535, 100, 20, "Shipped Date:"},
    {"shippeddate", "QLineEdit", "GroupBox1", 1, 334, 535, 80, 22, ""},
    {"PushButton2", "QPushButton", "GroupBox1", 1, 432, 536, 141, 20, "Enter today's date"},
    // Page 1: bottom bar and buttons.
    {"Canvas1", "wc::Canvas", "page1", 1, 22, 577, 180, 35, nullptr},
    {"Canvas2", "wc::Canvas", "Canvas1", 1, 30, 583, 24, 24, nullptr},
    {"Canvas3", "wc::Canvas", "Canvas1", 1, 58, 583, 24, 24, nullptr},
    {"StatCustomerNumber", "QLabel", "Canvas1", 1, 149, 584, 53, 20, "n/a"},
    {"DeleteCustomer", "QPushButton", "page1", 1, 369, 584, 127, 20, "Delete Ticket"},
    {"DeleteCustomer1", "QPushButton", "page1", 1, 509, 584, 127, 20, "Clear Contents"},
    {"SaveCustomer", "QPushButton", "page1", 1, 649, 584, 118, 20, "Save Ticket"},
    {"topbaracross", "wc::Canvas", "page1", 1, 0, 0, 800, 27, nullptr},
    {"Canvas5", "wc::Canvas", "topbaracross", 1, 19, 5, 56, 21, nullptr},
    // Page 2: invoice.
    {"StaticText24", "QLabel", "page2", 2, 19, 55, 375, 20, "Enter up to 50 items below"},
    {"invoicelist", "wc::ListBox", "page2", 2, 19, 87, 750, 357, nullptr},
    {"salestatus", "QComboBox", "page2", 2, 20, 466, 117, 20, nullptr},
    {"StaticText14", "QLabel", "page2", 2, 154, 464, 20, 20, "@"},
    {"taxratee", "QLineEdit", "page2", 2, 178, 466, 34, 22, "5"},
    {"StaticText15", "QLabel", "page2", 2, 219, 465, 20, 20, "%"},
    {"taxshipping", "QCheckBox", "page2", 2, 20, 504, 194, 20, "Tax Shipping Charges"},
    {"invoice", "QPushButton", "page2", 2, 108, 535, 80, 20, "Untitled"},
    {"StaticText11", "QLabel", "page2", 2, 554, 464, 100, 20, "Sub-total:  $"},
    {"subtotall", "QLineEdit", "page2", 2, 660, 464, 110, 22, ""},
    {"StaticText12", "QLabel", "page2", 2, 554, 495, 100, 20, "Tax:  $"},
    {"taxfield", "QLineEdit", "page2", 2, 660, 495, 110, 22, ""},
    {"StaticText16", "QLabel", "page2", 2, 554, 529, 100, 20, "Shipping:  $"},
    {"shippingcharges", "QLineEdit", "page2", 2, 660, 529, 110, 22, ""},
    {"StaticText13", "QLabel", "page2", 2, 554, 581, 100, 20, "Grand Total:  $"},
    {"grandtotall", "QLineEdit", "page2", 2, 660, 581, 110, 22, ""},
    {"topbaracross1", "wc::Canvas", "page2", 2, 0, 0, 800, 27, nullptr},
    {"Canvas6", "wc::Canvas", "page2", 2, 19, 4, 56, 21, nullptr},
    // Page 3: supplies.
    {"StaticText25", "QLabel", "page3", 3, 19, 55, 375, 20, "Enter the supplies used in this order:"},
    {"supplieslist", "wc::ListBox", "page3", 3, 19, 87, 750, 357, nullptr},
    {"StaticText18", "QLabel", "page3", 3, 536, 464, 112, 20, "Supplies Total:  $"},
    {"suppliestotal", "QLineEdit", "page3", 3, 660, 464, 110, 22, ""},
    {"topbaracross11", "wc::Canvas", "page3", 3, 0, 0, 800, 27, nullptr},
    {"Canvas7", "wc::Canvas", "page3", 3, 19, 4, 56, 21, nullptr},
    // Page 4: services.
    {"servicelist", "wc::ListBox", "page4", 4, 19, 87, 750, 357, nullptr},
    {"StaticText19", "QLabel", "page4", 4, 536, 464, 112, 20, "Services Total:  $"},
    {"servicestotal", "QLineEdit", "page4", 4, 660, 464, 110, 22, ""},
    {"topbaracross111", "wc::Canvas", "page4", 4, 0, 0, 800, 27, nullptr},
    {"Canvas8", "wc::Canvas", "page4", 4, 19, 4, 56, 21, nullptr},
    // Page 5: shipping.
    {"StaticText20", "QLabel", "page5", 5, 64, 70, 100, 20, "Shipped Via:"},
    {"shippedvia", "QComboBox", "page5", 5, 177, 70, 163, 20, nullptr},
    {"StaticText21", "QLabel", "page5", 5, 47, 104, 117, 20, "Tracking Number:"},
    {"tracking", "QLineEdit", "page5", 5, 177, 104, 585, 22, ""},
    {"StaticText22", "QLabel", "page5", 5, 47, 139, 117, 20, "Shipping Cost:"},
    {"shipcost2", "QLineEdit", "page5", 5, 177, 139, 182, 22, ""},
    {"StaticText23", "QLabel", "page5", 5, 54, 209, 719, 20, "Comments"},
    {"shipcomments", "wc::TextArea", "page5", 5, 54, 241, 708, 268, ""},
    {"Canvas10", "wc::Canvas", "page5", 5, 22, 577, 180, 35, nullptr},
    {"Canvas11", "wc::Canvas", "Canvas10", 5, 30, 583, 24, 24, nullptr},
    {"Canvas4", "wc::Canvas", "Canvas10", 5, 58, 583, 24, 24, nullptr},
    {"StatCustomerNumber1", "QLabel", "Canvas10", 5, 149, 584, 53, 20, "n/a"},
    {"DeleteCustomer12", "QPushButton", "page5", 5, 369, 584, 127, 20, "Delete Ticket"},
    {"DeleteCustomer11", "QPushButton", "page5", 5, 509, 584, 127, 20, "Clear Contents"},
    {"SaveCustomer1", "QPushButton", "page5", 5, 649, 584, 118, 20, "Save Ticket"},
    {"topbaracross1111", "wc::Canvas", "page5", 5, 0, 0, 800, 27, nullptr},
    {"Canvas9", "wc::Canvas", "topbaracross1111", 5, 19, 5, 56, 21, nullptr},
    // Page 6: welcome.
    {"StaticText29", "QLabel", "page6", 6, 24, 44, 752, 20,
     "Welcome to Workcard - the simplest and fastest way to enter and keep track of incoming job orders!"},
    {"StaticText280", "QLabel", "page6", 6, 24, 76, 680, 168, nullptr},
};

// The five tabs of every record page: General, Invoice, Supplies, Services, Shipping.
struct TabBar {
    // Index in PagePanel1 of the record page carrying this bar; it also picks the dark tab, since
    // tab i is dark exactly when i + 1 equals this value.
    int page;
    // Object name of the canvas that carries the five tabs.
    const char* bar;
    // Vertical position of every tab of the bar in content-area coordinates: 5 on pages 1 and 5, 4
    // on pages 2 to 4.
    int top;
    // Tab names in the order General, Invoice, Supplies, Services, Shipping, matching the lefts
    // and pictures of EveryRecordPageCarriesFiveTabs by index.
    const char* tabs[5];
};
// One bar per record page 1 to 5; pages 0 and 6 carry none.
const TabBar kTabBars[] = {
    {1, "topbaracross", 5, {"button1", "button2", "button3", "button4", "button5"}},
    {2, "topbaracross1", 4, {"button11", "button21", "button31", "button41", "button51"}},
    {3, "topbaracross11", 4, {"button111", "button211", "button311", "button411", "button511"}},
    {4, "topbaracross111", 4, {"button1111", "button2111", "button3111", "button4111", "button5111"}},
    {5, "topbaracross1111", 5, {"button11111", "button21111", "button31111", "button41111", "button51111"}},
};
// clang-format on

TEST_F(MainWindowLayoutTest, EveryControlStandsWhereItBelongs)
{
    // Each row is checked on its own; a failing field does not stop the rows after it, only a
    // missing control or parent does.
    for (const ControlRow& r : kControls) {
        // Adds the row's name to every failure message, since the same checks repeat for over a
        // hundred rows.
        SCOPED_TRACE(r.name);
        QWidget* c = control(r.name);
        // ASSERT ends the whole test here because every line below dereferences the control.
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->metaObject()->className(), r.className);
        // Guards the objectName call on the next line; a top-level widget would have no parent.
        ASSERT_NE(c->parentWidget(), nullptr);
        EXPECT_EQ(c->parentWidget()->objectName(), QString::fromLatin1(r.parent));
        EXPECT_EQ(pageOf(c), r.page);
        // mapTo adds up the offsets of every widget between the control and the content area, so
        // nested canvases and group boxes are measured from the same origin as window-level
        // controls.
        EXPECT_EQ(c->mapTo(w->contentArea(), QPoint(0, 0)), QPoint(r.left, r.top));
        // Compares the size after the pending events of SetUp were processed, so widths changed by
        // the resize handling count here.
        EXPECT_EQ(c->size(), QSize(r.width, r.height));
        // A null text skips the comparison; an empty string still demands an empty text.
        if (r.text) {
            EXPECT_EQ(textOf(c), QString::fromUtf8(r.text));
        }
    }
}

// Checks that the class-typed lookups and the plain name lookups reach the same objects, and that
// no two widgets share a name.
TEST_F(MainWindowLayoutTest, MembersAreTheNamedControls)
{
    // The controls are private members; each is found by its name with its class.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList"), control("CustomersList"));
    // Both sides are pointers, so equality means the very same widget, not two equal ones.
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerPhone"), control("CustomerPhone"));
    EXPECT_EQ(ctl<QComboBox>(w, "prioritymenu"), control("prioritymenu"));
    EXPECT_EQ(ctl<QPushButton>(w, "invoice"), control("invoice"));
    EXPECT_EQ(ctl<Canvas>(w, "button51111"), control("button51111"));
    EXPECT_EQ(ctl<QLabel>(w, "StaticText280"), control("StaticText280"));
    // Covers Label18 to Label28, eleven labels, including Label18 which lives on the window rather
    // than in the customer group.
    for (int i = 18; i <= 28; ++i) {
        // The temporary byte array from toLatin1 lives until the end of this full expression, so
        // the pointer from constData stays valid during the ctl call.
        QLabel* label = ctl<QLabel>(w, QStringLiteral("Label%1").arg(i).toLatin1().constData());
        ASSERT_TRUE(label != nullptr);
        EXPECT_EQ(label->objectName(), QStringLiteral("Label%1").arg(i));
        // The index property must equal the number in the label's name, e.g. 23 for Label23.
        EXPECT_EQ(label->property("index").toInt(), i);
    }
    // Unlike the Label rows, this label's index property is expected to be the largest int value,
    // 2147483647.
    EXPECT_EQ(ctl<QLabel>(w, "StaticText280")->property("index").toInt(), 2147483647);
    // Names are unique on the window.
    QSet<QString> seen;
    // findChildren is recursive, so names must be unique across all pages and nested groups, not
    // only among siblings.
    for (QWidget* c : w->contentArea()->findChildren<QWidget*>()) {
        const QString name = c->objectName();
        // Unnamed widgets and widgets Qt names internally with a qt_ prefix, such as scroll-area
        // viewports, are not part of the layout and may repeat.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        // Streams the name so a failure shows which name appeared twice.
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
    }
}

// Checks the window as a whole right after it was obtained.
TEST_F(MainWindowLayoutTest, WindowSizeTitleAndLimits)
{
    EXPECT_EQ(w->windowTitle(), "Workcard");
    // The content area is 800 by 625, while its minimum height is two pixels less, 623.
    EXPECT_EQ(w->contentArea()->size(), QSize(800, 625));
    EXPECT_EQ(w->contentArea()->minimumSize(), QSize(800, 623));
    EXPECT_EQ(w->contentArea()->maximumSize(), QSize(32000, 32000));
    // The window is already visible after instance() and processEvents, with no show call in the
    // test.
    EXPECT_TRUE(w->isVisible());
    // A second instance() call returns the same window rather than building another.
    EXPECT_EQ(MainWindow::instance(), w);
}

// Checks which page shows at start and that the window-level controls stay hidden on every page.
TEST_F(MainWindowLayoutTest, PagesStartOnTheListAndHideTheRest)
{
    // ASSERT because the loop below switches to pages 0 to 6 and would misbehave on fewer pages.
    ASSERT_EQ(ctl<PagePanel>(w, "PagePanel1")->count(), 7);
    // value() is the index of the page shown, 0 being the customer list.
    EXPECT_EQ(ctl<PagePanel>(w, "PagePanel1")->value(), 0);
    // The list is visible and controls of other pages are not, since isVisible is false while any
    // ancestor page is hidden.
    EXPECT_TRUE(ctl<ListBox>(w, "CustomersList")->isVisible());
    EXPECT_FALSE(ctl<QLineEdit>(w, "CustomerCompany")->isVisible());
    EXPECT_FALSE(ctl<TextArea>(w, "shipcomments")->isVisible());
    // The hidden controls never appear, whatever page shows.
    for (int page = 0; page < 7; ++page) {
        // Each switch leaves the panel on that page; after the loop page 6 shows, which does not
        // matter since TearDown deletes the window.
        ctl<PagePanel>(w, "PagePanel1")->setValue(page);
        for (const char* name : {"emailsettings", "CustomerSearchOption", "ShowOrders", "NewOrderForCustomer",
                                 "NewCustomer", "ClearCustomerSearch", "Label18"})
            EXPECT_FALSE(control(name)->isVisible()) << name;
    }
    // Being enabled is separate from being visible: NewCustomer is hidden yet enabled, while the
    // other two buttons are both hidden and disabled.
    EXPECT_FALSE(ctl<QPushButton>(w, "ShowOrders")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(w, "NewOrderForCustomer")->isEnabled());
    EXPECT_TRUE(ctl<QPushButton>(w, "NewCustomer")->isEnabled());
}

// Checks the enabled, read-only, mask, picture, color and font state the record controls have
// before any record is loaded.
TEST_F(MainWindowLayoutTest, StartingStateOfTheRecordControls)
{
    // The customer group and everything in it start disabled; the job fields do not.
    EXPECT_FALSE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
    // isEnabled also turns false when an ancestor is disabled, so these children report disabled
    // because the group box is.
    EXPECT_FALSE(ctl<QLineEdit>(w, "CustomerCompany")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(w, "PushButton4")->isEnabled());
    EXPECT_TRUE(ctl<TextArea>(w, "jobdescription")->isEnabled());
    EXPECT_TRUE(ctl<QLineEdit>(w, "receiveddate")->isEnabled());
    // Read-only totals, editable amounts.
    EXPECT_TRUE(ctl<QLineEdit>(w, "subtotall")->isReadOnly());
    EXPECT_TRUE(ctl<QLineEdit>(w, "taxfield")->isReadOnly());
    EXPECT_TRUE(ctl<QLineEdit>(w, "grandtotall")->isReadOnly());
    // The streamed object name tells which of the four fields failed.
    for (QLineEdit* e : {ctl<QLineEdit>(w, "shippingcharges"), ctl<QLineEdit>(w, "taxratee"), ctl<QLineEdit>(w, "suppliestotal"), ctl<QLineEdit>(w, "servicestotal")})
        EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(ctl<QCheckBox>(w, "taxshipping")->isChecked());
    // Both masked edits start with an empty mask.
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerPhone")->mask(), "");
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerFax")->mask(), "");
    // closecanvas has no picture, while searchcanvas must hold the exact pointer returned by
    // wc::searchbar(), so the comparison is by identity, not by pixel content.
    EXPECT_EQ(ctl<Canvas>(w, "closecanvas")->backdrop(), nullptr);
    EXPECT_EQ(ctl<Canvas>(w, "searchcanvas")->backdrop(), wc::searchbar());
    EXPECT_FALSE(ctl<MaskedEdit>(w, "CustomerSearchFor")->hasFrame());
    // The customer number label draws its text in gray 102,102,102 through its palette.
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->palette().color(QPalette::WindowText), QColor(102, 102, 102));
    EXPECT_EQ(ctl<QLabel>(w, "StaticText280")->text(),
              "Workcard also has the ability to email workcards whomever you like with just a few clicks -- without "
              "having to switch to your mail program! If you'd like to use this feature, please enter your SMTP "
              "information below. This is most commonly found in the email account setup information in your "
              "email program. (You can also configure this later.)\n\nFor more information, please consult the "
              "Workcard manual.");
    // pixelSize returns -1 when a font size was set in points, so these checks also require the
    // sizes to be set in pixels.
    EXPECT_TRUE(ctl<QLabel>(w, "StaticText29")->font().bold());
    EXPECT_EQ(ctl<QLabel>(w, "StaticText29")->font().pixelSize(), 14);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->font().pixelSize(), 12);
    EXPECT_EQ(ctl<MaskedEdit>(w, "CustomerSearchFor")->font().pixelSize(), 11);
    EXPECT_EQ(w->arrowchange(), 0); // until the open event
    // Both counters start at zero, as does databasenumber below.
    EXPECT_EQ(w->nochange(), 0);
    EXPECT_EQ(w->databasenumber(), 0);
}

// Checks the items of every pop-up and the headings, widths and row counts of the four lists as
// filled when the window opened.
TEST_F(MainWindowLayoutTest, PopupsAndListsAreFilledByTheirOpenHandlers)
{
    // Pairs a combo box with the exact item list it must hold, in order.
    struct PopupCase {
        QComboBox* popup;
        QStringList items;
    };
    // Seven lists come from PopupLists, the two search pop-ups are spelled out here.
    const PopupCase popups[] = {
        {ctl<QComboBox>(w, "prioritymenu"), wc::PopupLists::prioritymenu()},
        {ctl<QComboBox>(w, "jobstatus"), wc::PopupLists::jobstatus()},
        {ctl<QComboBox>(w, "paymentstatus"), wc::PopupLists::paymentstatus()},
        {ctl<QComboBox>(w, "shipmentstatus"), wc::PopupLists::shipmentstatus()},
        {ctl<QComboBox>(w, "paidby"), wc::PopupLists::paidby()},
        {ctl<QComboBox>(w, "salestatus"), wc::PopupLists::salestatus()},
        {ctl<QComboBox>(w, "shippedvia"), wc::PopupLists::shippedvia()},
        {ctl<QComboBox>(w, "CustomerSearchBy"),
         {"Company Name", "Last Name", "City", "State/Region", "Postal Code", "Description", "Shipping Comments"}},
        {ctl<QComboBox>(w, "CustomerSearchOption"), {"Contains", "Is Exactly", "Begins With", "Ends With"}},
    };
    for (const PopupCase& c : popups) {
        SCOPED_TRACE(c.popup->objectName().toStdString());
        QStringList items;
        // Collects every item so that both order and count are compared; an extra or missing item
        // fails the check.
        for (int i = 0; i < c.popup->count(); ++i)
            items << c.popup->itemText(i);
        EXPECT_EQ(items, c.items);
        // Each pop-up starts on its first item.
        EXPECT_EQ(c.popup->currentIndex(), 0);
    }

    EXPECT_TRUE(ctl<ListBox>(w, "CustomersList")->hasHeading());
    // Eight columns, but widths are checked only for the first seven; the last one, Description,
    // takes the remaining width as checked in GridsAndListFillTheirWidthWithoutSideways.
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->columnCount(), 8);
    const QStringList listHeadings = {"ID", "First", "Last", "Company", "Received", "Due Date", "Shipped Date",
                                      "Description"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->heading(i), listHeadings.at(i));
    const int listWidths[] = {79, 120, 120, 120, 80, 80, 80};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->columnWidth(i), listWidths[i]);
    // The customer list requires a selection and starts with no rows.
    EXPECT_TRUE(ctl<ListBox>(w, "CustomersList")->requiresSelection());
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 0);

    struct GridCase {
        wc::ListBox* grid;
        QStringList headings;
        QList<int> widths;
    };
    // Each grid's width list is one shorter than its headings, leaving the last column unchecked
    // for the same reason as the customer list.
    const GridCase grids[] = {
        {ctl<ListBox>(w, "invoicelist"),
         {"Description", "Estimate ($)", "Quantity/Hours", "Unit Price / $ per hour", "Total ($)"},
         {320, 80, 120, 120}},
        {ctl<ListBox>(w, "supplieslist"), {"Supplies Description", "Quantity", "Unit Price ($)", "Total ($)"}, {450, 100, 100}},
        {ctl<ListBox>(w, "servicelist"), {"Service Description", "Total ($)"}, {600}},
    };
    for (const GridCase& g : grids) {
        SCOPED_TRACE(g.grid->objectName().toStdString());
        EXPECT_TRUE(g.grid->hasHeading());
        // ASSERT because the heading loop below indexes both the grid and the expected list up to
        // headings.size().
        ASSERT_EQ(g.grid->columnCount(), g.headings.size());
        for (int i = 0; i < g.headings.size(); ++i)
            EXPECT_EQ(g.grid->heading(i), g.headings.at(i));
        for (int i = 0; i < g.widths.size(); ++i)
            EXPECT_EQ(g.grid->columnWidth(i), g.widths.at(i));
        // Each grid starts with 50 empty rows, matching the invoice page's "up to 50 items" label;
        // row 49 is the last, and its first cell is empty.
        EXPECT_EQ(g.grid->listCount(), 50);
        EXPECT_EQ(g.grid->cell(49, 0), "");
        // Alternating row colors are on for all three grids.
        EXPECT_TRUE(g.grid->striped());
    }
    // Filling the pop-ups raised no change: the amounts are still empty.
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "");
    // Like taxfield, the grand total stays empty because filling the pop-ups raised no change.
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "");
}

// Shows each list's page, lets layout settle, and checks the columns exactly fill the visible
// width.
TEST_F(MainWindowLayoutTest, GridsAndListFillTheirWidthWithoutSideways)
{
    // Pairs each list with the index of the page that holds it.
    const std::pair<wc::ListBox*, int> lists[] = {
        {ctl<ListBox>(w, "CustomersList"), 0}, {ctl<ListBox>(w, "invoicelist"), 2}, {ctl<ListBox>(w, "supplieslist"), 3}, {ctl<ListBox>(w, "servicelist"), 4}};
    for (const auto& [list, pageIndex] : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        // A list on a hidden page may not have its final width, so its page is shown first.
        ctl<PagePanel>(w, "PagePanel1")->setValue(pageIndex);
        // Lets the page switch and the resulting resize take effect before the widths are read.
        QApplication::processEvents();
        // The last column takes what the others leave.
        EXPECT_EQ(list->horizontalHeader()->length(), list->viewport()->width());
        // A maximum of zero means there is no horizontal scrolling at all.
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    }
}

// Checks place, height and picture of the five tabs on every record page, plus the back, arrow and
// well pictures.
TEST_F(MainWindowLayoutTest, EveryRecordPageCarriesFiveTabs)
{
    // Left edge of each tab in content-area coordinates, the same on all five pages.
    const int lefts[5] = {85, 200, 318, 433, 548};
    using Picture = const QPixmap* (*)();
    // Picture accessors in tab order; the test compares the pointers they return, not the images.
    const Picture dark[5] = {wc::generaldark, wc::invoicedark, wc::suppliesdark, wc::vendordark, wc::shippingdark};
    const Picture light[5] = {wc::generalight, wc::invoicelight, wc::supplieslight, wc::vendorlight,
                              wc::shippinglight};
    for (const TabBar& bar : kTabBars) {
        SCOPED_TRACE(bar.bar);
        QWidget* b = control(bar.bar);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(pageOf(b), bar.page);
        // static_cast relies on the bar being a wc::Canvas, which the kControls row for this name
        // checks.
        EXPECT_EQ(static_cast<wc::Canvas*>(b)->backdrop(), wc::topbar());
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(bar.tabs[i]);
            // qobject_cast gives null when the tab is not a Canvas, which the ASSERT then reports.
            auto* tab = qobject_cast<wc::Canvas*>(control(bar.tabs[i]));
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(pageOf(tab), bar.page);
            EXPECT_EQ(tab->mapTo(w->contentArea(), QPoint(0, 0)), QPoint(lefts[i], bar.top));
            EXPECT_EQ(tab->height(), 21);
            // The tab of the page shown is dark, the others light.
            const bool own = i + 1 == bar.page;
            EXPECT_EQ(tab->backdrop(), own ? dark[i]() : light[i]());
            EXPECT_NE(tab->backdrop(), nullptr);
        }
    }
    // Only these three tab widths are checked; the others are left open.
    EXPECT_EQ(ctl<Canvas>(w, "button4111")->width(), 125);
    EXPECT_EQ(ctl<Canvas>(w, "button5")->width(), 143);
    EXPECT_EQ(ctl<Canvas>(w, "button2")->width(), 123);
    // Every record page's back button shows the same backtolist picture.
    for (wc::Canvas* back : {ctl<Canvas>(w, "Canvas5"), ctl<Canvas>(w, "Canvas6"), ctl<Canvas>(w, "Canvas7"), ctl<Canvas>(w, "Canvas8"), ctl<Canvas>(w, "Canvas9")})
        EXPECT_EQ(back->backdrop(), wc::backtolist());
    // The arrow pairs on pages 1 and 5 use the same left and right pictures, and both wells the
    // same graphic.
    EXPECT_EQ(ctl<Canvas>(w, "Canvas2")->backdrop(), wc::leftarrow());
    EXPECT_EQ(ctl<Canvas>(w, "Canvas11")->backdrop(), wc::leftarrow());
    EXPECT_EQ(ctl<Canvas>(w, "Canvas3")->backdrop(), wc::rightarrow());
    EXPECT_EQ(ctl<Canvas>(w, "Canvas4")->backdrop(), wc::rightarrow());
    EXPECT_EQ(ctl<Canvas>(w, "Canvas1")->backdrop(), wc::wellgraphic1());
    EXPECT_EQ(ctl<Canvas>(w, "Canvas10")->backdrop(), wc::wellgraphic1());
}

// Checks that the toolbar's items, order, styles, captions, icons and tooltip behavior match one
// fixed list of twenty.
TEST_F(MainWindowLayoutTest, ToolbarHoldsTwentyItemsInOrder)
{
    struct Item {
        const char* name;
        // Compared with the value Toolbar1::style reports for the action.
        int style;
        const char* caption;
        // Null means the item must have no icon; otherwise only the presence of an icon is
        // checked, not which picture.
        const QPixmap* (*icon)();
    };
    const Item items[] = {
        {"ToolItem7", 0, "", nullptr},
        {"newticketitem", 0, "New Ticket", wc::newticket},
        {"ToolItem1", 0, "", nullptr},
        {"Listviewaction", 0, "Listview", wc::Listview},
        {"ToolItem2", 0, "", nullptr},
        {"deleteticketitem", 0, "Delete Ticket", wc::DeleteTicket},
        {"ToolItem3", 0, "", nullptr},
        {"custlist", 0, "Customer List", wc::CustomerList},
        {"ToolItem6", 5, "", nullptr},
        {"ToolItem12", 5, "", nullptr},
        {"ToolItem4", 5, "", nullptr},
        {"ToolItem11", 6, "", nullptr},
        {"ToolItem13", 5, "", nullptr},
        {"ToolItem14", 5, "", nullptr},
        {"ToolItem15", 5, "", nullptr},
        {"ToolItem16", 5, "", nullptr},
        {"ToolItem17", 1, "", nullptr},
        {"ToolItem18", 0, "", nullptr},
        {"emailticketitem", 0, "Email", wc::EmailTicket},
        {"printticketitem", 0, "Print", wc::printer},
    };
    // ASSERT because every later line dereferences the toolbar.
    ASSERT_NE(ctl<Toolbar1>(w, "Toolbar11"), nullptr);
    EXPECT_EQ(ctl<Toolbar1>(w, "Toolbar11")->objectName(), "Toolbar11");
    EXPECT_TRUE(ctl<Toolbar1>(w, "Toolbar11")->isVisible());
    const QList<QAction*> actual = ctl<Toolbar1>(w, "Toolbar11")->items();
    // ASSERT because the loop below reads twenty entries from both lists.
    ASSERT_EQ(actual.size(), 20);
    // actions() lists actions in the order they were added, so equality with items() also pins the
    // shown order.
    EXPECT_EQ(ctl<Toolbar1>(w, "Toolbar11")->actions(), actual); // the bar shows them in this order
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(items[i].name);
        QAction* a = actual.at(i);
        EXPECT_EQ(a->objectName(), QString::fromLatin1(items[i].name));
        EXPECT_EQ(wc::Toolbar1::style(a), items[i].style);
        EXPECT_EQ(a->text(), QString::fromLatin1(items[i].caption));
        // All twenty items start enabled, separators and blanks included.
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->icon().isNull(), items[i].icon == nullptr);
    }
    // The named members point at the same actions as positions 1 and 19 of the list.
    EXPECT_EQ(ctl<Toolbar1>(w, "Toolbar11")->newticketitem, actual.at(1));
    EXPECT_EQ(ctl<Toolbar1>(w, "Toolbar11")->printticketitem, actual.at(19));
    // No item shows a tooltip.
    QWidget* button = ctl<Toolbar1>(w, "Toolbar11")->widgetForAction(ctl<Toolbar1>(w, "Toolbar11")->newticketitem);
    ASSERT_NE(button, nullptr);
    // A tooltip help event at local point 2,2 with the matching global point, as Qt sends when the
    // mouse rests over a widget.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers synchronously, so any tooltip the button would show exists before the
    // next line.
    QApplication::sendEvent(button, &help);
    // An empty QToolTip::text means no tooltip is showing after the event.
    EXPECT_TRUE(QToolTip::text().isEmpty());
}

// Checks that the window registered a handler for each of six menu items under this window.
TEST_F(MainWindowLayoutTest, WindowRegistersItsMenuHandlers)
{
    for (const char* name : {"FileImportCustomers", "FileExportCustomers", "FilePrintCustomerLabels", "FileClose",
                             "FileExportTextBackup", "FileExportDatabaseasText"})
        EXPECT_TRUE(wc::MenuHandlers::hasWindowHandler(w, QString::fromLatin1(name))) << name;
    // Calling the text-backup handler directly returns false.
    EXPECT_FALSE(w->_FileExportTextBackup_Action());
}

// Walks the focus chain from prioritymenu and checks the job order fields are reached in the
// expected order.
TEST_F(MainWindowLayoutTest, JobOrderFieldsFollowTheirTabOrder)
{
    // paidby and itemID, though placed among these fields, are not listed, so where they fall in
    // the chain is not checked.
    const QList<QWidget*> expected = {ctl<QComboBox>(w, "prioritymenu"), ctl<QComboBox>(w, "jobstatus"),     ctl<QComboBox>(w, "paymentstatus"), ctl<QComboBox>(w, "shipmentstatus"),
                                      ctl<QPushButton>(w, "PushButton1"),  ctl<QPushButton>(w, "PushButton2"),   ctl<TextArea>(w, "jobdescription"), ctl<QLineEdit>(w, "receiveddate"),
                                      ctl<QLineEdit>(w, "duedate"),      ctl<QLineEdit>(w, "shippeddate")};
    QList<QWidget*> seen;
    QWidget* c = ctl<QComboBox>(w, "prioritymenu");
    // The focus chain is circular, so the walk is capped at 400 steps; it also stops as soon as
    // every expected widget was seen.
    for (int i = 0; i < 400 && seen.size() < expected.size(); ++i) {
        // Widgets not in the list are skipped, and a widget seen before is not added twice when
        // the chain wraps around.
        if (expected.contains(c) && !seen.contains(c))
            seen << c;
        c = c->nextInFocusChain();
    }
    // A widget never reached leaves the list short, and a wrong order shows as a different
    // sequence; both fail here.
    EXPECT_EQ(seen, expected);
}

} // namespace
