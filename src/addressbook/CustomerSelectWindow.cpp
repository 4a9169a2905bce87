/*
 * Lists the address book's customers, lets the user add and delete them, and copies a chosen
 * customer into the ticket on screen. Controls are built in code at fixed window coordinates;
 * those on the tab pages are stored with their window positions in m_tabControls and moved by the
 * page stack's corner whenever it moves, resizes or shows. The list and m_book.changes() are kept
 * in step row for row: add and delete change both, and a read or save through m_book rebuilds the
 * list's rows from the book. A file larger than kBackgroundReadAbove is read on a worker thread
 * whose result comes back as a queued call and is dropped when a save has read the file meanwhile.
 * OK, Cancel, Return and a double-click on a customer each save the book before the window hides.
 */
#include "addressbook/CustomerSelectWindow.h"

#include "addressbook/CustomerFile.h"
#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/MaskedEdit.h"
#include "tickets/TicketOnScreen.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <limits>
#include <utility>

namespace wc {

namespace {

// font() hands back a copy, so the size is set on that copy and the copy is set back on the
// widget.
void setPixelSize(QWidget* w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// Where each customer field and its label stand, in window coordinates, in the
// contact's fixed order.
struct FieldPlace {
    // Label and field top-left corners and the field's width, in window coordinates;
    // placeTabControls() subtracts the page stack's corner to turn them into page coordinates.
    int labelLeft, labelTop;
    int fieldLeft, fieldTop, fieldWidth;
};
// Index i matches field i of CustomerContact::fields() and of contactFields(): the first five sit
// in a left column (label at x 49, field at 143, 220 wide), the last five in a right column (395,
// 489, 260 wide).
constexpr FieldPlace kPlaces[10] = {
    {49, 82, 143, 81, 220},  {49, 115, 143, 114, 220}, {49, 149, 143, 147, 220}, {49, 182, 143, 180, 220},
    {49, 216, 143, 214, 220}, {395, 82, 489, 81, 260}, {395, 115, 489, 114, 260}, {395, 149, 489, 148, 260},
    {395, 182, 489, 181, 260}, {395, 216, 489, 215, 260},
};

} // namespace

// existing() is checked before get(), which creates the window when there is none; only that first
// call reads the file and shows it, and later calls hand back the window as it is.
CustomerSelectWindow* CustomerSelectWindow::instance(QWidget* parent)
{
    const bool fresh = !existing();
    CustomerSelectWindow* w = SingleInstance<CustomerSelectWindow>::get(parent);
    if (fresh) {
        // A new window lists the saved customers and shows itself at once.
        w->CompanyList_Open();
        w->eventOpen();
        w->showAndRaise();
    }
    return w;
}

// The book's file is WorkcardCustomers in the preferences folder; the fixed size keeps the
// hard-coded control positions valid, and WA_DeleteOnClose deletes the window on close, while the
// buttons only hide it.
CustomerSelectWindow::CustomerSelectWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint),
      m_book(CustomerFile::path(App::preferencesFolder()))
{
    setObjectName(QStringLiteral("CustomerSelectWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Customer Selection"));
    setFixedSize(793, 470);
    createControls();
    attachHandlers();
    applyTabOrder();
}

QString CustomerSelectWindow::notInRecordMessage()
{
    return QStringLiteral("You must be in a record to insert the customer information. Either click New Ticker or "
                          "insert this information into an existing record");
}

// The multi-argument arg() fills %1 and %2 in one pass, so a % sign inside the path is not taken
// for a placeholder for the reason.
QString CustomerSelectWindow::readFailedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The address book file could not be read: %1\n\n%2\n\nWorkcard will not change it until "
                          "you quit.")
        .arg(path, reason);
}

QString CustomerSelectWindow::writeFailedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The address book file could not be written: %1\n\n%2\n\nThe customers shown stay in "
                          "this window and are written at its next OK or Cancel.")
        .arg(path, reason);
}

QString CustomerSelectWindow::notSavedMessage(const QString& path)
{
    return QStringLiteral("The changes to the address book were not saved: %1\n\nThe file could not be read "
                          "earlier, so Workcard will not change it until you quit.")
        .arg(path);
}

// ---------------------------------------------------------------- controls

void CustomerSelectWindow::createControls()
{
    // Neither default nor auto-default, so no focused button takes Return as its click and Return
    // reaches keyPressEvent(); a button on a tab page is only recorded with its window position,
    // to be placed by placeTabControls().
    auto button = [this](const char* name, const QString& caption, int left, int top, int width, QWidget* parent) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->resize(width, 20);
        if (parent == this)
            b->move(left, top);
        else
            m_tabControls.append({b, QPoint(left, top)});
        return b;
    };

    PushButton1 = button("PushButton1", QStringLiteral("OK"), 675, 430, 80, this);
    cancelbutton = button("cancelbutton", QStringLiteral("Cancel"), 583, 430, 80, this);

    TabPanel1 = new QTabWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(20, 14, 750, 390);
    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("TabPanel1Page0"));
    auto* addPage = new QWidget;
    addPage->setObjectName(QStringLiteral("TabPanel1Page1"));
    TabPanel1->addTab(listPage, QStringLiteral("Customer List"));
    TabPanel1->addTab(addPage, QStringLiteral("Add New Customer"));
    TabPanel1->setCurrentIndex(0);
    // addTab() reparents each page into the tab widget's page stack, so the stack is the pages'
    // common parent and its moves and resizes are watched through eventFilter().
    m_pageStack = listPage->parentWidget();
    m_pageStack->installEventFilter(this);

    const auto fields = CustomerContact::fields();
    // Pointers to the members let the loop both create each label and store it in its member.
    QLabel** labels[10] = {&StaticText2, &StaticText3, &StaticText4, &StaticText5, &StaticText6,
                           &StaticText7, &StaticText8, &StaticText9, &StaticText10, &StaticText11};
    for (int i = 0; i < 10; ++i) {
        auto* l = new QLabel(addPage);
        l->setObjectName(QStringLiteral("StaticText%1").arg(i + 2));
        l->setTextFormat(Qt::PlainText);
        l->setText(QString::fromUtf8(fields[i].label));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
        l->setPalette(pal);
        setPixelSize(l, 12);
        l->resize(82, 20);
        m_tabControls.append({l, QPoint(kPlaces[i].labelLeft, kPlaces[i].labelTop)});
        *labels[i] = l;
    }

    // Phone and fax (indexes 3 and 4) are MaskedEdit controls made separately below, so their
    // slots here stay null.
    QLineEdit** edits[10] = {&CustomerCompany, &CustomerFirst, &CustomerLast, nullptr, nullptr,
                             &CustomerEmail, &CustomerAddress, &CustomerCity, &CustomerState, &CustomerPostalCode};
    for (int i = 0; i < 10; ++i) {
        QLineEdit* e = nullptr;
        if (i == 3)
            e = CustomerPhone = new MaskedEdit(addPage);
        else if (i == 4)
            e = CustomerFax = new MaskedEdit(addPage);
        else
            e = *edits[i] = new QLineEdit(addPage);
        e->setObjectName(QString::fromLatin1(fields[i].control));
        // QLineEdit limits text to 32767 characters by default; lifting the limit keeps a long
        // saved value from being cut when it is shown and saved again.
        e->setMaxLength(std::numeric_limits<int>::max());
        setPixelSize(e, 12);
        e->resize(kPlaces[i].fieldWidth, 22);
        m_tabControls.append({e, QPoint(kPlaces[i].fieldLeft, kPlaces[i].fieldTop)});
    }

    PushButton3 = button("PushButton3", QStringLiteral("Add Contact to List"), 489, 255, 256, addPage);

    CompanyList = new ListBox(listPage);
    CompanyList->setObjectName(QStringLiteral("CompanyList"));
    CompanyList->setColumnCount(10);
    CompanyList->setColumnsResizable(false);
    CompanyList->setStriped(true);
    // No widths given: the ten columns share the list's width, so all of them show
    // without a horizontal scroll bar.
    CompanyList->horizontalHeader()->setStretchLastSection(false);
    // Stretch mode shares the width evenly among the ten columns; turning off stretch-last keeps
    // the last column from taking the rest.
    CompanyList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    CompanyList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CompanyList->resize(720, 293);
    m_tabControls.append({CompanyList, QPoint(35, 57)});

    PushButton4 = button("PushButton4", QStringLiteral("Delete Customer"), 583, 362, 172, listPage);

    // Restarted on each tab change; 15 ms later waittimer_Action() selects the last customer.
    waittimer = new QTimer(this);
    waittimer->setObjectName(QStringLiteral("waittimer"));
    waittimer->setSingleShot(true);
    waittimer->setInterval(15);

    // Once now with the pages in place; the event filter repeats it whenever the page stack's
    // geometry changes.
    placeTabControls();
}

void CustomerSelectWindow::attachHandlers()
{
    connect(PushButton1, &QPushButton::clicked, this, &CustomerSelectWindow::PushButton1_Action);
    connect(cancelbutton, &QPushButton::clicked, this, &CustomerSelectWindow::cancelbutton_Action);
    connect(TabPanel1, &QTabWidget::currentChanged, this, &CustomerSelectWindow::TabPanel1_Change);
    connect(CustomerPhone, &MaskedEdit::gotFocus, this, &CustomerSelectWindow::CustomerPhone_GotFocus);
    connect(CustomerPhone, &MaskedEdit::lostFocus, this, &CustomerSelectWindow::CustomerPhone_LostFocus);
    connect(CustomerPhone, &MaskedEdit::validationError, this, &CustomerSelectWindow::CustomerPhone_ValidationError);
    connect(CustomerPhone, &MaskedEdit::keyDown, this, [this](const QString& k) { CustomerPhone_KeyDown(k); });
    connect(CustomerFax, &MaskedEdit::gotFocus, this, &CustomerSelectWindow::CustomerFax_GotFocus);
    connect(CustomerFax, &MaskedEdit::lostFocus, this, &CustomerSelectWindow::CustomerFax_LostFocus);
    connect(CustomerFax, &MaskedEdit::validationError, this, &CustomerSelectWindow::CustomerFax_ValidationError);
    connect(CustomerFax, &MaskedEdit::keyDown, this, [this](const QString& k) { CustomerFax_KeyDown(k); });
    connect(PushButton3, &QPushButton::clicked, this, &CustomerSelectWindow::PushButton3_Action);
    connect(CompanyList, &ListBox::doubleClick, this, &CustomerSelectWindow::CompanyList_DoubleClick);
    connect(PushButton4, &QPushButton::clicked, this, &CustomerSelectWindow::PushButton4_Action);
    connect(waittimer, &QTimer::timeout, this, &CustomerSelectWindow::waittimer_Action);
}

void CustomerSelectWindow::applyTabOrder()
{
    // The window's buttons and tabs first, then each tab's controls in their order.
    QList<QWidget*> order{PushButton1, cancelbutton, TabPanel1, CompanyList, PushButton4};
    for (QLineEdit* e : contactFields())
        order.append(e);
    order.append(PushButton3);
    // Order: OK, Cancel, the tabs, the list page's controls, then the ten fields in contact order
    // and Add Contact to List.
    setTabChain(order);
}

// Example: with the page stack's corner at window point (21, 37), the list recorded at (35, 57)
// moves to (14, 20) on its page.
void CustomerSelectWindow::placeTabControls()
{
    // Every page fills the tab panel's page stack, so the stack's corner is the
    // origin of both pages.
    const QPoint origin = m_pageStack->mapTo(this, QPoint(0, 0));
    for (const auto& [control, at] : m_tabControls)
        control->move(at - origin);
}

bool CustomerSelectWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Show is included because the stack's final position may be known only once it is shown; the
    // event is then passed on unchanged.
    if (watched == m_pageStack && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                                   || event->type() == QEvent::Show))
        placeTabControls();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing, fields

void CustomerSelectWindow::showAndRaise()
{
    // A hidden window holds what the file held when it was last read or written here;
    // another copy of the program may have written it since.
    if (!isVisible() && !CustomerBook::fileUnreadable() && !m_readPending && m_book.fileChanged())
        readAddressBook();
    showInFront(this);
    // A failure recorded by the read above or by an earlier background read is shown once the
    // window is in front.
    reportReadFailure();
}

void CustomerSelectWindow::showAddCustomerTab(const std::optional<CustomerContact>& contact)
{
    // Changing the tab also starts waittimer, which selects the list's last row; given fields are
    // filled before the window shows.
    TabPanel1->setCurrentIndex(1);
    if (contact)
        setFieldsContact(*contact);
    showAndRaise();
}

// Same order as kPlaces and CustomerContact::toList(), which fieldsContact() and
// setFieldsContact() rely on to pair values with controls.
QList<QLineEdit*> CustomerSelectWindow::contactFields() const
{
    return {CustomerCompany, CustomerFirst, CustomerLast, CustomerPhone, CustomerFax,
            CustomerEmail,   CustomerAddress, CustomerCity, CustomerState, CustomerPostalCode};
}

CustomerContact CustomerSelectWindow::fieldsContact() const
{
    QStringList values;
    for (QLineEdit* e : contactFields())
        values << e->text();
    return CustomerContact::fromList(values);
}

void CustomerSelectWindow::setFieldsContact(const CustomerContact& c)
{
    const QStringList values = c.toList();
    const QList<QLineEdit*> edits = contactFields();
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(values.value(i));
}

// Built from the list's cells, not from m_book, so it is what the user sees.
QList<CustomerContact> CustomerSelectWindow::customers() const
{
    QList<CustomerContact> out;
    const int rows = CompanyList->listCount();
    out.reserve(rows);
    for (int r = 0; r < rows; ++r)
        out.append(CustomerContact::fromList(CompanyList->rowCells(r)));
    return out;
}

bool CustomerSelectWindow::mainWindowShowsList()
{
    const TicketOnScreen* screen = TicketOnScreen::current();
    // No ticket on screen counts as the list being shown.
    return !screen || !screen->recordPageOpen();
}

// ---------------------------------------------------------------- open, file

void CustomerSelectWindow::CompanyList_Open()
{
    CompanyList->setHasHeading(true);
    QStringList headings;
    for (const CustomerContact::FieldInfo& f : CustomerContact::fields())
        headings << QString::fromUtf8(f.heading);
    CompanyList->setHeadings(headings);
}

void CustomerSelectWindow::eventOpen()
{
    // A missing file or a path that is not a regular file is read at once, so readAddressBook()
    // deals with it.
    const QString& path = m_book.path();
    // A large file would hold the window for as long as it takes to read: the window
    // comes up at once and lists the customers when they are read.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() > kBackgroundReadAbove)
        startBackgroundRead(path);
    else
        readAddressBook();
}

CustomerSelectWindow::~CustomerSelectWindow()
{
    // Setting the flag first lets the thread leave its hold loop and skip its queued call; waiting
    // keeps `this` alive for as long as the thread's lambda can use it.
    if (m_readThread) {
        // Closed while a reading runs: its customers are not wanted any more.
        m_stopRead->store(true);
        m_readThread->wait();
        delete m_readThread;
    }
}

namespace {

QList<QStringList> asListRows(const QList<CustomerContact>& customers)
{
    QList<QStringList> rows;
    rows.reserve(customers.size());
    for (const CustomerContact& c : customers)
        rows.append(c.toList());
    return rows;
}

} // namespace

void CustomerSelectWindow::startBackgroundRead(const QString& path)
{
    // While true, showAndRaise() does not read the file itself.
    m_readPending = true;
    // A new flag for each reading, shared with the thread, so the destructor can stop it without
    // touching the thread's own data.
    m_stopRead = std::make_shared<std::atomic<bool>>(false);
    m_readThread = QThread::create([this, path, stop = m_stopRead] {
        CustomerFile::Reading read = CustomerFile::readAll(path);
        // Joining the rows on this thread leaves the GUI thread only swapping them into the list.
        QList<QString> listRows;
        listRows.reserve(read.customers.size());
        for (const CustomerContact& c : std::as_const(read.customers))
            listRows.append(ListBoxModel::joinedRow(c.toList()));
        // While s_holdBackgroundRead is set, the thread waits after reading, checking every 2 ms,
        // until it is cleared or the window stops the reading.
        while (s_holdBackgroundRead && !stop->load())
            QThread::msleep(2);
        if (stop->load())
            return;
        // Handed to the GUI thread as a queued call; the window waits for this thread
        // before it goes, and the call goes with it.
        QMetaObject::invokeMethod(
            this,
            [this, read = std::move(read), listRows = std::move(listRows)]() mutable {
                backgroundReadDone(std::move(read), std::move(listRows));
            },
            Qt::QueuedConnection);
    });
    m_readThread->setObjectName(QStringLiteral("CustomerFileRead"));
    m_readThread->start();
}

void CustomerSelectWindow::backgroundReadDone(CustomerFile::Reading read, QList<QString> listRows)
{
    // Cleared first, so showAndRaise() may read again even when this result is dropped below.
    m_readPending = false;
    // A save read the file meanwhile (and carried over what was added here).
    if (m_book.hasRead() || CustomerBook::fileUnreadable())
        return;
    applyRead(std::move(read), std::move(listRows));
    reportReadFailure();
}

// The synchronous path: no pre-joined rows, so the Replaced case builds them from the book.
bool CustomerSelectWindow::readAddressBook() { return applyRead(CustomerFile::readAll(m_book.path())); }

bool CustomerSelectWindow::applyRead(CustomerFile::Reading read, QList<QString> listRows)
{
    // Taken before take(): a rebase rebuilds the list, and follow maps this old index to its new
    // one.
    const int selected = CompanyList->listIndex();
    const CustomerBook::Taken taken = m_book.take(std::move(read));
    switch (taken.result) {
    case CustomerBook::Taken::Result::Failed:
        m_readFailure = readFailedMessage(m_book.path(), taken.errorString);
        return false;
    case CustomerBook::Taken::Result::Kept:
        return true;
    case CustomerBook::Taken::Result::Replaced:
        // Nothing listed yet: the list takes the file's customers as they are.
        if (listRows.size() == m_book.changes().count())
            CompanyList->listModel()->replaceJoinedRows(std::move(listRows));
        else
            CompanyList->setRows(asListRows(m_book.changes().rows()));
        return true;
    case CustomerBook::Taken::Result::Rebased:
        showRows(selected, taken.follow);
        return true;
    }
    return true;
}

// follow maps each old row to its new index; value() gives -1 for a row beyond it, so the
// selection clears. Example: follow {0, -1, 1} with row 2 selected selects row 1; with row 1
// selected, nothing.
void CustomerSelectWindow::showRows(int selected, const QList<int>& follow)
{
    CompanyList->setRows(asListRows(m_book.changes().rows()));
    // The customer selected before stays selected where the rows still hold it.
    if (selected >= 0)
        CompanyList->setListIndex(follow.value(selected, -1));
}

void CustomerSelectWindow::reportReadFailure()
{
    // exchange() empties the message before the dialog opens, so each failure is shown only once.
    if (!m_readFailure.isEmpty())
        Dialogs::message(std::exchange(m_readFailure, QString()), this);
}

void CustomerSelectWindow::SaveAddressBook()
{
    using Result = CustomerBook::Saved::Result;
    // Taken before the save, which may rebuild the list from a file read again.
    const int selected = CompanyList->listIndex();
    const CustomerBook::Saved saved = m_book.save();
    // The file was read again: the list shows the customers another copy saved, with
    // what was done here carried over.
    if (saved.rowsChanged)
        showRows(selected, saved.follow);
    switch (saved.result) {
    case Result::Written:
    case Result::NothingToSave:
        return;
    case Result::NotSaved:
        Dialogs::message(notSavedMessage(m_book.path()), this);
        return;
    case Result::ReadFailed:
        m_readFailure = readFailedMessage(m_book.path(), saved.errorString);
        reportReadFailure();
        return;
    case Result::WriteFailed:
        // The old file is left as it was; the rows stay in the list for the next save.
        Dialogs::message(writeFailedMessage(m_book.path(), saved.errorString), this);
        return;
    }
}

std::optional<CustomerContact> CustomerSelectWindow::selectedCustomer() const
{
    const int row = CompanyList->listIndex();
    // Out-of-range indexes, -1 included, count as no customer selected.
    if (row < 0 || row >= CompanyList->listCount())
        return std::nullopt;
    return CustomerContact::fromList(CompanyList->rowCells(row));
}

void CustomerSelectWindow::InsertSelectedCustomer(const std::optional<CustomerContact>& chosen)
{
    if (!chosen)
        return;
    // No ticket on screen: nothing is copied.
    if (TicketOnScreen* screen = TicketOnScreen::current())
        screen->showContact(*chosen);
}

// ---------------------------------------------------------------- commands

void CustomerSelectWindow::PushButton3_Action()
{
    // The new row goes at the end, so n is its index; list and book are appended in the same order
    // to stay row for row.
    const int n = CompanyList->listCount();
    const CustomerContact added = fieldsContact();
    CompanyList->addRow(added.toList());
    m_book.changes().append(added);
    for (QLineEdit* e : contactFields())
        e->setText(QString());
    // The tab change also starts waittimer, which selects the last row, the same one set just
    // below.
    TabPanel1->setCurrentIndex(0);
    CompanyList->setListIndex(n);
}

void CustomerSelectWindow::PushButton4_Action()
{
    const int row = CompanyList->listIndex();
    if (row < 0)
        return;
    // The same index in the list and the book keeps them row for row.
    CompanyList->removeRow(row);
    m_book.changes().remove(row);
    // The list would move the selection to a neighbouring customer, whom a following
    // OK would then copy into the ticket: after a delete no customer is selected.
    CompanyList->setListIndex(-1);
}

void CustomerSelectWindow::TabPanel1_Change() { waittimer->start(); }

void CustomerSelectWindow::waittimer_Action()
{
    // Example: with 5 customers row 4 is selected; with none the selection is left as it is.
    const int last = CompanyList->listCount() - 1;
    if (last >= 0)
        CompanyList->setListIndex(last);
}

void CustomerSelectWindow::PushButton1_Action()
{
    // On the Add tab, OK first adds the typed customer, which then is the selected one and the one
    // copied.
    if (TabPanel1->currentIndex() == 1)
        PushButton3_Action();
    // The customer chosen here is copied, even when the save finds that another copy
    // of the program has deleted it from the file meanwhile.
    const std::optional<CustomerContact> chosen = selectedCustomer();
    SaveAddressBook();
    // With the ticket list on screen, OK saves and hides without copying and without the message a
    // double-click shows.
    if (!mainWindowShowsList())
        InsertSelectedCustomer(chosen);
    hide();
}

void CustomerSelectWindow::cancelbutton_Action()
{
    SaveAddressBook();
    hide();
}

void CustomerSelectWindow::CompanyList_DoubleClick()
{
    // A double-click that selects no customer (an empty list, the space below the
    // rows with nothing selected) does nothing.
    const std::optional<CustomerContact> chosen = selectedCustomer();
    if (!chosen)
        return;
    SaveAddressBook();
    if (mainWindowShowsList())
        Dialogs::message(notInRecordMessage(), this);
    else
        InsertSelectedCustomer(chosen);
    hide();
}

// Always returns false, and keyPressEvent() passes the event on to QWidget whatever this did.
bool CustomerSelectWindow::eventKeyDown(QKeyEvent* event)
{
    // Return of the main keyboard; keypad Enter is left alone.
    if (event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier))
        cancelbutton_Action();
    return false;
}

void CustomerSelectWindow::keyPressEvent(QKeyEvent* event)
{
    eventKeyDown(event);
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- phone and fax

void CustomerSelectWindow::CustomerPhone_GotFocus() { PhoneMask::gotFocus(*CustomerPhone); }
// Phone and fax each hand their MaskedEdit events to PhoneMask with their own control, so both
// follow the same mask rules.
void CustomerSelectWindow::CustomerPhone_LostFocus() { PhoneMask::lostFocus(*CustomerPhone); }
void CustomerSelectWindow::CustomerPhone_ValidationError(const QString& text, int position)
{
    PhoneMask::validationError(*CustomerPhone, text, position);
}
bool CustomerSelectWindow::CustomerPhone_KeyDown(const QString& key) { return PhoneMask::keyDown(*CustomerPhone, key); }

void CustomerSelectWindow::CustomerFax_GotFocus() { PhoneMask::gotFocus(*CustomerFax); }
void CustomerSelectWindow::CustomerFax_LostFocus() { PhoneMask::lostFocus(*CustomerFax); }
void CustomerSelectWindow::CustomerFax_ValidationError(const QString& text, int position)
{
    PhoneMask::validationError(*CustomerFax, text, position);
}
bool CustomerSelectWindow::CustomerFax_KeyDown(const QString& key) { return PhoneMask::keyDown(*CustomerFax, key); }

} // namespace wc
