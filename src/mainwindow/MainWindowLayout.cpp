// The main window's controls: creation in a fixed order, design properties, the
// handlers attached to them, and the controls' Open handlers.
#include "mainwindow/MainWindow.h"

#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "mainwindow/Toolbar1.h"
#include "platform/Canvas.h"
#include "platform/ListBox.h"
#include "platform/MaskedEdit.h"
#include "platform/PagePanel.h"
#include "platform/SingleInstance.h"
#include "platform/TextArea.h"
#include "tickets/GridText.h"
#include "tickets/PopupLists.h"
#include "tickets/TicketStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace wc {

namespace {

// Sets a pixel font size on a copy of the widget's own font. A size of 0 or below, which many
// makeText calls pass, leaves the font inherited from the parent unchanged.
void setTextSize(QWidget* w, int pixels)
{
    if (pixels <= 0)
        return;
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// Text colour for the two record-number labels, StatCustomerNumber and StatCustomerNumber1, in the
// bottom wells of pages 1 and 5.
const QColor kIdGrey(102, 102, 102);

// Body text for page 6, shown word-wrapped in StaticText28 below the bold heading StaticText29.
const char* const kWelcomeText =
    "Workcard also has the ability to email workcards whomever you like with just a few clicks -- without having "
    "to switch to your mail program! If you'd like to use this feature, please enter your SMTP information below. "
    "This is most commonly found in the email account setup information in your email program. (You can also "
    "configure this later.)\n\nFor more information, please consult the Workcard manual.";

} // namespace

// ---------------------------------------------------------------- helpers

QWidget* MainWindow::page(int index) const { return PagePanel1->page(index); }

// Creates a control of type W under parent. Coordinates are given in window space and converted to
// the parent's local space through m_origin. A parent that never went through make, such as
// m_content or a page, has no entry, so its origin counts as (0, 0). For example, Canvas2 asks for
// (30, 583) inside Canvas1, which sits at (22, 577), so it lands at local (8, 6). A tab of -1
// leaves the control out of m_tabIndex, and so out of the keyboard chain.
template <class W>
W* MainWindow::make(const char* name, QWidget* parent, int left, int top, int width, int height, int tab)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    // QHash::value returns a default QPoint (0, 0) for a parent without an entry.
    const QPoint origin = m_origin.value(parent);
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    // The absolute position is stored so that controls created later inside this one can subtract
    // it. A parent must therefore be made before its children.
    m_origin.insert(w, QPoint(left, top));
    if (tab >= 0)
        m_tabIndex.insert(w, tab);
    return w;
}

// Builds a label through make, then applies the text, the alignment and the optional pixel size.
QLabel* MainWindow::makeText(const char* name, QWidget* parent, int left, int top, int width, int height, int tab,
                             const QString& text, int textSize, Qt::Alignment align)
{
    auto* l = make<QLabel>(name, parent, left, top, width, height, tab);
    // Plain-text format stops strings that look like markup from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    // Vertical centring is always added. A caller that wants a top-aligned label, like
    // StaticText28, must reset the alignment afterwards.
    l->setAlignment(align | Qt::AlignVCenter);
    setTextSize(l, textSize);
    return l;
}

// Builds a push button through make with a caption and an optional pixel size.
QPushButton* MainWindow::makeButton(const char* name, QWidget* parent, int left, int top, int width, int height,
                                    int tab, const QString& caption, int textSize)
{
    auto* b = make<QPushButton>(name, parent, left, top, width, height, tab);
    b->setText(caption);
    // With autoDefault off, the button never becomes the default button that takes the Return key
    // pressed in a nearby field.
    b->setAutoDefault(false);
    setTextSize(b, textSize);
    return b;
}

QLineEdit* MainWindow::makeField(const char* name, QWidget* parent, int left, int top, int width, int height,
                                 int tab, int textSize)
{
    auto* e = make<QLineEdit>(name, parent, left, top, width, height, tab);
    setTextSize(e, textSize);
    return e;
}

QComboBox* MainWindow::makePopup(const char* name, QWidget* parent, int left, int top, int width, int height,
                                 int tab, int textSize)
{
    auto* p = make<QComboBox>(name, parent, left, top, width, height, tab);
    setTextSize(p, textSize);
    return p;
}

Canvas* MainWindow::makeCanvas(const char* name, QWidget* parent, int left, int top, int width, int height, int tab,
                               const QPixmap* picture)
{
    auto* c = make<Canvas>(name, parent, left, top, width, height, tab);
    c->setBackdrop(picture);
    return c;
}

// Builds one of the three item grids. Invoice, supplies and services all share the rectangle (19,
// 87, 750, 357) on their page and differ only in column widths. Headings and rows are filled later
// by openGrid.
ListBox* MainWindow::makeGrid(const char* name, int pageIndex, int tab, const char* widths)
{
    auto* g = make<ListBox>(name, page(pageIndex), 19, 87, 750, 357, tab);
    g->setColumnWidths(QString::fromLatin1(widths));
    g->setColumnsResizable(false);
    g->setStriped(true);
    setTextSize(g, 12);
    return g;
}

// ---------------------------------------------------------------- construction

void MainWindow::Layout()
{
    // The shared menu bar singleton is installed on this window before the title is set.
    MenuBar1::instance()->installOn(this);
    setWindowTitle(QStringLiteral("Workcard"));
}

void MainWindow::CreateControls()
{
    // The order matters. Part 0 creates PagePanel1, which page() depends on, and Canvas1, which
    // part 1 uses as a parent. Part 1 starts the page 4 tab bar, and part 2 finishes it with tab
    // numbers 8 and 9.
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
}

// Creates the hidden window-level controls, the page panel, the ticket list on page 0, and the
// customer and job order groups with the bottom bar on page 1.
void MainWindow::_CreateControls0()
{
    QWidget* w = m_content;

    // Kept hidden, 2 pixels high and far below the visible area. The combo box still holds the
    // search option texts with index 0 selected, and its index changes are connected in
    // attachHandlers.
    CustomerSearchOption = makePopup("CustomerSearchOption", w, 394, 1235, 241, 2, -1, 11);
    CustomerSearchOption->addItems(searchOptionTexts());
    CustomerSearchOption->setCurrentIndex(0);
    CustomerSearchOption->hide();
    ShowOrders = makeButton("ShowOrders", w, 0, 802, 100, 20, -1, QStringLiteral("Show Orders"), 12);
    ShowOrders->setEnabled(false);
    ShowOrders->hide();
    NewOrderForCustomer = makeButton("NewOrderForCustomer", w, 110, 802, 90, 20, -1, QStringLiteral("New Order"), 12);
    NewOrderForCustomer->setEnabled(false);
    NewOrderForCustomer->hide();

    // The panel is built with 7 and pages 0 through 6 are used in this file. It is made with new
    // rather than make, so it has no m_origin or m_tabIndex entry. applyTabOrder admits it by an
    // explicit check instead.
    PagePanel1 = new PagePanel(7, w);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    // Its 625-pixel height matches CustomersList, which starts at top 40 and is 585 high, so 40 +
    // 585 = 625.
    PagePanel1->setGeometry(0, 0, 800, 625);
    PagePanel1->setValue(0);

    // Page 0: the ticket list.
    CustomersList = make<ListBox>("CustomersList", page(0), 0, 40, 800, 585, 0);
    CustomersList->setColumnCount(8);
    CustomersList->setColumnWidths(QStringLiteral("79, 120, 120,120,80,80,80"));
    CustomersList->setHasHeading(true);
    CustomersList->setRequiresSelection(true);
    CustomersList->setColumnsResizable(true);
    CustomersList->setSortable(true);
    CustomersList->setStriped(true);
    setTextSize(CustomersList, 12);

    // Page 1: the customer group.
    QWidget* p1 = page(1);
    CustomerGroupBox = make<QGroupBox>("CustomerGroupBox", p1, 22, 47, 745, 223, 0);
    CustomerGroupBox->setTitle(QStringLiteral("Customer"));
    // Disabling the group box disables every field and button inside it, until the box is enabled
    // again.
    CustomerGroupBox->setEnabled(false);
    setTextSize(CustomerGroupBox, 12);
    // One row of the label table. index is both the key into the Label map and the suffix of the
    // object name.
    struct LabelRow {
        int index, left, top;
        const char* text;
    };
    // Two columns of five labels, at left 43 and left 389, in window coordinates. Inside the group
    // box at (22, 47), Label24 "Email:" at (389, 80) lands at local (367, 33).
    const LabelRow labels[] = {
        {19, 43, 80, "Company:"},    {20, 43, 109, "First Name:"}, {21, 43, 139, "Last Name:"},
        {22, 43, 168, "Phone:"},     {23, 43, 198, "Fax:"},        {24, 389, 80, "Email:"},
        {25, 389, 109, "Address:"},  {26, 389, 139, "City:"},      {27, 389, 168, "State/Region:"},
        {28, 389, 198, "Postal Code:"},
    };
    for (const LabelRow& r : labels) {
        // Builds names Label19 through Label28.
        const QByteArray name = "Label" + QByteArray::number(r.index);
        // Tab positions 0 to 9 come from index minus 19. Labels take no keyboard focus, so the
        // focus order is set by the fields' tabs 10 to 21.
        QLabel* l = makeText(name.constData(), CustomerGroupBox, r.left, r.top, 82, 20, r.index - 19,
                             QString::fromLatin1(r.text), 12);
        l->setProperty("index", r.index);
        // Label is keyed by index. Label18, created hidden in _CreateControls2, joins the same
        // map.
        Label.insert(r.index, l);
    }
    QWidget* g = CustomerGroupBox;
    CustomerCompany = makeField("CustomerCompany", g, 137, 79, 220, 22, 10, 12);
    CustomerFirst = makeField("CustomerFirst", g, 137, 108, 220, 22, 11, 12);
    CustomerLast = makeField("CustomerLast", g, 137, 137, 220, 22, 12, 12);
    // make does not apply a text size, so the two masked edits get their 12-pixel font in a
    // separate step.
    CustomerPhone = make<MaskedEdit>("CustomerPhone", g, 137, 166, 220, 22, 13);
    setTextSize(CustomerPhone, 12);
    CustomerFax = make<MaskedEdit>("CustomerFax", g, 137, 196, 220, 22, 14);
    setTextSize(CustomerFax, 12);
    CustomerEmail = makeField("CustomerEmail", g, 483, 79, 260, 22, 15, 12);
    CustomerAddress = makeField("CustomerAddress", g, 483, 108, 260, 22, 16, 12);
    CustomerCity = makeField("CustomerCity", g, 483, 138, 260, 22, 17, 12);
    CustomerState = makeField("CustomerState", g, 483, 167, 260, 22, 18, 12);
    CustomerPostalCode = makeField("CustomerPostalCode", g, 483, 197, 260, 22, 19, 12);
    // No size is passed here, so both buttons keep the group box's 12-pixel font.
    PushButton4 = makeButton("PushButton4", g, 43, 235, 193, 20, 20, QStringLiteral("Customer Auto-Complete"));
    PushButton5 = makeButton("PushButton5", g, 550, 235, 193, 20, 21, QStringLiteral("Add to Customer List"));

    // Page 1: the job order group.
    GroupBox1 = make<QGroupBox>("GroupBox1", p1, 22, 280, 745, 288, 1);
    // GroupBox1 has origin (22, 280), so each control below is shifted by that amount.
    // prioritymenu at (43, 333) lands at local (21, 53).
    GroupBox1->setTitle(QStringLiteral("Job Order"));
    QWidget* j = GroupBox1;
    const Qt::Alignment centre = Qt::AlignHCenter;
    const Qt::Alignment right = Qt::AlignRight;
    // In this group, each popup's tab number is one below its caption label's, so popups and
    // captions alternate in tabs 0 to 8.
    prioritymenu = makePopup("prioritymenu", j, 43, 333, 137, 21, 0);
    StaticText2 = makeText("StaticText2", j, 44, 308, 137, 20, 1, QStringLiteral("Priority"), 0, centre);
    jobstatus = makePopup("jobstatus", j, 43, 383, 137, 21, 2);
    StaticText3 = makeText("StaticText3", j, 43, 359, 137, 20, 3, QStringLiteral("Job Status"), 0, centre);
    paymentstatus = makePopup("paymentstatus", j, 43, 438, 137, 21, 4);
    StaticText4 = makeText("StaticText4", j, 43, 411, 137, 20, 5, QStringLiteral("Payment Status"), 0, centre);
    StaticText5 = makeText("StaticText5", j, 198, 307, 545, 20, 6, QStringLiteral("Job Description"), 0, centre);
    shipmentstatus = makePopup("shipmentstatus", j, 43, 536, 137, 21, 7);
    StaticText7 = makeText("StaticText7", j, 43, 514, 137, 20, 8, QStringLiteral("Shipment Status"), 0, centre);
    StaticText8 = makeText("StaticText8", j, 222, 470, 100, 20, 9, QStringLiteral("Received Date:"), 0, right);
    PushButton1 = makeButton("PushButton1", j, 432, 470, 141, 20, 10, QStringLiteral("Enter today's date"));
    StaticText9 = makeText("StaticText9", j, 222, 502, 100, 20, 11, QStringLiteral("Due Date:"), 0, right);
    StaticText10 = makeText("StaticText10", j, 222, 535, 100, 20, 12, QStringLiteral("Shipped Date:"), 0, right);
    PushButton2 = makeButton("PushButton2", j, 432, 536, 141, 20, 13, QStringLiteral("Enter today's date"));
    // The job description text area takes tab 14, after all the labels and buttons, and before the
    // three date fields at 15 to 17.
    jobdescription = make<TextArea>("jobdescription", j, 222, 333, 521, 96, 14);
    receiveddate = makeField("receiveddate", j, 334, 470, 80, 22, 15);
    duedate = makeField("duedate", j, 334, 502, 80, 22, 16);
    shippeddate = makeField("shippeddate", j, 334, 535, 80, 22, 17);

    // Page 1: the bottom bar.
    SaveCustomer = makeButton("SaveCustomer", p1, 649, 584, 118, 20, 2, QStringLiteral("Save Ticket"), 12);
    // Canvas1 is the well at the bottom of page 1. It later holds the two arrows and the record
    // number at its absolute origin (22, 577).
    Canvas1 = makeCanvas("Canvas1", p1, 22, 577, 180, 35, 3, wellgraphic1());
    // (30, 583) minus Canvas1's origin (22, 577) places the left arrow at local (8, 6).
    Canvas2 = makeCanvas("Canvas2", Canvas1, 30, 583, 24, 24, 0, leftarrow());
}

// Creates the record-number label and the pages 2 to 5 controls, plus the tab bars of pages 1 to 3
// and most of page 4.
void MainWindow::_CreateControls1()
{
    QWidget* p1 = page(1);
    QWidget* p2 = page(2);
    QWidget* p3 = page(3);
    QWidget* p4 = page(4);
    QWidget* p5 = page(5);
    const Qt::Alignment centre = Qt::AlignHCenter;
    const Qt::Alignment right = Qt::AlignRight;

    // Depends on Canvas1's m_origin entry from _CreateControls0. The right arrow lands at local
    // (36, 6).
    Canvas3 = makeCanvas("Canvas3", Canvas1, 58, 583, 24, 24, 1, rightarrow());
    // Local left 149 - 22 = 127, plus width 53, ends at 180, exactly Canvas1's right edge.
    StatCustomerNumber = makeText("StatCustomerNumber", Canvas1, 149, 584, 53, 20, 2, QStringLiteral("n/a"), 12);
    {
        // A palette copy is edited and set back, so only this label's text colour turns grey.
        QPalette pal = StatCustomerNumber->palette();
        pal.setColor(QPalette::WindowText, kIdGrey);
        StatCustomerNumber->setPalette(pal);
    }

    // Page 2: invoice.
    invoicelist = makeGrid("invoicelist", 2, 0, "320, 80, 120, 120, 80");
    // Subtotal, tax and grand total are read-only. Only the tax rate, the shipping charge and the
    // tax-shipping box take input on this page's totals side.
    subtotall = makeField("subtotall", p2, 660, 464, 110, 22, 1);
    subtotall->setReadOnly(true);
    StaticText11 = makeText("StaticText11", p2, 554, 464, 100, 20, 2, QStringLiteral("Sub-total:  $"), 0, right);
    salestatus = makePopup("salestatus", p2, 20, 466, 117, 20, 3);
    taxfield = makeField("taxfield", p2, 660, 495, 110, 22, 4);
    taxfield->setReadOnly(true);
    StaticText12 = makeText("StaticText12", p2, 554, 495, 100, 20, 5, QStringLiteral("Tax:  $"), 0, right);
    grandtotall = makeField("grandtotall", p2, 660, 581, 110, 22, 6);
    grandtotall->setReadOnly(true);
    StaticText13 = makeText("StaticText13", p2, 554, 581, 100, 20, 7, QStringLiteral("Grand Total:  $"), 0, right);
    StaticText14 = makeText("StaticText14", p2, 154, 464, 20, 20, 8, QStringLiteral("@"));
    taxratee = makeField("taxratee", p2, 178, 466, 34, 22, 9);
    // The tax rate field starts at 5, as plain text.
    taxratee->setText(QStringLiteral("5"));
    StaticText15 = makeText("StaticText15", p2, 219, 465, 20, 20, 10, QStringLiteral("%"));
    shippingcharges = makeField("shippingcharges", p2, 660, 529, 110, 22, 11);
    StaticText16 = makeText("StaticText16", p2, 554, 529, 100, 20, 12, QStringLiteral("Shipping:  $"), 0, right);
    // The checkbox sits under the tax rate and takes tab 13 among page 2's controls.
    taxshipping = make<QCheckBox>("taxshipping", p2, 20, 504, 194, 20, 13);
    taxshipping->setText(QStringLiteral("Tax Shipping Charges"));
    taxshipping->setChecked(false);

    // Page 3: supplies.
    supplieslist = makeGrid("supplieslist", 3, 0, "450, 100, 100, 100");
    // Unlike page 2's totals, the supplies and services totals are left editable.
    suppliestotal = makeField("suppliestotal", p3, 660, 464, 110, 22, 1);
    StaticText18 = makeText("StaticText18", p3, 536, 464, 112, 20, 2, QStringLiteral("Supplies Total:  $"), 0, right);

    // Page 4: services.
    servicelist = makeGrid("servicelist", 4, 0, "600, 150");
    servicestotal = makeField("servicestotal", p4, 660, 464, 110, 22, 1);
    StaticText19 = makeText("StaticText19", p4, 536, 464, 112, 20, 2, QStringLiteral("Services Total:  $"), 0, right);

    // Page 5: shipping data.
    StaticText20 = makeText("StaticText20", p5, 64, 70, 100, 20, 0, QStringLiteral("Shipped Via:"), 0, right);
    shippedvia = makePopup("shippedvia", p5, 177, 70, 163, 20, 1);
    tracking = makeField("tracking", p5, 177, 104, 585, 22, 2);
    StaticText21 = makeText("StaticText21", p5, 47, 104, 117, 20, 3, QStringLiteral("Tracking Number:"), 0, right);
    shipcost2 = makeField("shipcost2", p5, 177, 139, 182, 22, 4);
    StaticText22 = makeText("StaticText22", p5, 47, 139, 117, 20, 5, QStringLiteral("Shipping Cost:"), 0, right);
    shipcomments = make<TextArea>("shipcomments", p5, 54, 241, 708, 268, 6);
    StaticText23 = makeText("StaticText23", p5, 54, 209, 719, 20, 7, QStringLiteral("Comments"), 0, centre);

    // Tab bars. Every record page carries the five tabs at the same places; the
    // tab of the page shown is dark.
    topbaracross = makeCanvas("topbaracross", p1, 0, 0, 800, 27, 4, topbar());
    // topbaracross sits at (0, 0), so window and local coordinates coincide for the tabs inside
    // it. Only generaldark is dark here, marking page 1.
    Canvas5 = makeCanvas("Canvas5", topbaracross, 19, 5, 56, 21, 0, backtolist());
    button1 = makeCanvas("button1", topbaracross, 85, 5, 116, 21, 1, generaldark());
    button2 = makeCanvas("button2", topbaracross, 200, 5, 123, 21, 2, invoicelight());
    button3 = makeCanvas("button3", topbaracross, 318, 5, 124, 21, 3, supplieslight());
    button4 = makeCanvas("button4", topbaracross, 433, 5, 124, 21, 4, vendorlight());
    button5 = makeCanvas("button5", topbaracross, 548, 5, 143, 21, 5, shippinglight());

    // On page 2 only button51 is a child of the bar. The other tabs are siblings of the bar on p2
    // at the same coordinates.
    topbaracross1 = makeCanvas("topbaracross1", p2, 0, 0, 793, 27, 14, topbar());
    button51 = makeCanvas("button51", topbaracross1, 548, 4, 143, 21, 0, shippinglight());
    // Widgets created after topbaracross1 under the same parent stack above it, so these sibling
    // tabs are drawn over the bar image.
    Canvas6 = makeCanvas("Canvas6", p2, 19, 4, 56, 21, 15, backtolist());
    button11 = makeCanvas("button11", p2, 85, 4, 116, 21, 16, generalight());
    // Page 2 tabs skip 17 and 18. StaticText24 and the invoice button take those numbers in
    // _CreateControls2.
    button21 = makeCanvas("button21", p2, 200, 4, 123, 21, 19, invoicedark());
    button31 = makeCanvas("button31", p2, 318, 4, 124, 21, 20, supplieslight());
    button41 = makeCanvas("button41", p2, 433, 4, 124, 21, 21, vendorlight());

    topbaracross11 = makeCanvas("topbaracross11", p3, 0, 0, 793, 27, 3, topbar());
    Canvas7 = makeCanvas("Canvas7", p3, 19, 4, 56, 21, 4, backtolist());
    button111 = makeCanvas("button111", p3, 85, 4, 116, 21, 5, generalight());
    button211 = makeCanvas("button211", p3, 200, 4, 123, 21, 6, invoicelight());
    button311 = makeCanvas("button311", p3, 318, 4, 124, 21, 7, suppliesdark());
    button411 = makeCanvas("button411", p3, 433, 4, 124, 21, 8, vendorlight());
    button511 = makeCanvas("button511", p3, 548, 4, 143, 21, 9, shippinglight());

    // Page 4's bar uses siblings on p4 like page 2's. Its vendor and shipping tabs are created at
    // the start of _CreateControls2.
    topbaracross111 = makeCanvas("topbaracross111", p4, 0, 0, 793, 27, 3, topbar());
    button3111 = makeCanvas("button3111", p4, 318, 4, 124, 21, 4, supplieslight());
    button2111 = makeCanvas("button2111", p4, 200, 4, 123, 21, 5, invoicelight());
    Canvas8 = makeCanvas("Canvas8", p4, 19, 4, 56, 21, 6, backtolist());
    button1111 = makeCanvas("button1111", p4, 85, 4, 116, 21, 7, generalight());
}

// Finishes page 4's tab bar, builds page 5's bar and well, and adds the remaining page 1 to 3
// controls. It also builds the welcome page, page 0's search bar, the toolbar and the hidden
// window-level controls.
void MainWindow::_CreateControls2()
{
    QWidget* w = m_content;
    QWidget* p0 = page(0);
    QWidget* p1 = page(1);
    QWidget* p2 = page(2);
    QWidget* p3 = page(3);
    QWidget* p4 = page(4);
    QWidget* p5 = page(5);
    QWidget* p6 = page(6);
    const Qt::Alignment centre = Qt::AlignHCenter;
    const Qt::Alignment right = Qt::AlignRight;

    // Continues page 4's tab numbers at 8 and 9, after button1111's 7 from _CreateControls1.
    button4111 = makeCanvas("button4111", p4, 433, 4, 125, 21, 8, vendordark());
    button5111 = makeCanvas("button5111", p4, 548, 4, 143, 21, 9, shippinglight());

    // Page 5 nests its six tabs inside the bar, as page 1 does. shippingdark marks this page.
    topbaracross1111 = makeCanvas("topbaracross1111", p5, 0, 0, 800, 27, 8, topbar());
    Canvas9 = makeCanvas("Canvas9", topbaracross1111, 19, 5, 56, 21, 0, backtolist());
    button11111 = makeCanvas("button11111", topbaracross1111, 85, 5, 116, 21, 1, generalight());
    button21111 = makeCanvas("button21111", topbaracross1111, 200, 5, 123, 21, 2, invoicelight());
    button31111 = makeCanvas("button31111", topbaracross1111, 318, 5, 124, 21, 3, supplieslight());
    button41111 = makeCanvas("button41111", topbaracross1111, 433, 5, 124, 21, 4, vendorlight());
    button51111 = makeCanvas("button51111", topbaracross1111, 548, 5, 143, 21, 5, shippingdark());

    // Takes tab 17 on page 2. The invoice button below takes 18, filling the gap left in
    // _CreateControls1.
    StaticText24 = makeText("StaticText24", p2, 19, 55, 375, 20, 17, QStringLiteral("Enter up to 50 items below"));
    StaticText25 =
        makeText("StaticText25", p3, 19, 55, 375, 20, 10, QStringLiteral("Enter the supplies used in this order:"));
    invoice = makeButton("invoice", p2, 108, 535, 80, 20, 18, QStringLiteral("Untitled"));
    // These page 1 controls are children of p1, not GroupBox1, though they lie inside its
    // rectangle. Being created later, they are drawn above it.
    StaticText26 = makeText("StaticText26", p1, 222, 439, 100, 20, 5, QStringLiteral("Item ID:"), 0, right);
    itemID = makeField("itemID", p1, 334, 438, 409, 22, 6);
    paidby = makePopup("paidby", p1, 43, 487, 137, 21, 7);
    StaticText27 = makeText("StaticText27", p1, 43, 464, 137, 20, 8, QStringLiteral("Paid by"), 0, centre);

    // The one member of the control array StaticText28.
    StaticText28 = makeText("StaticText280", p6, 24, 76, 680, 168, 0, QString::fromLatin1(kWelcomeText), 12);
    StaticText28->setProperty("index", 2147483647);
    // Word wrap lets the long welcome text span the 168-pixel-high label.
    StaticText28->setWordWrap(true);
    // Replaces makeText's vertical centring so the paragraph starts at the top left.
    StaticText28->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText29 = makeText("StaticText29", p6, 24, 44, 752, 20, 1,
                            QStringLiteral("Welcome to Workcard - the simplest and fastest way to enter and keep "
                                           "track of incoming job orders!"),
                            14);
    {
        // The font already carries the 14-pixel size set by makeText. Only boldness is added here.
        QFont f = StaticText29->font();
        f.setBold(true);
        StaticText29->setFont(f);
    }
    // Tab 9 on page 1, between paidby's caption at 8 and DeleteCustomer at 10.
    DeleteCustomer1 = makeButton("DeleteCustomer1", p1, 509, 584, 127, 20, 9, QStringLiteral("Clear Contents"), 12);

    // Page 0: the search bar.
    searchcanvas = makeCanvas("searchcanvas", p0, 0, 0, 800, 39, 7, searchbar());
    // The search bar sits at (0, 0) and is 39 high, just above CustomersList at top 40. Its
    // children keep window coordinates as their local ones.
    ticketviewnum =
        makeText("ticketviewnum", searchcanvas, 13, 8, 169, 21, 1, QStringLiteral("No Ticket Selected"), 11, centre);
    // The search field lands at local (486, 10) in the bar. Its text and focus signals drive the
    // list search.
    CustomerSearchFor = make<MaskedEdit>("CustomerSearchFor", searchcanvas, 486, 10, 204, 18, 2);
    // With no frame, the field blends into the search bar image behind it.
    CustomerSearchFor->setFrame(false);
    setTextSize(CustomerSearchFor, 11);
    CustomerSearchBy = makePopup("CustomerSearchBy", searchcanvas, 279, 10, 173, 20, 3, 11);
    // With no picture, this canvas only serves as a 16 × 16 mouse-down target at the right end of
    // the search field.
    closecanvas = makeCanvas("closecanvas", searchcanvas, 686, 12, 16, 16, 4, nullptr);

    // No size is passed, so Delete Ticket keeps the page's default font while the neighbouring
    // buttons use 12 pixels.
    DeleteCustomer = makeButton("DeleteCustomer", p1, 369, 584, 127, 20, 10, QStringLiteral("Delete Ticket"));
    DeleteCustomer11 = makeButton("DeleteCustomer11", p5, 509, 584, 127, 20, 9, QStringLiteral("Clear Contents"), 12);
    DeleteCustomer12 = makeButton("DeleteCustomer12", p5, 369, 584, 127, 20, 10, QStringLiteral("Delete Ticket"));
    SaveCustomer1 = makeButton("SaveCustomer1", p5, 649, 584, 118, 20, 11, QStringLiteral("Save Ticket"), 12);
    // Page 5's well copies page 1's layout: arrows at local (8, 6) and (36, 6), and the record
    // number at (127, 7).
    Canvas10 = makeCanvas("Canvas10", p5, 22, 577, 180, 35, 12, wellgraphic1());
    Canvas11 = makeCanvas("Canvas11", Canvas10, 30, 583, 24, 24, 0, leftarrow());
    Canvas4 = makeCanvas("Canvas4", Canvas10, 58, 583, 24, 24, 1, rightarrow());
    // Same grey colour treatment as StatCustomerNumber.
    StatCustomerNumber1 = makeText("StatCustomerNumber1", Canvas10, 149, 584, 53, 20, 2, QStringLiteral("n/a"), 12);
    {
        QPalette pal = StatCustomerNumber1->palette();
        pal.setColor(QPalette::WindowText, kIdGrey);
        StatCustomerNumber1->setPalette(pal);
    }

    // Hidden controls below the content area.
    ClearCustomerSearch = make<QToolButton>("ClearCustomerSearch", w, 869, 804, 20, 20);
    ClearCustomerSearch->setText(QStringLiteral("x"));
    // NoFocus keeps the clear button out of keyboard focus. It also has no tab entry, so
    // applyTabOrder skips it.
    ClearCustomerSearch->setFocusPolicy(Qt::NoFocus);
    setTextSize(ClearCustomerSearch, 12);
    ClearCustomerSearch->hide();
    // Like ShowOrders and NewOrderForCustomer, it is placed below the page panel and hidden. Its
    // clicked signal is still connected.
    NewCustomer = makeButton("NewCustomer", w, 225, 802, 69, 20, -1, QStringLiteral("New"), 12);
    NewCustomer->hide();

    // The toolbar is added to the main window's top area, not to m_content.
    Toolbar11 = new Toolbar1(this);
    Toolbar11->setObjectName(QStringLiteral("Toolbar11"));
    addToolBar(Qt::TopToolBarArea, Toolbar11);

    // A hidden field outside the page panel that is not connected to any handler in
    // attachHandlers.
    emailsettings = makeField("emailsettings", w, 437, 802, 125, 22, -1);
    emailsettings->hide();
    // The hidden label joins the Label map at 18, next to Label19 through Label28.
    QLabel* record = makeText("Label18", w, 225, 1235, 82, 20, -1, QStringLiteral("Record #:"), 12);
    record->setProperty("index", 18);
    record->hide();
    Label.insert(18, record);
}

// Connects each control's events to the window's handler named after the control
// and the event.
void MainWindow::attachHandlers()
{
    // Adapts Canvas::mouseDown's QPoint to handlers taking (x, y). The handlers' bool result is
    // discarded.
    auto down = [this](Canvas* c, bool (MainWindow::*handler)(int, int)) {
        connect(c, &Canvas::mouseDown, this, [this, handler](QPoint p) { (this->*handler)(p.x(), p.y()); });
    };
    // Connects enter and exit straight to handlers with no arguments. This pairing is used for the
    // arrow and back-to-list canvases.
    auto hover = [this](Canvas* c, void (MainWindow::*enter)(), void (MainWindow::*exit)()) {
        connect(c, &Canvas::mouseEnter, this, enter);
        connect(c, &Canvas::mouseExit, this, exit);
    };
    // Sends a button's clicked signal to a handler that takes no arguments.
    auto action = [this](QPushButton* b, void (MainWindow::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    // The cell click handler's bool result is dropped by the lambda. Text-change signals connect
    // directly with the (row, column) pair.
    auto grid = [this](ListBox* g, bool (MainWindow::*click)(int, int, int, int),
                       void (MainWindow::*textChange)(int, int)) {
        connect(g, &ListBox::cellClick, this,
                [this, click](int r, int c, int x, int y) { (this->*click)(r, c, x, y); });
        connect(g, &ListBox::cellTextChange, this, textChange);
    };
    // Wires the four masked-edit events of a field. Only keyDown needs a lambda, to discard the
    // handler's bool.
    auto masked = [this](MaskedEdit* e, void (MainWindow::*got)(), void (MainWindow::*lost)(),
                         void (MainWindow::*invalid)(const QString&, int), bool (MainWindow::*key)(const QString&)) {
        connect(e, &MaskedEdit::gotFocus, this, got);
        connect(e, &MaskedEdit::lostFocus, this, lost);
        connect(e, &MaskedEdit::validationError, this, invalid);
        connect(e, &MaskedEdit::keyDown, this, [this, key](const QString& k) { (this->*key)(k); });
    };

    // Page 0 and the window-level controls.
    connect(CustomersList, &ListBox::change, this, &MainWindow::CustomersList_Change);
    // Sorting by a heading moves the open ticket's row; the kept row moves with it.
    connect(CustomersList->model(), &QAbstractItemModel::layoutChanged, this, [this] {
        // A listIndex of -1, meaning no row is selected, leaves m_databasenumber as it was.
        if (CustomersList->listIndex() >= 0)
            m_databasenumber = CustomersList->listIndex();
    });
    connect(CustomersList, &ListBox::doubleClick, this, &MainWindow::CustomersList_DoubleClick);
    connect(CustomersList, &ListBox::gotFocus, this, &MainWindow::CustomersList_GotFocus);
    connect(CustomerSearchFor, &QLineEdit::textChanged, this, &MainWindow::CustomerSearchFor_TextChange);
    connect(CustomerSearchFor, &MaskedEdit::gotFocus, this, &MainWindow::CustomerSearchFor_GotFocus);
    connect(CustomerSearchBy, &QComboBox::currentIndexChanged, this, &MainWindow::CustomerSearchBy_Change);
    down(closecanvas, &MainWindow::closecanvas_MouseDown);
    connect(PagePanel1, &PagePanel::change, this, &MainWindow::PagePanel1_Change);
    connect(Toolbar11, &Toolbar1::action, this, &MainWindow::Toolbar11_Action);
    connect(CustomerSearchOption, &QComboBox::currentIndexChanged, this, &MainWindow::CustomerSearchOption_Change);
    action(NewCustomer, &MainWindow::NewCustomer_Action);

    // Page 1.
    masked(CustomerPhone, &MainWindow::CustomerPhone_GotFocus, &MainWindow::CustomerPhone_LostFocus,
           &MainWindow::CustomerPhone_ValidationError, &MainWindow::CustomerPhone_KeyDown);
    masked(CustomerFax, &MainWindow::CustomerFax_GotFocus, &MainWindow::CustomerFax_LostFocus,
           &MainWindow::CustomerFax_ValidationError, &MainWindow::CustomerFax_KeyDown);
    action(PushButton4, &MainWindow::PushButton4_Action);
    action(PushButton5, &MainWindow::PushButton5_Action);
    action(PushButton1, &MainWindow::PushButton1_Action);
    action(PushButton2, &MainWindow::PushButton2_Action);
    action(SaveCustomer, &MainWindow::SaveCustomer_Action);
    action(DeleteCustomer, &MainWindow::DeleteCustomer_Action);
    action(DeleteCustomer1, &MainWindow::DeleteCustomer1_Action);
    hover(Canvas2, &MainWindow::Canvas2_MouseEnter, &MainWindow::Canvas2_MouseExit);
    down(Canvas2, &MainWindow::Canvas2_MouseDown);
    hover(Canvas3, &MainWindow::Canvas3_MouseEnter, &MainWindow::Canvas3_MouseExit);
    down(Canvas3, &MainWindow::Canvas3_MouseDown);
    hover(Canvas5, &MainWindow::Canvas5_MouseEnter, &MainWindow::Canvas5_MouseExit);
    down(Canvas5, &MainWindow::Canvas5_MouseDown);
    down(button1, &MainWindow::button1_MouseDown);
    down(button2, &MainWindow::button2_MouseDown);
    down(button3, &MainWindow::button3_MouseDown);
    down(button4, &MainWindow::button4_MouseDown);
    down(button5, &MainWindow::button5_MouseDown);

    // Pages 2 to 4.
    grid(invoicelist, &MainWindow::invoicelist_CellClick, &MainWindow::invoicelist_CellTextChange);
    connect(subtotall, &QLineEdit::textChanged, this, &MainWindow::subtotall_TextChange);
    connect(salestatus, &QComboBox::currentIndexChanged, this, &MainWindow::salestatus_Change);
    connect(taxratee, &QLineEdit::textChanged, this, &MainWindow::taxratee_TextChange);
    connect(shippingcharges, &QLineEdit::textChanged, this, &MainWindow::shippingcharges_TextChange);
    // toggled passes the new checked state to taxshipping_Action.
    connect(taxshipping, &QCheckBox::toggled, this, &MainWindow::taxshipping_Action);
    action(invoice, &MainWindow::invoice_Action);
    down(button51, &MainWindow::button51_MouseDown);
    hover(Canvas6, &MainWindow::Canvas6_MouseEnter, &MainWindow::Canvas6_MouseExit);
    down(Canvas6, &MainWindow::Canvas6_MouseDown);
    down(button11, &MainWindow::button11_MouseDown);
    down(button21, &MainWindow::button21_MouseDown);
    down(button31, &MainWindow::button31_MouseDown);
    down(button41, &MainWindow::button41_MouseDown);
    grid(supplieslist, &MainWindow::supplieslist_CellClick, &MainWindow::supplieslist_CellTextChange);
    hover(Canvas7, &MainWindow::Canvas7_MouseEnter, &MainWindow::Canvas7_MouseExit);
    down(Canvas7, &MainWindow::Canvas7_MouseDown);
    down(button111, &MainWindow::button111_MouseDown);
    down(button211, &MainWindow::button211_MouseDown);
    down(button311, &MainWindow::button311_MouseDown);
    down(button411, &MainWindow::button411_MouseDown);
    down(button511, &MainWindow::button511_MouseDown);
    grid(servicelist, &MainWindow::servicelist_CellClick, &MainWindow::servicelist_CellTextChange);
    hover(Canvas8, &MainWindow::Canvas8_MouseEnter, &MainWindow::Canvas8_MouseExit);
    down(Canvas8, &MainWindow::Canvas8_MouseDown);
    down(button3111, &MainWindow::button3111_MouseDown);
    down(button2111, &MainWindow::button2111_MouseDown);
    down(button1111, &MainWindow::button1111_MouseDown);
    down(button4111, &MainWindow::button4111_MouseDown);
    down(button5111, &MainWindow::button5111_MouseDown);

    // Page 5.
    action(DeleteCustomer11, &MainWindow::DeleteCustomer11_Action);
    action(DeleteCustomer12, &MainWindow::DeleteCustomer12_Action);
    action(SaveCustomer1, &MainWindow::SaveCustomer1_Action);
    hover(Canvas11, &MainWindow::Canvas11_MouseEnter, &MainWindow::Canvas11_MouseExit);
    down(Canvas11, &MainWindow::Canvas11_MouseDown);
    hover(Canvas4, &MainWindow::Canvas4_MouseEnter, &MainWindow::Canvas4_MouseExit);
    down(Canvas4, &MainWindow::Canvas4_MouseDown);
    hover(Canvas9, &MainWindow::Canvas9_MouseEnter, &MainWindow::Canvas9_MouseExit);
    down(Canvas9, &MainWindow::Canvas9_MouseDown);
    down(button11111, &MainWindow::button11111_MouseDown);
    down(button21111, &MainWindow::button21111_MouseDown);
    down(button31111, &MainWindow::button31111_MouseDown);
    down(button41111, &MainWindow::button41111_MouseDown);
    down(button51111, &MainWindow::button51111_MouseDown);
}

// Keyboard order: within each parent the controls follow their tab positions.
void MainWindow::applyTabOrder()
{
    // Builds one flat focus chain by walking m_content depth-first. Within each parent, children
    // are sorted by tab number before their own children are visited.
    QList<QWidget*> chain;
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        QList<QWidget*> children;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // Only widgets with a tab number, plus PagePanel1 and its direct children the pages,
            // are kept. Controls made with tab -1, and everything inside them, are never reached.
            if (w && (m_tabIndex.contains(w) || w == PagePanel1 || w->parentWidget() == PagePanel1))
                children << w;
        }
        // A widget with no entry counts as 0. The stable sort keeps creation order among equal
        // numbers, so the pages keep the order they have among the panel's children.
        std::stable_sort(children.begin(), children.end(),
                         [this](QWidget* a, QWidget* b) { return m_tabIndex.value(a) < m_tabIndex.value(b); });
        for (QWidget* w : children) {
            // Containers such as group boxes and canvases are walked for their children even when
            // they do not take Tab focus themselves.
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
            walk(w);
        }
    };
    walk(m_content);
    setTabChain(chain);
}

// The controls' Open events, in creation order; filling a control here raises none
// of its change events.
void MainWindow::raiseOpenEvents()
{
    // Must run after CreateControls, because each Open handler uses the member it fills.
    CustomersList_Open();
    prioritymenu_Open();
    jobstatus_Open();
    paymentstatus_Open();
    shipmentstatus_Open();
    invoicelist_Open();
    salestatus_Open();
    supplieslist_Open();
    servicelist_Open();
    shippedvia_Open();
    paidby_Open();
    CustomerSearchBy_Open();
}

// ---------------------------------------------------------------- Open handlers

namespace {
// Replaces a combo box's items and selects the first one.
void fillPopup(QComboBox* popup, const QStringList& items)
{
    // Blocks currentIndexChanged while clearing, refilling and reselecting. Handlers such as
    // salestatus_Change therefore do not run. The block lifts when the function returns.
    const QSignalBlocker block(popup);
    popup->clear();
    popup->addItems(items);
    popup->setCurrentIndex(0);
}

// Sets a grid's headings from its GridDefs entry and fills it with 50 empty rows, the item limit
// stated on page 2.
void openGrid(ListBox* grid, GridKind kind)
{
    const GridDef& def = GridDefs::of(kind);
    QStringList headings;
    for (int c = 0; c < def.columns; ++c)
        headings << QString::fromLatin1(def.headings[std::size_t(c)]);
    // The column count comes from the number of headings collected, which equals def.columns.
    grid->setColumnCount(int(headings.size()));
    grid->setHasHeading(true);
    grid->setHeadings(headings);
    QList<QStringList> rows;
    // Each row holds a single empty first cell.
    for (int i = 0; i < 50; ++i)
        rows << QStringList{QString()};
    grid->setRows(rows);
}
} // namespace

// Only headings are set here. The column count of 8 and the widths were set when the list was
// created.
void MainWindow::CustomersList_Open()
{
    CustomersList->setHasHeading(true);
    CustomersList->setHeadings(TicketList::headings());
}

void MainWindow::CustomerSearchBy_Open()
{
    // The items in the order of the search table: the list's query takes the column
    // by the selected index.
    QStringList items;
    // SearchItems order decides each index in CustomerSearchBy, so reordering that table changes
    // which column a given index searches.
    for (const SearchItem& item : SearchItems::all())
        items << QString::fromLatin1(item.text);
    fillPopup(CustomerSearchBy, items);
}

// Each popup takes its fixed list from PopupLists with signals blocked, through fillPopup.
void MainWindow::prioritymenu_Open() { fillPopup(prioritymenu, PopupLists::prioritymenu()); }
void MainWindow::jobstatus_Open() { fillPopup(jobstatus, PopupLists::jobstatus()); }
void MainWindow::paymentstatus_Open() { fillPopup(paymentstatus, PopupLists::paymentstatus()); }
void MainWindow::shipmentstatus_Open() { fillPopup(shipmentstatus, PopupLists::shipmentstatus()); }
void MainWindow::paidby_Open() { fillPopup(paidby, PopupLists::paidby()); }
void MainWindow::salestatus_Open() { fillPopup(salestatus, PopupLists::salestatus()); }
void MainWindow::shippedvia_Open() { fillPopup(shippedvia, PopupLists::shippedvia()); }

// The three grid Open handlers differ only in the GridKind passed to openGrid.
void MainWindow::invoicelist_Open()
{
    openGrid(invoicelist, GridKind::Invoice);
}

void MainWindow::supplieslist_Open()
{
    openGrid(supplieslist, GridKind::Supplies);
}

void MainWindow::servicelist_Open()
{
    openGrid(servicelist, GridKind::Services);
}

// Raises short text-bearing controls to 28 pixels (nothing calls it).
void MainWindow::ResizeLinuxControls()
{
    // findChildren searches recursively, so controls inside group boxes and canvases are included.
    // Only the height changes, and the top-left corner stays put.
    for (QWidget* w : m_content->findChildren<QWidget*>()) {
        // MaskedEdit is used as a QLineEdit in attachHandlers, so the masked edits also count.
        // ListBox, TextArea, canvases and checkboxes are left unchanged.
        const bool texty = qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QComboBox*>(w);
        // A 22-pixel field at top 79 grows to end at 107, just above the next customer field at
        // 108.
        if (texty && w->height() < 28)
            w->resize(w->width(), 28);
    }
}

} // namespace wc
