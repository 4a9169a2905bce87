// The main window's ticket-record methods and control handlers: the ticket list and
// search, loading, saving, new, clear and delete, the grids and totals, the phone and
// fax masks and the today's-date buttons. The SQL lives in TicketStore, the amounts in
// Totals and Money, the grid text in GridText, the phone and fax rules in PhoneMask;
// this file moves values between them and the controls.
#include "mainwindow/MainWindow.h"

#include "app/Pictures.h"
#include "platform/Canvas.h"
#include "platform/Database.h"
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
#include "mainwindow/RecordView.h"
#include "platform/SingleInstance.h"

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
// Where the list's count is not known yet (the list is still being read).
const char* const kCountLoading = "loading\u2026";

// The caption "Ticket N of M", M the list's count (or "loading…").
QString ticketCaption(const QString& id, int count)
{
    return QStringLiteral("Ticket ") + id + QStringLiteral(" of ")
        + (count >= 0 ? QString::number(count) : QString::fromUtf8(kCountLoading));
}

// The ID label of the general page and the ten customer fields.
void clearCustomerFields(MainWindow& w)
{
    RecordView(w).clear(RecordView::Part::Id | RecordView::Part::Contact);
}

// Every part of a ticket, when the ticket it showed can't be shown: both ID labels,
// every column but the tax settings, which carry over to the next ticket.
void clearRecordView(MainWindow& w)
{
    RecordView(w).clear(RecordView::kWholeTicket);
    if (auto* shippingId = w.findChild<QLabel*>(QStringLiteral("StatCustomerNumber1")))
        shippingId->setText(QString());
}

// ---------------------------------------------------------------- grids

// A cell of the grid changed by the user: the selected row's line total (the row being
// edited is always the selected one) and the column sum into the grid's total field.
void gridTextChange(MainWindow& w, ListBox* grid, GridKind kind, int editedRow)
{
    const GridDef& def = GridDefs::of(kind);
    GridCells cells = RecordView::gridCells(grid, def);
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
        // A caption that waited for the list's count gets it when it is known.
        connect(m_ticketFeed, &TicketListFeed::countKnown, this, &MainWindow::showListCount);
    }
    return m_ticketFeed;
}

void MainWindow::showListCount()
{
    const QString caption = ticketviewnum->text();
    const QString prefix = QStringLiteral("Ticket ");
    const qsizetype of = caption.lastIndexOf(QStringLiteral(" of "));
    if (!caption.startsWith(prefix) || of < prefix.size())
        return; // "No Ticket Selected"
    ticketviewnum->setText(ticketCaption(caption.mid(prefix.size(), of - prefix.size()), ticketFeed()->knownCount()));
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
    if (Database* db = ordersDB(); db && !ticketFeed()->ticketSaved(*db, id, m_arrowchange == 1))
        reportDatabaseError(false);
    showListCount();
}

void MainWindow::listFollowsSaves()
{
    Database* db = ordersDB();
    if (db && ticketFeed()->hasUnshownSaves())
        listKeptSelection(ticketFeed()->showUnshownSaves(*db));
}

void MainWindow::listKeptSelection(bool ok)
{
    if (!ok)
        reportDatabaseError(false);
    // The ticket that was selected is again (the record view keeps what it shows), and
    // its row is the one the window keeps.
    if (CustomersList->listIndex() >= 0)
        m_databasenumber = CustomersList->listIndex();
    showListCount();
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
    showListCount();
}

void MainWindow::ticketsImported()
{
    if (Database* db = ordersDB())
        ticketFeed()->ticketsImported(*db);
    UpdateCustomerList();
    showListCount();
}

void MainWindow::UpdateOrderList() {}

void MainWindow::UpdateProductList() {}

void MainWindow::CustomersList_DoubleClick()
{
    if (CustomersList->listIndex() >= 0)
        m_databasenumber = CustomersList->listIndex();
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
    // Another ticket never takes the place of edits: they are saved first, as every way
    // out of a ticket saves them (the list was clicked or stepped through while the
    // record view held them: after Email Ticket or Print Ticket, say). The list's
    // change of rows waits until the selected ticket is loaded.
    if (recordModified()) {
        const SaveOutcome saved = saveAsAStep();
        if (saved == SaveOutcome::Failed || saved == SaveOutcome::Stayed) {
            // The edits stay, and so does the row of the ticket they belong to.
            const int before = CustomersList->previousListIndex();
            if (before >= 0 && before < CustomersList->listCount())
                CustomersList->selectSilently(before);
            else
                CustomersList->deselectSilently();
            return;
        }
        // Saved, discarded, or the stored ticket kept over them: the ticket selected
        // is shown.
        loadSelectedTicket();
        listFollowsSaves();
        return;
    }
    loadSelectedTicket();
}

void MainWindow::loadSelectedTicket()
{
    showSelectedTicket();
    // The row the ticket came from, and its unchanged state.
    if (CustomersList->listIndex() >= 0)
        m_databasenumber = CustomersList->listIndex();
    markRecordClean();
}

void MainWindow::showSelectedTicket()
{
    clearCustomerFields(*this);
    const int row = CustomersList->listIndex();
    CustomerGroupBox->setEnabled(row != -1);
    m_recordState = RecordState::None;
    m_shownTicket.forget();
    if (row == -1)
        return;

    Database* db = ordersDB();
    if (!db)
        return;
    TicketStore store(*db);
    const StoreResult<Ticket> r = store.load(CustomersList->cell(row, 0));
    if (r.failed() || r.notFound()) {
        // Unreadable (say, locked by another program) or deleted since the list was
        // filled: nothing of another ticket stays on screen, so a save can't mix two.
        if (r.failed())
            reportDatabaseError(false);
        clearRecordView(*this);
        markRecordClean();
        return;
    }
    showStoredTicket(r.value);
}

void MainWindow::showStoredTicket(const Ticket& t)
{
    const QString id = QString::number(t.ID);
    StatCustomerNumber->setText(id);
    StatCustomerNumber1->setText(id);
    // The count as the list knows it now: the label never waits for the list's reading.
    ticketviewnum->setText(ticketCaption(id, ticketFeed()->knownCount()));
    RecordView(*this).showTicket(t);
    m_recordState = RecordState::Loaded;
    m_shownTicket.show(t);
    markRecordClean();
}

// ---------------------------------------------------------------- saving

bool MainWindow::askToSaveOverStored(qint64 id)
{
    return Dialogs::question(QStringLiteral("This ticket was changed elsewhere."),
                             QStringLiteral("Another program saved ticket %1 after it was shown here. Save your "
                                            "version over it, or keep the stored one and show it?")
                                 .arg(id),
                             QStringLiteral("Save Mine"), QStringLiteral("Keep Stored"), this)
        == Dialogs::Answer::Ok;
}

bool MainWindow::saveticketmethod() { return saveTicket() == SaveOutcome::Saved; }

MainWindow::SaveOutcome MainWindow::saveTicket()
{
    Database* db = ordersDB();
    if (!db)
        return SaveOutcome::Failed;
    // A loaded ticket rewrites its row only as it was shown; a new ticket, or the
    // fields with no ticket behind them, become a new row (ShownTicket).
    TicketStore store(*db);
    const ShownTicket::Result r = m_shownTicket.save(
        store, RecordView(*this).ticket(), [this](qint64 id) { return askToSaveOverStored(id); },
        [this](qint64 id) { return askAboutDeletedTicket(id); });
    switch (r.outcome) {
    case ShownTicket::Outcome::Saved:
        break;
    case ShownTicket::Outcome::KeptStored:
        // Nothing of this copy's edits is written; the stored ticket is shown, in the
        // list too.
        showStoredTicket(r.row);
        listKeptSelection(ticketFeed()->refreshKeepingSelection(*db));
        return SaveOutcome::KeptStored;
    case ShownTicket::Outcome::Discarded:
        // Another program deleted the ticket and the user dropped the edits: nothing
        // is shown, and the list loses its row.
        showNoTicket();
        ticketSaved(r.gone);
        ticketviewnum->setText(QString::fromLatin1(kNoTicketSelected));
        leaveRecordPageAfterSave();
        return SaveOutcome::Discarded;
    case ShownTicket::Outcome::Stayed:
    case ShownTicket::Outcome::NotFound:
        return SaveOutcome::Stayed;
    case ShownTicket::Outcome::Failed:
        reportDatabaseError(true);
        return SaveOutcome::Failed;
    }

    // The saved ticket is the loaded one from now on: the next save updates it, over
    // the row as it was just written.
    m_recordState = RecordState::Loaded;
    const QString id = QString::number(r.row.ID);
    StatCustomerNumber->setText(id);
    StatCustomerNumber1->setText(id);
    markRecordClean();

    // On a way out (arrowchange 0) the list shows the save once the way out has moved
    // on (listFollowsSaves()). A ticket another program deleted, saved as a new one,
    // takes the old one's row away too.
    if (r.gone)
        ticketSaved(r.gone);
    ticketSaved(r.row.ID);
    leaveRecordPageAfterSave();
    return SaveOutcome::Saved;
}

void MainWindow::leaveRecordPageAfterSave()
{
    if (m_arrowchange == 1 && (PagePanel1->value() == 1 || PagePanel1->value() == 5))
        PagePanel1->setValue(0);
}

ShownTicket::WhenDeleted MainWindow::askAboutDeletedTicket(qint64 id)
{
    switch (Dialogs::choose(QString::fromLatin1(kSaveOfMissingTicket),
                            QStringLiteral("Another program deleted ticket %1 after it was shown here. Save your "
                                           "changes as a new ticket, or discard them?")
                                .arg(id),
                            QStringLiteral("Save as New Ticket"), QStringLiteral("Discard Changes"),
                            QStringLiteral("Cancel"), this)) {
    case Dialogs::Answer::Ok:
        return ShownTicket::WhenDeleted::SaveAsNew;
    case Dialogs::Answer::Alternative:
        return ShownTicket::WhenDeleted::Discard;
    case Dialogs::Answer::Cancel:
        break;
    }
    return ShownTicket::WhenDeleted::Stay;
}

void MainWindow::showNoTicket()
{
    clearRecordView(*this);
    CustomerGroupBox->setEnabled(false);
    m_recordState = RecordState::None;
    m_shownTicket.forget();
    markRecordClean();
}

void MainWindow::SaveCustomer_Action() { saveticketmethod(); }

void MainWindow::SaveCustomer1_Action() { saveticketmethod(); }

// ---------------------------------------------------------------- new and clear

void MainWindow::newticketmethod()
{
    // The customer part and the ID label, the grids and the amounts; the tax rate and
    // the tax-shipping box carry over to the next ticket. A new sale is taxable: an
    // "Exempt" or "Resale" of the ticket before would leave it untaxed unnoticed.
    RecordView(*this).clear(RecordView::Part::Id | RecordView::Part::Contact | RecordView::Part::Lines);
    salestatus->setCurrentIndex(0);
    // Tax and grand total show what the emptied amounts give ("0.00"), whether or
    // not emptying them changed a field.
    recomputeTax();
    CustomerGroupBox->setEnabled(true);
    CustomerCompany->setFocus();
    PagePanel1->setValue(1);
    CustomerCompany->setFocus();
    m_recordState = RecordState::New;
    m_shownTicket.forget();
    markRecordClean();
}

void MainWindow::NewCustomer_Action() { newticketmethod(); }

void MainWindow::DeleteCustomer1_Action()
{
    clearwindow* c = clearwindow::instance(this);
    connect(c, &clearwindow::clearConfirmed, this, &MainWindow::clearContents, Qt::UniqueConnection);
    SingleInstance<clearwindow>::show(this);
}

void MainWindow::DeleteCustomer11_Action() { DeleteCustomer1_Action(); }

void MainWindow::clearContents() { RecordView(*this).clear(RecordView::kClearContents); }

// ---------------------------------------------------------------- deleting

void MainWindow::showDeleteWindow()
{
    deletewindow* d = deletewindow::instance(this);
    connect(d, &deletewindow::deleteConfirmed, this, &MainWindow::deletemethod, Qt::UniqueConnection);
    SingleInstance<deletewindow>::show(this);
}

bool MainWindow::refuseDeleteOfNewTicket()
{
    if (PagePanel1->value() == 0 || m_recordState != RecordState::New)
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
    if (id && m_recordState == RecordState::Loaded && loadedId() == *id)
        showNoTicket();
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

void MainWindow::recomputeTax()
{
    if (m_nochange != 0)
        return;
    const Totals::TaxResult r = Totals::computeTax(subtotall->text(), taxratee->text(), shippingcharges->text(),
                                                   taxshipping->isChecked(), salestatus->currentIndex());
    taxfield->setText(r.taxText);
    grandtotall->setText(r.grandTotalText);
}

void MainWindow::subtotall_TextChange() { recomputeTax(); }
void MainWindow::salestatus_Change() { recomputeTax(); }
void MainWindow::taxratee_TextChange() { recomputeTax(); }
void MainWindow::shippingcharges_TextChange() { recomputeTax(); }
void MainWindow::taxshipping_Action() { recomputeTax(); }

} // namespace wc
