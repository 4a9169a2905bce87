/*
 * Moves a ticket between the main window's controls and Ticket values, driven by the column table.
 * Each TicketColumn names a control, found by object name among the main window's children, and
 * its kind picks how the value is read or written. ticket() and showTicket() read and fill every
 * column. clear() empties the columns of the chosen parts, and partOf() works out each column's
 * part from the column itself. snapshot() turns the controls into strings for comparing. Grid
 * columns go through GridCells, which GridText turns into text and back. Any column whose control
 * is not found is skipped.
 */
#include "mainwindow/RecordView.h"

#include "mainwindow/MainWindow.h"
#include "platform/ListBox.h"
#include "platform/MaskedEdit.h"
#include "platform/PagePanel.h"
#include "platform/TextArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace wc {

namespace {

// Reads only line edits and text areas. Any other control, a label included, gives the empty text,
// so a Text column shown in a label reads back as empty.
QString textOf(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* t = qobject_cast<const TextArea*>(control))
        return t->text();
    return {};
}

// Writes line edits, text areas and labels; other controls are left unchanged.
void setTextOf(QWidget* control, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* t = qobject_cast<TextArea*>(control))
        t->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
}

// The tax settings: they carry over from one ticket to the next.
const char* const kTaxSettingColumns[] = {"taxrate", "salestatus", "taxshipping"};

// The record pages whose columns are the job order's: general and shipping.
constexpr int kGeneralPage = 1;
constexpr int kShippingPage = 5;

} // namespace

RecordView::RecordView(MainWindow& window) : m_window(window) {}

QWidget* RecordView::control(const TicketColumn& col) const
{
    // Searches every descendant of the main window by object name. It returns nullptr when none
    // matches, and callers then skip the column.
    return m_window.findChild<QWidget*>(QString::fromLatin1(col.control));
}

// Linear search of the grid table by control name. A nullptr result means the control has no grid
// definition, and the grid cases then do nothing.
const GridDef* RecordView::gridOfControl(const char* control)
{
    for (const GridDef& g : GridDefs::all()) {
        if (qstrcmp(g.control, control) == 0)
            return &g;
    }
    return nullptr;
}

GridCells RecordView::gridCells(const ListBox* grid, const GridDef& def)
{
    GridCells cells(def.kind);
    // List rows past GridCells::kRows are dropped, and columns past def.columns are never read.
    const int rows = std::min(grid->listCount(), GridCells::kRows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < def.columns; ++c)
            cells.setCell(r, c, grid->cell(r, c));
    }
    return cells;
}

void RecordView::fillGrid(ListBox* grid, const GridCells& cells)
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

Ticket RecordView::ticket() const
{
    Ticket t;
    for (const TicketColumn& col : TicketColumns::all()) {
        QWidget* c = control(col);
        if (!c)
            continue;
        switch (col.kind) {
        case ColumnKind::Text:
            col.setValue(t, textOf(c));
            break;
        case ColumnKind::Popup:
            if (auto* p = qobject_cast<QComboBox*>(c))
                col.setValue(t, p->currentIndex());
            break;
        case ColumnKind::Boolean:
            if (auto* b = qobject_cast<QCheckBox*>(c))
                col.setValue(t, b->isChecked());
            break;
        case ColumnKind::Grid:
            // The grid is stored as one text: its cells, limited as gridCells limits them, written
            // out by GridText.
            if (const GridDef* def = gridOfControl(col.control); def && qobject_cast<ListBox*>(c))
                col.setValue(t, GridText::write(gridCells(static_cast<ListBox*>(c), *def)));
            break;
        // Key columns are not read from their control; the ID comes from the record state below.
        case ColumnKind::Key:
            break;
        }
    }
    // Only a loaded record takes the window's loaded ID; otherwise ID keeps whatever a default
    // Ticket holds.
    if (m_window.recordState() == MainWindow::RecordState::Loaded)
        t.ID = m_window.loadedId();
    return t;
}

void RecordView::showTicket(const Ticket& t)
{
    for (const TicketColumn& col : TicketColumns::all()) {
        QWidget* c = control(col);
        if (!c)
            continue;
        const QVariant value = col.value(t);
        switch (col.kind) {
        case ColumnKind::Text:
            setTextOf(c, value.toString());
            break;
        case ColumnKind::Popup:
            if (auto* p = qobject_cast<QComboBox*>(c))
                p->setCurrentIndex(value.toInt());
            break;
        case ColumnKind::Boolean:
            if (auto* b = qobject_cast<QCheckBox*>(c))
                b->setChecked(value.toBool());
            break;
        case ColumnKind::Grid:
            // The stored text is parsed back into cells of the grid's kind and fills the list box
            // in one step.
            if (const GridDef* def = gridOfControl(col.control); def && qobject_cast<ListBox*>(c))
                fillGrid(static_cast<ListBox*>(c), GridText::read(value.toString(), def->kind));
            break;
        case ColumnKind::Key:
            break;
        }
    }
}

CustomerContact RecordView::contact() const
{
    CustomerContact c;
    for (const CustomerContact::FieldInfo& f : CustomerContact::fields()) {
        if (auto* e = m_window.findChild<QLineEdit*>(QString::fromLatin1(f.control)))
            c.*(f.member) = e->text();
    }
    return c;
}

void RecordView::showContact(const CustomerContact& c)
{
    for (const CustomerContact::FieldInfo& f : CustomerContact::fields()) {
        if (auto* e = m_window.findChild<QLineEdit*>(QString::fromLatin1(f.control)))
            e->setText(c.*(f.member));
    }
}

RecordView::Part RecordView::partOf(const TicketColumn& col) const
{
    // The tests run in a fixed order and the first match wins: key kind, then contact control
    // name, then tax-setting column name, then page.
    if (col.kind == ColumnKind::Key)
        return Part::Id;
    for (const CustomerContact::FieldInfo& f : CustomerContact::fields()) {
        if (qstrcmp(f.control, col.control) == 0)
            return Part::Contact;
    }
    for (const char* name : kTaxSettingColumns) {
        if (qstrcmp(name, col.column) == 0)
            return Part::TaxSettings;
    }
    const auto* pages = m_window.findChild<PagePanel*>(QStringLiteral("PagePanel1"));
    int page = -1;
    // Walks up from the control through its parents until the page panel gives an index for one of
    // them. A missing control or panel leaves page at -1.
    for (QWidget* w = control(col); w && pages && page < 0; w = w->parentWidget())
        page = pages->indexOf(w);
    // Example: a control on page 5 gives JobOrder, while one on page 3, or with no page found,
    // gives Lines.
    return page == kGeneralPage || page == kShippingPage ? Part::JobOrder : Part::Lines;
}

void RecordView::clear(Parts parts)
{
    // Emptying the inputs of the tax one by one would recompute tax and grand total
    // from the fields half emptied: the recompute waits until the clear is done.
    const int nochange = m_window.nochange();
    // The earlier value is kept and put back rather than reset to 0, so a clear run while nochange
    // is already 1 still leaves it at 1 afterwards.
    m_window.setNochange(1);
    for (const TicketColumn& col : TicketColumns::all()) {
        if (!parts.testFlag(partOf(col)))
            continue;
        QWidget* c = control(col);
        if (!c)
            continue;
        switch (col.kind) {
        case ColumnKind::Text:
        // The ID label is emptied like any text field.
        case ColumnKind::Key:
            setTextOf(c, QString());
            break;
        case ColumnKind::Popup:
            if (auto* p = qobject_cast<QComboBox*>(c))
                p->setCurrentIndex(0);
            break;
        case ColumnKind::Boolean:
            if (auto* b = qobject_cast<QCheckBox*>(c))
                b->setChecked(false);
            break;
        case ColumnKind::Grid:
            if (const GridDef* def = gridOfControl(col.control); def && qobject_cast<ListBox*>(c))
                fillGrid(static_cast<ListBox*>(c), GridCells(def->kind));
            break;
        }
    }
    m_window.setNochange(nochange);
}

RecordView::Snapshot RecordView::snapshot() const
{
    Snapshot s;
    for (const TicketColumn& col : TicketColumns::all()) {
        QWidget* c = control(col);
        if (!c)
            continue;
        switch (col.kind) {
        case ColumnKind::Text:
            // A phone or fax field holding only the "(" its mask puts in counts as empty.
            if (auto* m = qobject_cast<MaskedEdit*>(c); m && m->text().size() <= 1)
                s << QString();
            else
                s << textOf(c);
            break;
        case ColumnKind::Popup:
            if (auto* p = qobject_cast<QComboBox*>(c))
                s << QString::number(p->currentIndex());
            break;
        case ColumnKind::Boolean:
            if (auto* b = qobject_cast<QCheckBox*>(c))
                s << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ColumnKind::Grid:
            // Each list row adds one string with its cells joined by tabs, and unlike gridCells
            // there is no limit on rows.
            if (auto* g = qobject_cast<ListBox*>(c)) {
                for (int r = 0; r < g->listCount(); ++r)
                    s << g->rowCells(r).join(QLatin1Char('\t'));
            }
            break;
        case ColumnKind::Key:
            break;
        }
    }
    return s;
}

// Both only forward to the main window.
bool RecordView::edited() const { return m_window.recordModified(); }

void RecordView::markClean() { m_window.markRecordClean(); }

QString RecordView::popupWord(const char* column) const
{
    const TicketColumn* col = TicketColumns::find(QString::fromLatin1(column));
    // An unknown column, a column that is not a pop-up, or a control that is not a combo box gives
    // the empty text.
    if (!col || col->kind != ColumnKind::Popup)
        return {};
    auto* p = qobject_cast<QComboBox*>(control(*col));
    return p ? p->currentText() : QString();
}

} // namespace wc
