// The main window's ticket-record methods and control handlers: the ticket list and
// search, loading, saving, new, clear and delete, the grids and totals, the phone and
// fax masks and the today's-date buttons. The SQL lives in TicketStore, the amounts in
// Totals and Money, the grid text in GridText, the phone and fax rules in PhoneMask;
// this file moves values between them and the controls.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "platform/Canvas.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/MaskedEdit.h"
#include "platform/PagePanel.h"
#include "platform/TextArea.h"
#include "tickets/ClearWindow.h"
#include "tickets/DeleteWindow.h"
#include "tickets/GridText.h"
#include "tickets/Ticket.h"
#include "tickets/TicketListFeed.h"
#include "tickets/TicketStore.h"
#include "tickets/Totals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace wc {

namespace {

const char* const kNoSelectionDelete = "You must have a record selected in order to delete it.";
const char* const kSaveOfMissingTicket = "The ticket could not be saved because it no longer exists.";
const char* const kNoTicketSelected = "No Ticket Selected";

Database* ordersDB()
{
    App* app = App::instance();
    return app ? app->OrdersDB() : nullptr;
}

void reportDatabaseError(bool rollback)
{
    if (App* app = App::instance())
        app->DisplayDatabaseError(rollback);
}

// Tax and grand total from the subtotal, tax rate, shipping charges and the
// tax-shipping box; the sale status is not an input.
void recomputeTax(MainWindow& w)
{
    if (w.nochange != 0)
        return;
    const Totals::TaxResult r = Totals::computeTax(w.subtotall->text(), w.taxratee->text(),
                                                   w.shippingcharges->text(), w.taxshipping->isChecked());
    w.taxfield->setText(r.taxText);
    w.grandtotall->setText(r.grandTotalText);
}

// ---------------------------------------------------------------- controls by kind

QString textOf(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* t = qobject_cast<const TextArea*>(control))
        return t->text();
    return {};
}

void setTextOf(QWidget* control, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* t = qobject_cast<TextArea*>(control))
        t->setText(text);
}

const GridDef* gridOfControl(const char* control)
{
    for (const GridDef& g : GridDefs::all()) {
        if (qstrcmp(g.control, control) == 0)
            return &g;
    }
    return nullptr;
}

GridCells cellsOf(const ListBox* grid, const GridDef& def)
{
    GridCells cells(def.kind);
    const int rows = std::min(grid->listCount(), GridCells::kRows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < def.columns; ++c)
            cells.setCell(r, c, grid->cell(r, c));
    }
    return cells;
}

// Fills the grid's 50 rows in one step; no cell change is raised, so no line total is
// recomputed: the stored totals show as stored.
void fillGrid(ListBox* grid, const GridCells& cells)
{
    QList<QStringList> rows;
    rows.reserve(cells.rows());
    for (int r = 0; r < cells.rows(); ++r) {
        QStringList row;
        row.reserve(cells.columns());
        for (int c = 0; c < cells.columns(); ++c)
            row << cells.cell(r, c);
        rows << row;
    }
    grid->setRows(rows);
}

void clearGrid(ListBox* grid, const GridDef& def) { fillGrid(grid, GridCells(def.kind)); }

// The record view's controls into a Ticket (every column but ID).
Ticket ticketFromControls(const MainWindow& w)
{
    Ticket t;
    for (const TicketColumn& col : TicketColumns::all()) {
        QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(col.control));
        if (!control)
            continue;
        switch (col.kind) {
        case ColumnKind::Text:
            col.setValue(t, textOf(control));
            break;
        case ColumnKind::Popup:
            if (auto* p = qobject_cast<QComboBox*>(control))
                col.setValue(t, p->currentIndex());
            break;
        case ColumnKind::Boolean:
            if (auto* b = qobject_cast<QCheckBox*>(control))
                col.setValue(t, b->isChecked());
            break;
        case ColumnKind::Grid:
            if (const GridDef* def = gridOfControl(col.control); def && qobject_cast<ListBox*>(control))
                col.setValue(t, GridText::write(cellsOf(static_cast<ListBox*>(control), *def)));
            break;
        case ColumnKind::Key:
            break;
        }
    }
    return t;
}

// A Ticket into the record view's controls, column by column in the table's order, so
// the totals block is set as subtotal, tax, shipping charges, grand total, tax rate,
// sale status, tax-shipping box; each change of these recomputes tax and grand total
// from the fields as they then stand, which for a stored ticket gives its stored
// amounts. The two ID labels are left to the caller.
void ticketIntoControls(MainWindow& w, const Ticket& t)
{
    for (const TicketColumn& col : TicketColumns::all()) {
        QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(col.control));
        if (!control)
            continue;
        const QVariant value = col.value(t);
        switch (col.kind) {
        case ColumnKind::Text:
            setTextOf(control, value.toString());
            break;
        case ColumnKind::Popup:
            if (auto* p = qobject_cast<QComboBox*>(control))
                p->setCurrentIndex(value.toInt());
            break;
        case ColumnKind::Boolean:
            if (auto* b = qobject_cast<QCheckBox*>(control))
                b->setChecked(value.toBool());
            break;
        case ColumnKind::Grid:
            if (const GridDef* def = gridOfControl(col.control); def && qobject_cast<ListBox*>(control))
                fillGrid(static_cast<ListBox*>(control), GridText::read(value.toString(), def->kind));
            break;
        case ColumnKind::Key:
            break;
        }
    }
}

// The ID label of the general page and the ten customer fields.
void clearCustomerFields(MainWindow& w)
{
    w.StatCustomerNumber->setText(QString());
    for (const CustomerContact::FieldInfo& f : CustomerContact::fields()) {
        if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(f.control)))
            e->setText(QString());
    }
}

// The three grids and the amounts computed from them or typed beside them. The tax
// rate, the sale status and the tax-shipping box stay: they carry over to the next
// ticket.
void clearGridsAndAmounts(MainWindow& w)
{
    for (const GridDef& def : GridDefs::all()) {
        if (auto* grid = w.findChild<ListBox*>(QString::fromLatin1(def.control)))
            clearGrid(grid, def);
    }
    // The inputs of the tax first: their change recomputes tax and grand total, which
    // are then emptied too.
    w.subtotall->setText(QString());
    w.shippingcharges->setText(QString());
    w.taxfield->setText(QString());
    w.grandtotall->setText(QString());
    w.suppliestotal->setText(QString());
    w.servicestotal->setText(QString());
}

// Every part of a ticket, when the ticket it showed no longer exists.
void clearRecordView(MainWindow& w)
{
    clearCustomerFields(w);
    w.StatCustomerNumber1->setText(QString());
    w.jobdescription->setText(QString());
    for (QLineEdit* e : {w.itemID, w.receiveddate, w.duedate, w.shippeddate, w.tracking, w.shipcost2})
        e->setText(QString());
    w.shipcomments->setText(QString());
    for (QComboBox* p : {w.prioritymenu, w.jobstatus, w.paymentstatus, w.paidby, w.shipmentstatus, w.shippedvia})
        p->setCurrentIndex(0);
    clearGridsAndAmounts(w);
}

// ---------------------------------------------------------------- grids

// A cell of the grid changed by the user: the selected row's line total (the row being
// edited is always the selected one) and the column sum into the grid's total field.
void gridTextChange(MainWindow& w, ListBox* grid, GridKind kind, int editedRow)
{
    const GridDef& def = GridDefs::of(kind);
    GridCells cells = cellsOf(grid, def);
    const int row = grid->listIndex() >= 0 ? grid->listIndex() : editedRow;
    const QString sum = Totals::recomputeGrid(kind, cells, row);
    if (def.quantityColumn >= 0 && row >= 0 && row < grid->listCount())
        grid->setCell(row, def.totalColumn, cells.cell(row, def.totalColumn));
    if (auto* total = w.findChild<QLineEdit*>(QString::fromLatin1(def.totalField)))
        total->setText(sum);
}

bool gridCellClick(ListBox* grid, int row, int column)
{
    grid->setCellType(row, column, ListBox::TypeEditable);
    grid->editCell(row, column);
    return false;
}

} // namespace

// ---------------------------------------------------------------- list and search

TicketListFeed* MainWindow::ticketFeed()
{
    if (!m_ticketFeed) {
        m_ticketFeed = new TicketListFeed(this);
        m_ticketFeed->attach(CustomersList);
    }
    return m_ticketFeed;
}

void MainWindow::UpdateCustomerList()
{
    Database* db = ordersDB();
    if (!db)
        return;
    // The searched column comes from the fixed table of search items, by index. No
    // row is selected afterwards and no change is raised, so the record view keeps
    // the ticket it shows.
    if (!ticketFeed()->refresh(*db, CustomerSearchBy->currentIndex(), CustomerSearchFor->text(),
                               SearchOption(std::max(0, CustomerSearchOption->currentIndex()))))
        reportDatabaseError(false); // the list keeps the rows it had
}

void MainWindow::ticketSaved(qint64 id)
{
    if (Database* db = ordersDB(); db && !ticketFeed()->ticketSaved(*db, id, arrowchange == 1))
        reportDatabaseError(false);
}

void MainWindow::ticketDeleted(const QString& idText)
{
    Database* db = ordersDB();
    if (!db)
        return;
    const std::optional<qint64> id = TicketIdText::toId(idText);
    if (!id) {
        UpdateCustomerList();
        return;
    }
    if (!ticketFeed()->ticketDeleted(*db, *id))
        reportDatabaseError(false);
}

void MainWindow::ticketsImported()
{
    if (Database* db = ordersDB())
        ticketFeed()->ticketsImported(*db);
    UpdateCustomerList();
}

void MainWindow::UpdateOrderList() {}

void MainWindow::UpdateProductList() {}

void MainWindow::CustomersList_DoubleClick()
{
    if (CustomersList->listIndex() >= 0)
        databasenumber = CustomersList->listIndex();
    PagePanel1->setValue(1);
}

void MainWindow::CustomersList_GotFocus()
{
    searchcanvas->setBackdrop(searchbar());
    closecanvas->setBackdrop(nullptr);
}

void MainWindow::CustomerSearchFor_TextChange()
{
    // Keys typed ahead cost one refresh: it runs once the waiting events are handled,
    // or as soon as anything reads the list.
    CustomersList->deferRefresh([this] { UpdateCustomerList(); });
    closecanvas->setBackdrop(joborder());
}

void MainWindow::CustomerSearchFor_GotFocus()
{
    searchcanvas->setBackdrop(searchbarfocus());
    closecanvas->setBackdrop(joborder());
}

void MainWindow::CustomerSearchBy_Change() { UpdateCustomerList(); }

void MainWindow::CustomerSearchOption_Change() { UpdateCustomerList(); }

bool MainWindow::closecanvas_MouseDown(int, int)
{
    // Emptying the text refreshes the list through the text's change.
    CustomerSearchFor->setText(QString());
    searchcanvas->setBackdrop(searchbar());
    closecanvas->setBackdrop(nullptr);
    return false;
}

// ---------------------------------------------------------------- loading

void MainWindow::CustomersList_Change()
{
    clearCustomerFields(*this);
    const int row = CustomersList->listIndex();
    CustomerGroupBox->setEnabled(row != -1);
    recordState = RecordState::None;
    loadedId = 0;
    if (row == -1)
        return;

    Database* db = ordersDB();
    if (!db)
        return;
    TicketStore store(*db);
    const StoreResult<Ticket> r = store.load(CustomersList->cell(row, 0));
    if (r.failed()) {
        reportDatabaseError(false);
        return;
    }
    if (r.notFound()) {
        // Deleted since the list was filled: nothing of another ticket stays on screen.
        clearRecordView(*this);
        markRecordClean();
        return;
    }
    const Ticket& t = r.value;
    const QString id = QString::number(t.ID);
    StatCustomerNumber->setText(id);
    StatCustomerNumber1->setText(id);
    ticketviewnum->setText(QStringLiteral("Ticket ") + id + QStringLiteral(" of ")
                           + QString::number(CustomersList->listCount()));
    ticketIntoControls(*this, t);
    recordState = RecordState::Loaded;
    loadedId = t.ID;
    markRecordClean();
}

// ---------------------------------------------------------------- saving

bool MainWindow::saveticketmethod()
{
    Database* db = ordersDB();
    if (!db)
        return false;
    Ticket t = ticketFromControls(*this);
    // A loaded ticket rewrites its row; a new one, or the fields with no ticket behind
    // them, become a new row.
    t.ID = recordState == RecordState::Loaded ? loadedId : 0;

    TicketStore store(*db);
    const StoreResult<qint64> r = store.save(t);
    if (r.notFound()) {
        Dialogs::message(QString::fromLatin1(kSaveOfMissingTicket), this);
        return false;
    }
    if (r.failed()) {
        reportDatabaseError(true);
        return false;
    }

    // The saved ticket is the loaded one from now on: the next save updates it.
    recordState = RecordState::Loaded;
    loadedId = r.value;
    const QString id = QString::number(r.value);
    StatCustomerNumber->setText(id);
    StatCustomerNumber1->setText(id);
    markRecordClean();

    ticketSaved(r.value);
    if (arrowchange == 1) {
        if (PagePanel1->value() == 1 || PagePanel1->value() == 5)
            PagePanel1->setValue(0);
    }
    return true;
}

void MainWindow::SaveCustomer_Action() { saveticketmethod(); }

void MainWindow::SaveCustomer1_Action() { saveticketmethod(); }

// ---------------------------------------------------------------- new and clear

void MainWindow::newticketmethod()
{
    clearCustomerFields(*this);
    clearGridsAndAmounts(*this);
    // Tax and grand total show what the emptied amounts give ("0.00"), whether or
    // not emptying them changed a field.
    recomputeTax(*this);
    CustomerGroupBox->setEnabled(true);
    CustomerCompany->setFocus();
    PagePanel1->setValue(1);
    CustomerCompany->setFocus();
    recordState = RecordState::New;
    loadedId = 0;
    markRecordClean();
}

void MainWindow::NewCustomer_Action() { newticketmethod(); }

void MainWindow::DeleteCustomer1_Action()
{
    clearwindow* c = clearwindow::instance();
    c->show();
    c->raise();
    c->activateWindow();
}

void MainWindow::DeleteCustomer11_Action() { DeleteCustomer1_Action(); }

// ---------------------------------------------------------------- deleting

void MainWindow::showDeleteWindow()
{
    deletewindow* d = deletewindow::instance();
    d->show();
    d->raise();
    d->activateWindow();
}

bool MainWindow::refuseDeleteOfNewTicket()
{
    if (PagePanel1->value() == 0 || recordState != RecordState::New)
        return false;
    Dialogs::message(QString::fromLatin1(kNoSelectionDelete), this);
    return true;
}

void MainWindow::deletemethod()
{
    const int row = CustomersList->listIndex();
    if (row < 0) {
        Dialogs::message(QString::fromLatin1(kNoSelectionDelete), this);
        return;
    }
    // On a record page holding a new ticket the list's selection is not what the user
    // looks at: nothing is deleted.
    if (refuseDeleteOfNewTicket())
        return;
    if (Dialogs::question(QStringLiteral("Are you sure you want to delete the selected workcard?"),
                          QStringLiteral("This action cannot be undone."), QStringLiteral("Delete"),
                          QStringLiteral("Cancel"), this)
        != Dialogs::Answer::Ok)
        return;

    Database* db = ordersDB();
    if (!db)
        return;
    // The row selected now, after the question.
    const QString idText = CustomersList->cell(CustomersList->listIndex(), 0);
    TicketStore store(*db);
    const StoreResult<Done> r = store.deleteTicket(idText);
    if (r.failed()) {
        // Already rolled back: nothing of the ticket is deleted.
        reportDatabaseError(true);
        return;
    }
    const std::optional<qint64> id = TicketIdText::toId(idText);
    if (id && recordState == RecordState::Loaded && loadedId == *id) {
        clearRecordView(*this);
        CustomerGroupBox->setEnabled(false);
        recordState = RecordState::None;
        loadedId = 0;
        markRecordClean();
    }
    ticketDeleted(idText);
    PagePanel1->setValue(0);
    ticketviewnum->setText(QString::fromLatin1(kNoTicketSelected));
}

void MainWindow::DeleteCustomer_Action() { deletemethod(); }

void MainWindow::DeleteCustomer12_Action() { deletemethod(); }

// ---------------------------------------------------------------- editing aids

void MainWindow::CustomerPhone_GotFocus() { PhoneMask::gotFocus(*CustomerPhone); }
void MainWindow::CustomerPhone_LostFocus() { PhoneMask::lostFocus(*CustomerPhone); }
void MainWindow::CustomerPhone_ValidationError(const QString& text, int position)
{
    PhoneMask::validationError(*CustomerPhone, text, position);
}
bool MainWindow::CustomerPhone_KeyDown(const QString& key) { return PhoneMask::keyDown(*CustomerPhone, key); }

void MainWindow::CustomerFax_GotFocus() { PhoneMask::gotFocus(*CustomerFax); }
void MainWindow::CustomerFax_LostFocus() { PhoneMask::lostFocus(*CustomerFax); }
void MainWindow::CustomerFax_ValidationError(const QString& text, int position)
{
    PhoneMask::validationError(*CustomerFax, text, position);
}
bool MainWindow::CustomerFax_KeyDown(const QString& key) { return PhoneMask::keyDown(*CustomerFax, key); }

void MainWindow::PushButton1_Action() { receiveddate->setText(shortDate()); }

void MainWindow::PushButton2_Action() { shippeddate->setText(shortDate()); }

void MainWindow::invoice_Action() { printinvoice(); }

// ---------------------------------------------------------------- grids and totals

bool MainWindow::invoicelist_CellClick(int row, int column, int, int)
{
    return gridCellClick(invoicelist, row, column);
}

void MainWindow::invoicelist_CellTextChange(int row, int)
{
    gridTextChange(*this, invoicelist, GridKind::Invoice, row);
}

bool MainWindow::supplieslist_CellClick(int row, int column, int, int)
{
    return gridCellClick(supplieslist, row, column);
}

void MainWindow::supplieslist_CellTextChange(int row, int)
{
    gridTextChange(*this, supplieslist, GridKind::Supplies, row);
}

bool MainWindow::servicelist_CellClick(int row, int column, int, int)
{
    return gridCellClick(servicelist, row, column);
}

void MainWindow::servicelist_CellTextChange(int row, int)
{
    gridTextChange(*this, servicelist, GridKind::Services, row);
}

void MainWindow::subtotall_TextChange() { recomputeTax(*this); }
void MainWindow::salestatus_Change() { recomputeTax(*this); }
void MainWindow::taxratee_TextChange() { recomputeTax(*this); }
void MainWindow::shippingcharges_TextChange() { recomputeTax(*this); }
void MainWindow::taxshipping_Action() { recomputeTax(*this); }

} // namespace wc
