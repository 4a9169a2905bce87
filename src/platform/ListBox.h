#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <vector>

namespace wc {

class ListBox;

// Rows that live outside the list box: a large table whose cells are read when the
// view needs them. The list box reads through it and never copies it; whoever changes
// the rows tells the list box through ListBoxModel's source methods. The source gives
// its rows in the list's order: sorted by the list's sort column when it has one.
class ListRowSource {
public:
    virtual ~ListRowSource() = default;
    virtual int rowCount() const = 0;
    virtual QString cell(int row, int column) const = 0;
    // Orders the rows by a column's text as the list box compares it (listBoxBefore),
    // equal texts in the order they have unsorted. `follow` holds rows whose places
    // the list keeps (the selection): each becomes its new row, -1 when gone. A source
    // that cannot order its rows yet keeps them and orders them once it can.
    virtual void sortRows(int column, bool descending, std::vector<int>& follow) = 0;
    // Reading ahead while the user scrolls: fetchMore() reads the next rows into a
    // waiting area and gives their number; acceptFetched() adds them at the end.
    virtual bool canFetchMore() const { return false; }
    virtual int fetchMore() { return 0; }
    virtual void acceptFetched() {}
    // Like fetchMore(), for every row not read yet, when that is quick; else 0, and the
    // rows come later.
    virtual int fetchAll() { return 0; }
};

// The order the list box sorts by: case-insensitive, stable.
bool listBoxBefore(QStringView a, QStringView b, bool descending);

// The rows of a ListBox: plain text cells, each row held as one string with its cells
// joined by TAB, so a bulk fill is a single model reset and costs one allocation a
// row. Cells never hold a TAB (the grid text form uses TAB as its separator too):
// every way in turns a TAB into a blank.
class ListBoxModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListBoxModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows from a source instead of the model's own (nullptr: back to its own, empty).
    // The rows are sorted by the sort column, as a fill sorts them.
    void setSource(ListRowSource* source);
    ListRowSource* source() const { return m_source; }
    // The source's rows all changed: `change` runs inside one model reset (the source
    // gives them in the list's order).
    void resetSource(const std::function<void()>& change);
    // `change` inserts `count` rows at `first` (or removes them) in the source.
    void insertSourceRows(int first, int count, const std::function<void()>& change);
    void removeSourceRows(int first, int count, const std::function<void()>& change);
    // `change` moves the source's row `from` so that it becomes row `to`.
    void moveSourceRow(int from, int to, const std::function<void()>& change);
    // The cells of these rows changed in the source.
    void sourceRowsChanged(int first, int last);
    // Reads every row the source has not read yet, when it can do so quickly.
    void fetchAllFromSource();

    void setColumns(int count);
    void setHeading(int column, const QString& text);
    QString heading(int column) const;

    void appendRow(const QStringList& cells);
    void removeOneRow(int row);
    void replaceRows(const QList<QStringList>& rows);
    // Rows already joined by TAB, their cells free of TABs.
    void replaceJoinedRows(QList<QString> rows);
    QString cell(int row, int column) const;
    QStringView cellView(int row, int column) const;
    QStringList rowCells(int row) const;
    // Returns true when the text changed.
    bool setCell(int row, int column, const QString& text);
    int cellType(int row, int column) const;
    void setCellType(int row, int column, int type);
    // One cell that can be edited whatever its type, until the editor closes.
    void setTemporaryEditable(int row, int column);

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSortColumn(int column, Qt::SortOrder order);

    static QString withoutTabs(QString text);
    // Appends `text` to a joined row with every TAB made a blank.
    static void appendClean(QString& joined, QStringView text);
    // A row's cells joined by TAB, each TAB inside a cell made a blank: what
    // replaceJoinedRows() takes (safe on any thread, e.g. to prepare a large fill).
    static QString joinedRow(const QStringList& cells);

private:
    struct Row {
        QString cells;       // joined by TAB
        QList<quint8> types; // empty: every cell has the default type
    };
    static QStringView cellOf(const QString& joined, int column);
    // Orders m_rows by the sort column, without telling the views.
    void sortRows();

    QList<Row> m_rows;
    ListRowSource* m_source = nullptr;
    int m_columns = 1;
    QStringList m_headings;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_tempRow = -1;
    int m_tempColumn = -1;
};

// Our list box: a table view over ListBoxModel with the row/cell API the windows use.
//
// Selection: single row; listIndex() is the selected row, -1 for none. change() is
// raised when the user changes the selection and whenever code calls setListIndex()
// with a row (also the row already selected, so the row's record is read again);
// clearing an empty selection raises nothing. Filling or emptying the list
// (setRows, deleteAllRows) leaves no row selected and raises no change(); addRow
// keeps the selection.
//
// Editing: a cell whose type is Editable can be edited with editCell(); each edit the
// user makes is written to the cell at once and raises cellTextChange(row, column).
// The Tab key moves the editor to the next cell (Shift+Tab: previous) and a TAB that
// is typed or pasted becomes a blank. setCell() from code raises no cellTextChange().
class ListBox : public QTableView {
    Q_OBJECT
public:
    enum CellType { TypeDefault = 0, TypeNormal = 1, TypeCheckBox = 2, TypeEditable = 3 };

    explicit ListBox(QWidget* parent = nullptr);

    // Columns and heading.
    int columnCount() const;
    void setColumnCount(int count);
    // Widths as a comma-separated text of pixel counts ("79, 120, 120,120"); columns
    // without a width keep theirs, and the last column takes the room that is left.
    void setColumnWidths(const QString& widths);
    QString columnWidths() const { return m_columnWidths; }
    bool hasHeading() const;
    void setHasHeading(bool on);
    QString heading(int column) const;
    void setHeading(int column, const QString& text);
    void setHeadings(const QStringList& texts);
    // The heading as painted: cut to its column's width with "…" at the end.
    QString shownHeading(int column) const;
    void setColumnsResizable(bool on);

    // Rows.
    int listCount() const;
    void addRow(const QStringList& cells);
    void addRow(const QString& firstCell) { addRow(QStringList{firstCell}); }
    void removeRow(int row);
    // Replaces every row in one step (sorted when the list has a sort column).
    void setRows(const QList<QStringList>& rows);
    // The same from any table that has rowCount() and cellView(row, column) (a
    // QStringView), read for the list's columns without copying each cell.
    template <class Rows>
    void setRowsFrom(const Rows& rows);
    void deleteAllRows();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QStringList rowCells(int row) const;

    // Selection.
    int listIndex() const;
    void setListIndex(int row);
    // While change() runs: the row that was selected before it (-1 for none).
    int previousListIndex() const { return m_previousIndex; }
    bool requiresSelection() const { return m_requiresSelection; }
    void setRequiresSelection(bool on) { m_requiresSelection = on; }

    // Sorting: clicking a heading sorts by that column when sorting is allowed.
    void setSortable(bool on);
    int sortColumn() const;
    void setSortColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // Sorts the rows again by the sort column (nothing without one).
    void sort();

    // Cell types and editing.
    CellType cellType(int row, int column) const;
    void setCellType(int row, int column, CellType type);
    void editCell(int row, int column);
    bool isEditing() const;
    // The open editor, nullptr when none.
    QWidget* cellEditor() const;

    // Rows tinted RGB(238,243,254) and white by turns, each cell with a light
    // divider at its right edge.
    void setStriped(bool on);
    bool striped() const { return m_striped; }

    ListBoxModel* listModel() const { return m_model; }
    // Rows from a source (see ListRowSource); nullptr: the list's own rows again.
    void setRowSource(ListRowSource* source) { m_model->setSource(source); }

    // A refresh put off until the events waiting now are handled, so keys typed ahead
    // cost one refresh, not one each. Anything that reads the list (count, cells,
    // selection) runs it first, so callers see the list as if it had run at once.
    void deferRefresh(std::function<void()> refresh);
    // Runs a refresh put off, if any.
    void runDeferredRefresh() const;
    // Forgets a refresh put off (a refresh is running now).
    void dropDeferredRefresh() { m_deferred = nullptr; }
    // Leaves no row selected without raising change(), as a fill does.
    void deselectSilently();
    // Selects a row without raising change(): the row selected before the rows were
    // ordered anew, as a sort keeps it.
    void selectSilently(int row);

signals:
    void change();
    void doubleClick();
    void cellClick(int row, int column, int x, int y);
    void cellTextChange(int row, int column);
    void gotFocus();
    void lostFocus();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ListBoxDelegate;
    void onSelectionChanged();
    void syncIndexSilently();
    void selectRowSilently(int row);
    void applyColumnWidths();
    void applyResizeModes();
    // Called by the editor: the user changed the text of a cell.
    void editorTextEdited(const QModelIndex& index, const QString& text);
    // Tab in the editor: moves to the next (or previous) cell and edits it.
    void moveEditor(const QModelIndex& from, bool backwards);

    ListBoxModel* m_model;
    int m_listIndex = -1;
    int m_previousIndex = -1;
    bool m_requiresSelection = false;
    bool m_silent = false;
    bool m_striped = false;
    bool m_columnsResizable = false;
    QString m_columnWidths;
    QPersistentModelIndex m_editIndex;
    std::function<void()> m_deferred;
    bool m_deferredPosted = false;
};

template <class Rows>
void ListBox::setRowsFrom(const Rows& rows)
{
    const int count = rows.rowCount();
    const int columns = columnCount();
    QList<QString> joined;
    joined.reserve(count);
    for (int r = 0; r < count; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line += QLatin1Char('\t');
            ListBoxModel::appendClean(line, QStringView(rows.cellView(r, c)));
        }
        joined.append(std::move(line));
    }
    m_model->replaceJoinedRows(std::move(joined));
}

} // namespace wc
