/*
 * A single-selection table widget whose model either keeps its own rows or reads rows on demand
 * from an attached ListRowSource. Each own row is stored as one tab-joined string plus a byte per
 * cell type. A TAB therefore never enters a cell: it becomes a blank when text is stored, typed or
 * pasted. The model sorts its own rows with a stable, case-insensitive comparison, or passes the
 * sort to the source, and remaps persistent indexes so the selection follows its row. The delegate
 * writes every keystroke straight into the model and moves between cells on Tab. The view keeps
 * its own m_listIndex and raises change() only for real selection changes, muting it with m_silent
 * during resets, layout changes and row removals; its read accessors first run any deferred
 * refresh.
 */
#include "platform/ListBox.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <numeric>

namespace wc {

// ---------------------------------------------------------------- model

ListBoxModel::ListBoxModel(QObject* parent) : QAbstractTableModel(parent) {}

// The contains check leaves the string untouched when there is nothing to replace.
QString ListBoxModel::withoutTabs(QString text)
{
    if (text.contains(QLatin1Char('\t')))
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Only the newly appended part is scanned, so the tabs already placed between cells stay as
// separators: "a\t" plus "b\tc" gives "a\tb c".
void ListBoxModel::appendClean(QString& joined, QStringView text)
{
    const qsizetype at = joined.size();
    joined += text;
    for (qsizetype i = at; i < joined.size(); ++i) {
        if (joined.at(i) == QLatin1Char('\t'))
            joined[i] = QLatin1Char(' ');
    }
}

// Walks the tabs from the start of the row. A column past the last tab gives an empty view, so a
// short row reads as blank cells: in "x\ty", column 1 is "y" and column 2 is empty. The view
// points into joined, which must outlive it.
QStringView ListBoxModel::cellOf(const QString& joined, int column)
{
    qsizetype start = 0;
    for (int i = 0; i < column; ++i) {
        const qsizetype tab = joined.indexOf(QLatin1Char('\t'), start);
        if (tab < 0)
            return {};
        start = tab + 1;
    }
    qsizetype end = joined.indexOf(QLatin1Char('\t'), start);
    if (end < 0)
        end = joined.size();
    return QStringView(joined).mid(start, end - start);
}

// The table is flat: a valid parent has no children.
int ListBoxModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_source ? m_source->rowCount() : int(m_rows.size());
}

int ListBoxModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.row(), index.column());
    return {};
}

// Any valid EditRole write reports success, whether or not setCell stored a change; dataChanged
// comes from setCell only when the text differs.
bool ListBoxModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return heading(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// A cell is editable when its type is TypeEditable or when it is the one cell editCell marked as
// temporarily editable.
Qt::ItemFlags ListBoxModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellType(index.row(), index.column()) == ListBox::TypeEditable
        || (index.row() == m_tempRow && index.column() == m_tempColumn))
        f |= Qt::ItemIsEditable;
    return f;
}

// Keeps at least one column. Row strings are left as they are, so cells beyond a reduced count
// stay stored and show again if the count grows.
void ListBoxModel::setColumns(int count)
{
    count = std::max(1, count);
    if (count == m_columns)
        return;
    if (count > m_columns) {
        beginInsertColumns({}, m_columns, count - 1);
        m_columns = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, m_columns - 1);
        m_columns = count;
        endRemoveColumns();
    }
}

// A heading may be set before its column exists; the list is padded with empty headings, and views
// are told only about existing columns.
void ListBoxModel::setHeading(int column, const QString& text)
{
    if (column < 0)
        return;
    while (m_headings.size() <= column)
        m_headings << QString();
    m_headings[column] = text;
    if (column < m_columns)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ListBoxModel::heading(int column) const
{
    return column >= 0 && column < m_headings.size() ? m_headings.at(column) : QString();
}

// For example, {"a", "b\tc"} becomes "a\tb c".
QString ListBoxModel::joinedRow(const QStringList& cells)
{
    QString joined;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            joined += QLatin1Char('\t');
        appendClean(joined, cells.at(i));
    }
    return joined;
}

// Appending while a source is attached first drops the source and empties the rows, so the new row
// is the only one. The row goes at the end whatever the sort column is.
void ListBoxModel::appendRow(const QStringList& cells)
{
    if (m_source)
        replaceJoinedRows({});
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(Row{joinedRow(cells), {}});
    endInsertRows();
}

// Ignored while a source is attached.
void ListBoxModel::removeOneRow(int row)
{
    if (m_source)
        return;
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ListBoxModel::replaceRows(const QList<QStringList>& rows)
{
    QList<QString> joined;
    joined.reserve(rows.size());
    for (const QStringList& cells : rows)
        joined.append(joinedRow(cells));
    replaceJoinedRows(std::move(joined));
}

// The reset clears the source, the temporary editable cell and every cell type. The rows are
// sorted by the remembered column inside the reset, so views see the sorted order without a layout
// change.
void ListBoxModel::replaceJoinedRows(QList<QString> rows)
{
    beginResetModel();
    m_source = nullptr;
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (QString& r : rows)
        m_rows.append(Row{std::move(r), {}});
    m_tempRow = m_tempColumn = -1;
    sortRows();
    endResetModel();
}

// The column has no upper bound here; cellOf gives an empty view for columns beyond the stored
// cells.
QStringView ListBoxModel::cellView(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return cellOf(m_rows.at(row).cells, column);
}

// With a source, the column is checked against the column count before the source is asked.
QString ListBoxModel::cell(int row, int column) const
{
    if (m_source) {
        if (row < 0 || row >= m_source->rowCount() || column < 0 || column >= m_columns)
            return QString();
        return m_source->cell(row, column);
    }
    return cellView(row, column).toString();
}

// Own rows are split on tabs and padded to the column count, so a row stored with more cells than
// columns returns all of them. A source row gives exactly the column count.
QStringList ListBoxModel::rowCells(int row) const
{
    if (m_source) {
        if (row < 0 || row >= m_source->rowCount())
            return {};
        QStringList cells;
        for (int c = 0; c < m_columns; ++c)
            cells << m_source->cell(row, c);
        return cells;
    }
    if (row < 0 || row >= m_rows.size())
        return {};
    QStringList cells = m_rows.at(row).cells.split(QLatin1Char('\t'));
    while (cells.size() < m_columns)
        cells << QString();
    return cells;
}

// Returns false without a change when a source is attached, an index is out of range, or the
// cleaned text equals what is stored; editorTextEdited uses this result to decide on
// cellTextChange. Writing past the stored cells pads with empty cells: column 3 of "a" gives
// "a\t\t\tx".
bool ListBoxModel::setCell(int row, int column, const QString& text)
{
    if (m_source)
        return false;
    if (row < 0 || row >= m_rows.size() || column < 0)
        return false;
    const QString clean = withoutTabs(text);
    if (cellView(row, column) == clean)
        return false;
    QStringList cells = m_rows.at(row).cells.split(QLatin1Char('\t'));
    while (cells.size() <= column)
        cells << QString();
    cells[column] = clean;
    m_rows[row].cells = cells.join(QLatin1Char('\t'));
    // A cell beyond the visible columns is stored without notifying views.
    if (column < m_columns) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

// Types exist only for own rows; unset columns and out-of-range rows read as TypeDefault.
int ListBoxModel::cellType(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return ListBox::TypeDefault;
    const QList<quint8>& types = m_rows.at(row).types;
    return column < types.size() ? int(types.at(column)) : int(ListBox::TypeDefault);
}

// Pads the row's types with TypeDefault up to the column. Types belong to the row, so they move
// with it when it is sorted and are lost when the rows are replaced.
void ListBoxModel::setCellType(int row, int column, int type)
{
    if (m_source)
        return;
    if (row < 0 || row >= m_rows.size() || column < 0)
        return;
    QList<quint8>& types = m_rows[row].types;
    while (types.size() <= column)
        types << quint8(ListBox::TypeDefault);
    types[column] = quint8(type);
}

// Only records the cell for flags() to read; -1, -1 clears it.
void ListBoxModel::setTemporaryEditable(int row, int column)
{
    m_tempRow = row;
    m_tempColumn = column;
}

// Records the column and order without reordering; the next replaceRows or setSource applies them.
void ListBoxModel::setSortColumn(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
}

// With descending order the strict comparison is reversed, so cells that compare equal stay
// unordered and stable_sort keeps their earlier order.
bool listBoxBefore(QStringView a, QStringView b, bool descending)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return descending ? c > 0 : c < 0;
}

namespace {
bool before(QStringView a, QStringView b, bool descending) { return listBoxBefore(a, b, descending); }
} // namespace

bool ListBoxModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_source && m_source->canFetchMore();
}

// The source reports how many rows it fetched before they count. rowCount() still gives the old
// count, which is the first new row, and acceptFetched makes them count between the begin and end
// calls. For example, with 100 rows and 50 fetched, rows 100 to 149 are inserted.
void ListBoxModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_source)
        return;
    const int n = m_source->fetchMore();
    if (n <= 0)
        return;
    const int at = m_source->rowCount();
    beginInsertRows({}, at, at + n - 1);
    m_source->acceptFetched();
    endInsertRows();
}

// Like fetchMore, but takes all remaining rows. Sorting, counting and selecting past the loaded
// rows call it first.
void ListBoxModel::fetchAllFromSource()
{
    if (!m_source || !m_source->canFetchMore())
        return;
    const int n = m_source->fetchAll();
    if (n <= 0)
        return;
    const int at = m_source->rowCount();
    beginInsertRows({}, at, at + n - 1);
    m_source->acceptFetched();
    endInsertRows();
}

// Attaching a source discards the own rows and the temporary editable cell. A remembered sort is
// passed to the source with no rows to follow, because the reset drops the persistent indexes
// anyway.
void ListBoxModel::setSource(ListRowSource* source)
{
    beginResetModel();
    m_source = source;
    m_rows.clear();
    m_tempRow = m_tempColumn = -1;
    if (m_source && m_sortColumn >= 0) {
        std::vector<int> none;
        m_source->sortRows(m_sortColumn, m_sortOrder == Qt::DescendingOrder, none);
    }
    endResetModel();
}

// The callback changes the source between the begin and end notifications, so views reload against
// the new state; the insert, remove and move methods below follow the same pattern.
void ListBoxModel::resetSource(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
}

void ListBoxModel::insertSourceRows(int first, int count, const std::function<void()>& change)
{
    // With a count of zero or less nothing is announced and the callback is not run.
    if (count <= 0)
        return;
    beginInsertRows({}, first, first + count - 1);
    change();
    endInsertRows();
}

void ListBoxModel::removeSourceRows(int first, int count, const std::function<void()>& change)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, first, first + count - 1);
    change();
    endRemoveRows();
}

void ListBoxModel::moveSourceRow(int from, int to, const std::function<void()>& change)
{
    // A move onto the same row still runs the callback and reports that row as changed.
    if (from == to) {
        change();
        sourceRowsChanged(from, from);
        return;
    }
    // The row before which it goes, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // Counted before the move, so moving row 2 to row 5 passes 6, and moving row 5 to row 2 passes
    // 2.
    change();
    endMoveRows();
    // The moved row is also reported as changed, since its contents may differ after the callback.
    const QModelIndex i = index(to, 0);
    emit dataChanged(i, index(to, m_columns - 1), {Qt::DisplayRole, Qt::EditRole});
}

void ListBoxModel::sourceRowsChanged(int first, int last)
{
    if (first > last)
        return;
    emit dataChanged(index(first, 0), index(last, m_columns - 1), {Qt::DisplayRole, Qt::EditRole});
}

// Reorders the own rows with no layout signals, so it is only called inside a model reset, where
// views reload anyway.
void ListBoxModel::sortRows()
{
    if (m_sortColumn < 0 || m_rows.size() < 2)
        return;
    const int col = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(m_rows.begin(), m_rows.end(), [col, descending](const Row& a, const Row& b) {
        return before(cellOf(a.cells, col), cellOf(b.cells, col), descending);
    });
}

// The column and order are remembered even when the column is negative, so later refills stay
// unsorted.
void ListBoxModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_source) {
        if (column < 0)
            return;
        // Every row is fetched first so that the whole list is ordered, not just the loaded part.
        fetchAllFromSource();
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Only the rows the views keep (the selection, the current row) are followed.
        const QModelIndexList from = persistentIndexList();
        std::vector<int> follow;
        follow.reserve(std::size_t(from.size()));
        for (const QModelIndex& i : from)
            follow.push_back(i.row());
        // The source is given the old rows of the persistent indexes and hands each back as its
        // new row, or as a negative value when that row no longer exists.
        m_source->sortRows(column, order == Qt::DescendingOrder, follow);
        QModelIndexList to;
        to.reserve(from.size());
        for (qsizetype k = 0; k < from.size(); ++k)
            to << (follow[std::size_t(k)] >= 0 ? index(follow[std::size_t(k)], from[k].column()) : QModelIndex());
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }
    // With fewer than two rows there is nothing to reorder, and no layout signals are sent.
    if (column < 0 || m_rows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sort a permutation so that the persistent indexes (the selection) follow.
    std::vector<int> perm(size_t(m_rows.size()));
    std::iota(perm.begin(), perm.end(), 0);
    const bool descending = order == Qt::DescendingOrder;
    // For example, rows "b", "a", "c" in ascending order give perm 1, 0, 2, so newRowOf maps old
    // row 0 to row 1, old row 1 to row 0 and old row 2 to row 2; a selection on "b" moves to row
    // 1.
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
        return before(cellOf(m_rows.at(x).cells, column), cellOf(m_rows.at(y).cells, column), descending);
    });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newRowOf(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) {
        sorted.append(std::move(m_rows[perm[i]]));
        newRowOf[size_t(perm[i])] = int(i);
    }
    m_rows = std::move(sorted);
    // The persistent indexes still carry their old row numbers here, which is what newRowOf is
    // indexed by.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to << index(newRowOf[size_t(i.row())], i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- delegate

namespace {
// A TAB never enters a cell: it becomes a blank, typed or pasted.
class TabGuard : public QValidator {
public:
    using QValidator::QValidator;
    // Changing the input inside validate changes the editor's text, so a pasted tab becomes a
    // blank; nothing is ever refused.
    State validate(QString& input, int&) const override
    {
        if (input.contains(QLatin1Char('\t')))
            input.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return Acceptable;
    }
};
} // namespace

// Edits cells with a line editor that writes each keystroke into the model, and paints the
// optional striped look.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    // A cell shows at most a line's worth of its text: laying out a value of megabytes
    // (an address book with one 30 MB line) at every paint froze the window for
    // minutes. The cell keeps its whole value; only what is drawn is cut, and the
    // style elides it at the cell's edge as before.
    static constexpr qsizetype kShownChars = 1000;

    // Only the text drawn is shortened; the value in the model stays whole.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > kShownChars)
            option->text.truncate(kShownChars);
    }

    // When striped, unselected rows get alternating backgrounds by row parity before the normal
    // paint, and a line is drawn on each cell's right edge to part the columns, since the grid is
    // off.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_list->striped()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (!(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, index.row() % 2 == 0 ? QColor(238, 243, 254) : QColor(255, 255, 255));
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(230, 230, 230));
        painter->drawLine(option.rect.right(), option.rect.top(), option.rect.right(), option.rect.bottom());
        painter->restore();
    }

    // The persistent index notices if the cell goes away while it is being edited. Each edit goes
    // straight to the list, so the model changes with every keystroke.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // A cell holds whatever was stored: no length limit cuts it while it is edited.
        editor->setMaxLength(std::numeric_limits<int>::max());
        editor->setValidator(new TabGuard(editor));
        const QPersistentModelIndex at(index);
        ListBox* list = m_list;
        QObject::connect(editor, &QLineEdit::textEdited, list, [list, at](const QString& text) {
            if (at.isValid())
                list->editorTextEdited(at, text);
        });
        return editor;
    }

    // setText would move the cursor to the end of the line while the user is typing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Each keystroke is already in the cell; only a change made by code is shown.
        if (line->text() != text)
            line->setText(text);
    }

    // Goes through the list rather than the model, so a final commit also raises cellTextChange
    // when it differs; usually the text already matches and nothing happens.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        m_list->editorTextEdited(index, static_cast<QLineEdit*>(editor)->text());
    }

    // Closing any editor removes the temporary editable mark, so a cell opened by editCell becomes
    // read-only again.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        m_list->listModel()->setTemporaryEditable(-1, -1);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    // Tab and Backtab are caught before the default filter sees them. moveEditor commits the text,
    // closes the editor and opens the next cell. Tab with Shift also counts as moving backwards.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                m_list->moveEditor(m_list->m_editIndex, back);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ListBox* m_list;
};

// ---------------------------------------------------------------- heading

// The heading row: a heading wider than its column ends in "…" instead of being cut
// off mid-word; the column keeps its width.
class ListBoxHeader : public QHeaderView {
public:
    // Sections are clickable, so pressing a heading sorts the rows and sends sectionPressed.
    explicit ListBoxHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }

    // Gives the same elided text that the header paints for that section rectangle.
    QString shownText(int section, const QRect& rect) const
    {
        QStyleOptionHeader opt;
        optionFor(opt, section, rect);
        return opt.text;
    }

protected:
    // Paints the section from the option built below. The brush origin is set to the section's
    // corner for the style's drawing and restored afterwards.
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader opt;
        optionFor(opt, section, rect);
        const QPointF origin = painter->brushOrigin();
        painter->setBrushOrigin(rect.topLeft());
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->setBrushOrigin(origin);
    }

private:
    // The sort indicator appears only on the sorted section. The position is taken from the visual
    // order, so the style draws the first and last sections as such. The label room is measured
    // after the rest of the option is complete, and the heading is elided to fit it.
    void optionFor(QStyleOptionHeader& opt, int section, const QRect& rect) const
    {
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = section;
        opt.textAlignment = defaultAlignment();
        opt.iconAlignment = Qt::AlignVCenter;
        if (isSortIndicatorShown() && sortIndicatorSection() == section)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                           : QStyleOptionHeader::SortUp;
        const int visual = visualIndex(section);
        if (count() == 1)
            opt.position = QStyleOptionHeader::OnlyOneSection;
        else if (visual == 0)
            opt.position = QStyleOptionHeader::Beginning;
        else if (visual == count() - 1)
            opt.position = QStyleOptionHeader::End;
        else
            opt.position = QStyleOptionHeader::Middle;
        const QString text = model() ? model()->headerData(section, orientation(), Qt::DisplayRole).toString()
                                     : QString();
        const QRect room = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
        opt.text = opt.fontMetrics.elidedText(text, Qt::ElideRight, room.width());
    }
};

// ---------------------------------------------------------------- view

ListBox::ListBox(QWidget* parent) : QTableView(parent), m_model(new ListBoxModel(this))
{
    // Refills, sorts and rows taken away move rows under the selection; they never raise
    // change(). Connected before the view takes the model, so each runs before the
    // view's own handling of the same signal: removing the selected row makes the view
    // select its neighbour, which must not read as the user's choice.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_silent = true; });
    // A reset drops the selection, so the index is cleared rather than read back.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_silent = false;
        m_listIndex = -1;
    });
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { m_silent = true; });
    // After a sort the selection has followed its row; m_listIndex is read back from it without
    // raising change().
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
        m_silent = false;
        syncIndexSilently();
    });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { m_silent = true; });
    // The view may have moved the selection to a neighbour; that row is taken over silently.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_silent = false;
        syncIndexSilently();
    });
    // The custom header is set before the model, so it attaches to the model along with the view.
    setHorizontalHeader(new ListBoxHeader(this));
    setModel(m_model);
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are opened only through editCell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves focus out of the list; inside an editor the delegate handles Tab.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(8);
    // The heading row starts hidden; setHasHeading shows it.
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // No section is sorted to begin with.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row height follows the font; changeEvent repeats this when the font changes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // Every selection change reaches onSelectionChanged, which drops the silent ones.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListBox::onSelectionChanged);
    // A refresh put off runs before a click on a heading sorts the rows.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this] { runDeferredRefresh(); });
}

int ListBox::columnCount() const { return m_model->columnCount(); }

// Resize modes and widths are set per section, so they are applied again after columns are added
// or removed.
void ListBox::setColumnCount(int count)
{
    m_model->setColumns(count);
    applyResizeModes();
    applyColumnWidths();
}

void ListBox::setColumnWidths(const QString& widths)
{
    m_columnWidths = widths;
    applyColumnWidths();
}

// The widths are a comma list for every column but the last. An entry that is not an integer, or
// is negative, is skipped, and extra entries are ignored. For example, "80, x, 120" with four
// columns sets column 0 to 80 and column 2 to 120, leaves column 1 alone, and lowers the default
// because three entries cover the three non-last columns.
void ListBox::applyColumnWidths()
{
    const QStringList parts = m_columnWidths.split(QLatin1Char(','));
    // The last column stretches over the room that is left. A stretched column never
    // gets narrower than the default width, so with every other width given the
    // default is made small enough for the rest to fit.
    if (!m_columnWidths.trimmed().isEmpty() && parts.size() >= columnCount() - 1)
        horizontalHeader()->setDefaultSectionSize(horizontalHeader()->minimumSectionSize());
    for (int i = 0; i < parts.size() && i < columnCount() - 1; ++i) {
        bool ok = false;
        const int w = parts.at(i).trimmed().toInt(&ok);
        if (ok && w >= 0)
            setColumnWidth(i, w);
    }
}

// Builds the section's rectangle in viewport coordinates to get the text the header would draw
// there.
QString ListBox::shownHeading(int column) const
{
    auto* header = static_cast<ListBoxHeader*>(horizontalHeader());
    const QRect rect(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
    return header->shownText(column, rect);
}

bool ListBox::hasHeading() const { return !horizontalHeader()->isHidden(); }

void ListBox::setHasHeading(bool on) { horizontalHeader()->setVisible(on); }

QString ListBox::heading(int column) const { return m_model->heading(column); }

void ListBox::setHeading(int column, const QString& text) { m_model->setHeading(column, text); }

// Only the columns given are set; the other columns keep their headings.
void ListBox::setHeadings(const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        m_model->setHeading(i, texts.at(i));
}

void ListBox::setColumnsResizable(bool on)
{
    m_columnsResizable = on;
    applyResizeModes();
}

// With resizing off, the last column is given Stretch mode explicitly; with it on, the last column
// still stretches through stretchLastSection.
void ListBox::applyResizeModes()
{
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(m_columnsResizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    // The last column takes the room that is left.
    header->setStretchLastSection(true);
    if (!m_columnsResizable && columnCount() > 0)
        header->setSectionResizeMode(columnCount() - 1, QHeaderView::Stretch);
}

// Any pending refresh runs first and a source is read to its end, so the count covers every row.
int ListBox::listCount() const
{
    runDeferredRefresh();
    m_model->fetchAllFromSource();
    return m_model->rowCount();
}

int ListBox::listIndex() const
{
    runDeferredRefresh();
    return m_listIndex;
}

// Only the latest refresh is kept, and one zero-delay timer is posted however many calls arrive
// before it fires; any reader runs the refresh earlier. Three calls in one event give one timer,
// and only the third refresh runs.
void ListBox::deferRefresh(std::function<void()> refresh)
{
    m_deferred = std::move(refresh);
    if (m_deferredPosted)
        return;
    m_deferredPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_deferredPosted = false;
        runDeferredRefresh();
    });
}

// Const so that readers can call it. The function is moved out and cleared before it runs, so a
// refresh that reads the list or defers another does not run itself again.
void ListBox::runDeferredRefresh() const
{
    auto* self = const_cast<ListBox*>(this);
    if (!self->m_deferred)
        return;
    const std::function<void()> refresh = std::move(self->m_deferred);
    self->m_deferred = nullptr;
    refresh();
}

// An out-of-range row clears the selection. Either way m_listIndex is set directly and change() is
// not raised.
void ListBox::selectSilently(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return deselectSilently();
    selectRowSilently(row);
    m_listIndex = row;
}

void ListBox::deselectSilently()
{
    selectRowSilently(-1);
    m_listIndex = -1;
}

void ListBox::addRow(const QStringList& cells) { m_model->appendRow(cells); }

void ListBox::removeRow(int row) { m_model->removeOneRow(row); }

void ListBox::setRows(const QList<QStringList>& rows) { m_model->replaceRows(rows); }

void ListBox::deleteAllRows() { m_model->replaceRows({}); }

QString ListBox::cell(int row, int column) const
{
    runDeferredRefresh();
    return m_model->cell(row, column);
}

void ListBox::setCell(int row, int column, const QString& text) { m_model->setCell(row, column, text); }

QStringList ListBox::rowCells(int row) const
{
    runDeferredRefresh();
    return m_model->rowCells(row);
}

// The previous m_silent is restored rather than cleared, so this also works inside a silenced
// model signal. The current index moves with the selection, so keyboard navigation starts from the
// chosen row.
void ListBox::selectRowSilently(int row)
{
    const bool was = m_silent;
    m_silent = true;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_silent = was;
}

// Rows are fetched from a source only when the row lies past those already loaded.
void ListBox::setListIndex(int row)
{
    runDeferredRefresh();
    if (row >= m_model->rowCount())
        m_model->fetchAllFromSource();
    // The rows there are now: a list still reading on is not waited for.
    if (row < 0 || row >= m_model->rowCount()) {
        // Nothing changes, and change() is not raised, when there was no selection to clear.
        if (m_listIndex < 0)
            return;
        selectRowSilently(-1);
        m_previousIndex = m_listIndex;
        m_listIndex = -1;
        emit change();
        return;
    }
    // change() is raised even when the row is already the selected one.
    selectRowSilently(row);
    m_previousIndex = m_listIndex;
    m_listIndex = row;
    scrollTo(m_model->index(row, 0));
    emit change();
}

void ListBox::syncIndexSilently()
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    m_listIndex = rows.isEmpty() ? -1 : rows.first().row();
}

// Only changes made by the user or by the view on its own get through. A change back to the same
// row is dropped.
void ListBox::onSelectionChanged()
{
    if (m_silent)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    if (row == m_listIndex)
        return;
    // listCount() may read a source to its end.
    if (row < 0 && m_requiresSelection && m_listIndex >= 0 && m_listIndex < listCount()) {
        // The user cannot take the selection away.
        selectRowSilently(m_listIndex);
        return;
    }
    m_previousIndex = m_listIndex;
    m_listIndex = row;
    emit change();
}

// When a selection is required and one exists, these commands become NoUpdate so the row stays
// selected: clearing by a click on empty space, deselecting, and toggling the selected row.
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    QItemSelectionModel::SelectionFlags cmd = QTableView::selectionCommand(index, event);
    if (m_requiresSelection && m_listIndex >= 0) {
        if (!index.isValid() && (cmd & (QItemSelectionModel::Clear | QItemSelectionModel::Deselect)))
            return QItemSelectionModel::NoUpdate;
        if ((cmd & QItemSelectionModel::Deselect)
            || ((cmd & QItemSelectionModel::Toggle) && selectionModel()->isRowSelected(index.row(), {})))
            return QItemSelectionModel::NoUpdate;
    }
    return cmd;
}

void ListBox::setSortable(bool on)
{
    // setSortingEnabled(true) sorts at once by the indicator's section, so the indicator is moved
    // to the remembered column first.
    if (on && !isSortingEnabled()) {
        const int col = m_model->sortColumn();
        horizontalHeader()->setSortIndicator(col, m_model->sortOrder());
    }
    setSortingEnabled(on);
    horizontalHeader()->setSortIndicatorShown(on);
}

int ListBox::sortColumn() const { return m_model->sortColumn(); }

// With sorting enabled, moving the indicator makes the view call the model's sort; the model's
// column is then written again in either case.
void ListBox::setSortColumn(int column, Qt::SortOrder order)
{
    runDeferredRefresh();
    if (isSortingEnabled())
        horizontalHeader()->setSortIndicator(column, order); // the view sorts
    else
        m_model->sort(column, order);
    m_model->setSortColumn(column, order);
}

// Applies the remembered sort again, for example after addRow has put rows at the end.
void ListBox::sort()
{
    if (m_model->sortColumn() >= 0)
        m_model->sort(m_model->sortColumn(), m_model->sortOrder());
}

ListBox::CellType ListBox::cellType(int row, int column) const
{
    return CellType(m_model->cellType(row, column));
}

void ListBox::setCellType(int row, int column, CellType type) { m_model->setCellType(row, column, type); }

// Nothing happens for a cell out of range; listCount() may read a source to its end. The row is
// selected first, which raises change() if it moves. The cell is then marked temporarily editable
// so flags() allow edit(), the current index moves silently, and the cell is remembered for Tab
// moves.
void ListBox::editCell(int row, int column)
{
    if (row < 0 || row >= listCount() || column < 0 || column >= columnCount())
        return;
    if (row != m_listIndex)
        setListIndex(row);
    const QModelIndex at = m_model->index(row, column);
    m_model->setTemporaryEditable(row, column);
    const bool was = m_silent;
    m_silent = true;
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    m_silent = was;
    scrollTo(at);
    m_editIndex = at;
    edit(at);
}

bool ListBox::isEditing() const { return state() == QAbstractItemView::EditingState; }

QWidget* ListBox::cellEditor() const
{
    if (!isEditing() || !m_editIndex.isValid())
        return nullptr;
    return indexWidget(m_editIndex);
}

// cellTextChange is raised only when the stored text really changed; while a source is attached
// setCell refuses and nothing is raised.
void ListBox::editorTextEdited(const QModelIndex& index, const QString& text)
{
    if (!index.isValid())
        return;
    if (m_model->setCell(index.row(), index.column(), text))
        emit cellTextChange(index.row(), index.column());
}

// Forward wraps from the last column to column 0 of the next row, and backward wraps the other
// way. With three columns, moving forward from row 2, column 2 goes to row 3, column 0 if that row
// exists. At the very first or last cell the position stays the same, and the editor closes after
// committing.
void ListBox::moveEditor(const QModelIndex& from, bool backwards)
{
    if (!from.isValid())
        return;
    int row = from.row();
    int col = from.column();
    if (backwards) {
        if (col > 0) {
            --col;
        } else if (row > 0) {
            --row;
            col = columnCount() - 1;
        }
    } else {
        if (col + 1 < columnCount()) {
            ++col;
        } else if (row + 1 < listCount()) {
            ++row;
            col = 0;
        }
    }
    if (QWidget* editor = cellEditor()) {
        emit itemDelegate()->commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (row == from.row() && col == from.column())
        return; // first or last cell: the editor closes there
    editCell(row, col);
}

// The cell under the press is found before the default handling and the signal is sent after it,
// so the selection and change() come first; cellClick carries the offset within the cell.
void ListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex at = indexAt(pos);
    QTableView::mousePressEvent(event);
    if (at.isValid() && event->button() == Qt::LeftButton) {
        const QRect r = visualRect(at);
        emit cellClick(at.row(), at.column(), pos.x() - r.x(), pos.y() - r.y());
    }
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClick();
}

// Focus that comes back with window activation or from a popup is not reported.
void ListBox::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit gotFocus();
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

void ListBox::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// Stripes are drawn by the delegate, so the viewport is repainted to show the change.
void ListBox::setStriped(bool on)
{
    m_striped = on;
    viewport()->update();
}

} // namespace wc
