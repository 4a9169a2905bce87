/*
 * Exercises the ListBox widget through a fixture that builds a shown, 400 by 300, three-column
 * list for each test. Each test drives the list from code (setRows, setListIndex, setCell,
 * editCell) or through simulated mouse and key input on its viewport, header and cell editor. Many
 * tests pin down when change fires: for selections made by setListIndex or by the user, but not
 * for refills, removals, appends or sorting. Others cover column widths and elided headings, TAB
 * characters turned into blanks on each path into a cell, the editor writing every keystroke back,
 * striped painting, filling from any table type, and very large fills and cells.
 */
#include "platform/ListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using wc::ListBox;

namespace {

// Each test gets its own fixture instance, so every test starts from a new, empty three-column
// list.
class ListBoxTest : public ::testing::Test {
protected:
    // Showing the list and then processing events lets the widget lay itself out, so visualRect
    // gives real geometry before any simulated click.
    void SetUp() override
    {
        list = std::make_unique<ListBox>();
        list->resize(400, 300);
        list->setColumnCount(3);
        list->show();
        QApplication::processEvents();
    }

    // The first column is zero-padded to five digits (7 becomes "00007"), so sorting it as text
    // matches numeric order, which the descending sort in the hundred-thousand-row test relies on.
    void fill(int rows)
    {
        QList<QStringList> all;
        for (int i = 0; i < rows; ++i)
            all << QStringList{QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("b%1").arg(i),
                               QStringLiteral("c%1").arg(i)};
        list->setRows(all);
    }

    // Returns the centre of the cell's rectangle in viewport coordinates, which is what mouse
    // events sent to the viewport expect.
    QPoint cellCentre(int row, int column)
    {
        return list->visualRect(list->model()->index(row, column)).center();
    }

    void click(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, cellCentre(row, column));
    }

    // Owned here, so each list is destroyed when its test ends.
    std::unique_ptr<ListBox> list;
};

TEST_F(ListBoxTest, RowsAndCells)
{
    // A single string fills only column 0 of the new row.
    list->addRow(QStringList{"a", "b", "c"});
    list->addRow(QStringLiteral("first only"));
    EXPECT_EQ(list->listCount(), 2);
    EXPECT_EQ(list->cell(0, 2), "c");
    EXPECT_EQ(list->cell(1, 0), "first only");
    EXPECT_EQ(list->cell(1, 2), "");       // a cell never written reads empty
    // Reads past the last row or before the first column give an empty string rather than failing.
    EXPECT_EQ(list->cell(5, 0), "");       // outside the rows
    EXPECT_EQ(list->cell(0, -1), "");
    list->setCell(1, 2, QStringLiteral("z"));
    EXPECT_EQ(list->cell(1, 2), "z");
    // rowCells returns one entry per column, including cells that were never written.
    EXPECT_EQ(list->rowCells(1), (QStringList{"first only", "", "z"}));
    list->removeRow(0);
    EXPECT_EQ(list->listCount(), 1);
    EXPECT_EQ(list->cell(0, 0), "first only");
    list->deleteAllRows();
    EXPECT_EQ(list->listCount(), 0);
}

TEST_F(ListBoxTest, ColumnsWidthsAndHeadings)
{
    list->setColumnCount(8);
    // Seven widths for eight columns, with irregular spaces after the commas, which the parser has
    // to accept.
    list->setColumnWidths(QStringLiteral("79, 120, 120,120,80,80,80"));
    EXPECT_EQ(list->columnCount(), 8);
    const int expected[] = {79, 120, 120, 120, 80, 80, 80};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list->columnWidth(i), expected[i]) << "column " << i;
    // The last column takes what is left of the width.
    EXPECT_GT(list->columnWidth(7), 0);

    EXPECT_FALSE(list->hasHeading());
    list->setHasHeading(true);
    EXPECT_TRUE(list->hasHeading());
    // Only three headings are given here, and setHeading then sets column 7 by itself.
    list->setHeadings({"ID", "First", "Last"});
    list->setHeading(7, QStringLiteral("Description"));
    EXPECT_EQ(list->heading(0), "ID");
    EXPECT_EQ(list->heading(7), "Description");
    // The heading text is also exposed through the model's horizontal header data.
    EXPECT_EQ(list->model()->headerData(2, Qt::Horizontal).toString(), "Last");
}

TEST_F(ListBoxTest, HeadingsTooWideForTheirColumnEndInAnEllipsis)
{
    list->setColumnCount(8);
    list->setColumnWidths(QStringLiteral("79, 120, 120,120,80,80,40"));
    list->setHasHeading(true);
    list->setHeadings({"ID", "First", "Last", "Company", "Received", "Due Date", "Shipped Date",
                       "Unit Price / $ per hour"});
    // A fixed 12-pixel font keeps the fitting of headings from depending on the platform's default
    // font size.
    QFont f = list->font();
    f.setPixelSize(12);
    list->setFont(f);
    list->resize(700, 200);
    list->show();
    QApplication::processEvents();
    EXPECT_EQ(list->shownHeading(0), "ID");
    EXPECT_EQ(list->shownHeading(3), "Company");
    // Column 6 is only 40 pixels wide. Column 7 gets what is left of 700 pixels after
    // 79+120+120+120+80+80+40 = 639, so at most about 61 pixels, too narrow for its heading.
    for (const int column : {6, 7}) {
        const QString shown = list->shownHeading(column);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // chopped(1) drops the ellipsis, so the visible part must be a prefix of the full heading.
        EXPECT_TRUE(list->heading(column).startsWith(shown.chopped(1))) << shown.toStdString();
    }
    EXPECT_EQ(list->columnWidth(6), 40); // the column keeps its width
    // Sorting by a click on a heading still works with the heading row of our own.
    list->setSortable(true);
    EXPECT_TRUE(list->horizontalHeader()->sectionsClickable());
}

TEST_F(ListBoxTest, CodeSelectingRaisesChangeEachTime)
{
    fill(5);
    QSignalSpy change(list.get(), &ListBox::change);
    EXPECT_EQ(list->listIndex(), -1);
    list->setListIndex(3);
    EXPECT_EQ(list->listIndex(), 3);
    EXPECT_EQ(change.count(), 1);
    // The row already selected: read again.
    list->setListIndex(3);
    EXPECT_EQ(change.count(), 2);
    list->setListIndex(-1);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(change.count(), 3);
    // Clearing an empty selection raises nothing.
    list->setListIndex(-1);
    EXPECT_EQ(change.count(), 3);
    // Clearing is checked in the selection model too, not only through listIndex.
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
}

TEST_F(ListBoxTest, RowPastTheEndSelectsNothing)
{
    fill(3);
    QSignalSpy change(list.get(), &ListBox::change);
    // With three rows, index 3 is one past the end: with nothing selected this changes nothing and
    // raises nothing.
    list->setListIndex(3);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(change.count(), 0);
    list->setListIndex(1);
    list->setListIndex(7); // deselects
    EXPECT_EQ(list->listIndex(), -1);
    // One change from selecting row 1, one more from index 7 clearing that selection.
    EXPECT_EQ(change.count(), 2);
    list->deleteAllRows();
    list->setListIndex(0); // on an empty list
    EXPECT_EQ(list->listIndex(), -1);
}

TEST_F(ListBoxTest, RefillingRaisesNoChangeAndClearsSelection)
{
    fill(10);
    list->setListIndex(4);
    QSignalSpy change(list.get(), &ListBox::change);
    // The refill drops the selected row 4 without raising change.
    fill(10);
    EXPECT_EQ(list->listIndex(), -1);
    list->setListIndex(2);
    // The spy is cleared so only what deleteAllRows raises is counted.
    change.clear();
    list->deleteAllRows();
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(list->listIndex(), -1);
    // Adding a row keeps the selection.
    fill(3);
    list->setListIndex(1);
    change.clear();
    // addRow appends at the end, so the selected row 1 keeps its index.
    list->addRow(QStringLiteral("more"));
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_EQ(change.count(), 0);
}

// Taking rows away from code raises no change(), also when the selected row goes
// (the view then selects its neighbour by itself, which is no choice of the user's).
TEST_F(ListBoxTest, RemovingRowsRaisesNoChange)
{
    // Both passes start from a fresh fill, and the spy is made after setListIndex so the
    // selection's own change is not counted.
    for (const bool requiresSelection : {false, true}) {
        SCOPED_TRACE(requiresSelection ? "requires a selection" : "no selection required");
        fill(5);
        list->setRequiresSelection(requiresSelection);
        list->setListIndex(2);
        QSignalSpy change(list.get(), &ListBox::change);
        list->removeRow(2); // the selected row
        list->removeRow(0); // another row
        EXPECT_EQ(change.count(), 0);
    }
}

TEST_F(ListBoxTest, UserClickSelectsAndRaisesChange)
{
    fill(5);
    QSignalSpy change(list.get(), &ListBox::change);
    click(2, 1);
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(change.count(), 1);
    // A click in another column of the selected row is still the same row, so no change.
    click(2, 0); // the same row again: no change
    EXPECT_EQ(change.count(), 1);
    // The Down arrow moves the selection from row 2 to 3 and counts as a user choice.
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->listIndex(), 3);
    EXPECT_EQ(change.count(), 2);
}

TEST_F(ListBoxTest, RequiresSelectionKeepsTheRow)
{
    fill(5);
    list->setRequiresSelection(true);
    click(1, 0);
    ASSERT_EQ(list->listIndex(), 1);
    QSignalSpy change(list.get(), &ListBox::change);
    // Ctrl-click and Ctrl-Space would normally toggle the selected row off; with a required
    // selection the row stays.
    click(1, 0, Qt::ControlModifier);
    EXPECT_EQ(list->listIndex(), 1);
    QTest::keyClick(list.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list->listIndex(), 1);
    // Below the last row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, list->viewport()->height() - 3));
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_FALSE(list->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(change.count(), 0);

    // Without it the user can clear the selection.
    list->setRequiresSelection(false);
    click(1, 0, Qt::ControlModifier);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(change.count(), 1);
}

TEST_F(ListBoxTest, DoubleClickAndCellClickSignals)
{
    fill(4);
    QSignalSpy dbl(list.get(), &ListBox::doubleClick);
    QSignalSpy cellClick(list.get(), &ListBox::cellClick);
    click(2, 1);
    ASSERT_EQ(cellClick.count(), 1);
    // cellClick carries the row as its first argument and the column as its second.
    EXPECT_EQ(cellClick.at(0).at(0).toInt(), 2);
    EXPECT_EQ(cellClick.at(0).at(1).toInt(), 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 0));
    EXPECT_EQ(dbl.count(), 1);
    // The double-click also selects the row it lands on.
    EXPECT_EQ(list->listIndex(), 3);
}

TEST_F(ListBoxTest, SortingByHeadingKeepsTheSelectedRowQuietly)
{
    list->setHasHeading(true);
    list->setSortable(true);
    EXPECT_EQ(list->sortColumn(), -1);
    // Rows of two cells in a three-column list; the third cell of each reads empty.
    list->setRows({{"00003", "c"}, {"00001", "a"}, {"00002", "b"}});
    // Without a sort column the rows keep the order they came in.
    EXPECT_EQ(list->cell(0, 0), "00003");
    list->setListIndex(0);
    QSignalSpy change(list.get(), &ListBox::change);
    QHeaderView* header = list->horizontalHeader();
    // Clicks five pixels into heading section 1, halfway down the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(list->sortColumn(), 1);
    EXPECT_EQ(list->cell(0, 1), "a");
    EXPECT_EQ(list->cell(2, 1), "c");
    // The selection followed its row ("00003" is now the last) without a change event.
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(list->cell(list->listIndex(), 0), "00003");
    EXPECT_EQ(change.count(), 0);
    // A refill comes in sorted order.
    list->setRows({{"9", "z"}, {"8", "y"}, {"7", "x"}});
    EXPECT_EQ(list->cell(0, 1), "x");
}

TEST_F(ListBoxTest, EditingWritesEachKeystrokeAndRaisesCellTextChange)
{
    fill(3);
    QSignalSpy textChange(list.get(), &ListBox::cellTextChange);
    list->setCellType(1, 2, ListBox::TypeEditable);
    EXPECT_EQ(list->cellType(1, 2), ListBox::TypeEditable);
    // Opening the editor also selects the cell's row.
    list->editCell(1, 2);
    ASSERT_TRUE(list->isEditing());
    EXPECT_EQ(list->listIndex(), 1);
    auto* editor = qobject_cast<QLineEdit*>(list->cellEditor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12"));
    // The cell holds the text while the user types.
    EXPECT_EQ(list->cell(1, 2), "12");
    // Each of the two keystrokes raises cellTextChange with row 1 and column 2.
    EXPECT_EQ(textChange.count(), 2);
    EXPECT_EQ(textChange.last().at(0).toInt(), 1);
    EXPECT_EQ(textChange.last().at(1).toInt(), 2);
    // Setting a cell from code raises nothing.
    list->setCell(0, 0, QStringLiteral("code"));
    EXPECT_EQ(textChange.count(), 2);
}

TEST_F(ListBoxTest, EditCellOpensEvenAnOrdinaryCell)
{
    fill(2);
    list->editCell(0, 1);
    EXPECT_TRUE(list->isEditing());
    EXPECT_EQ(list->cellType(0, 1), ListBox::TypeDefault);
}

TEST_F(ListBoxTest, EditingALongCellKeepsEveryCharacter)
{
    fill(2);
    const QString longText(40000, QLatin1Char('x'));
    list->setCell(0, 1, longText);
    list->editCell(0, 1);
    auto* editor = qobject_cast<QLineEdit*>(list->cellEditor());
    ASSERT_NE(editor, nullptr);
    // QLineEdit's default maxLength is 32767, so a 40000-character cell only survives if the
    // editor lifts that limit.
    EXPECT_EQ(editor->text().size(), longText.size());
    // end(false) moves the caret to the end without selecting, so the insert appends.
    editor->end(false);
    editor->insert(QStringLiteral("y"));
    EXPECT_EQ(list->cell(0, 1), longText + QLatin1Char('y'));
}

TEST_F(ListBoxTest, TabNeverEntersACell)
{
    fill(3);
    list->editCell(0, 0);
    auto* editor = qobject_cast<QLineEdit*>(list->cellEditor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // A TAB inserted through the editor arrives in both editor and cell as a blank.
    editor->insert(QStringLiteral("a\tb"));
    EXPECT_EQ(editor->text(), "a b");
    EXPECT_EQ(list->cell(0, 0), "a b");

    // A pasted text with two TABs turns into two blanks.
    QApplication::clipboard()->setText(QStringLiteral("x\ty\tz"));
    editor->selectAll();
    editor->paste();
    EXPECT_EQ(list->cell(0, 0), "x y z");

    // Code and bulk fills cannot put one in either.
    list->setCell(1, 1, QStringLiteral("p\tq"));
    EXPECT_EQ(list->cell(1, 1), "p q");
    // setRows and addRow replace TABs the same way as setCell.
    list->setRows({{"1\t2", "3"}});
    EXPECT_EQ(list->cell(0, 0), "1 2");
    list->addRow(QStringList{"\t"});
    EXPECT_EQ(list->cell(1, 0), " ");
}

TEST_F(ListBoxTest, TabKeyMovesBetweenCells)
{
    fill(3);
    list->editCell(0, 2);
    auto* editor = qobject_cast<QLineEdit*>(list->cellEditor());
    ASSERT_NE(editor, nullptr);
    // Tab from row 0, column 2, the last column, goes on to row 1, column 0.
    QTest::keyClick(editor, Qt::Key_Tab);
    // From the last column to the first cell of the next row, which becomes selected.
    ASSERT_TRUE(list->isEditing());
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(list->currentIndex().column(), 0);
    EXPECT_EQ(list->listIndex(), 1);
    editor = qobject_cast<QLineEdit*>(list->cellEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("q"));
    EXPECT_EQ(list->cell(1, 0), "q");
    // Backtab goes back from row 1, column 0 to the last column of row 0.
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(list->currentIndex().column(), 2);
    // No cell got a TAB on the way.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FALSE(list->cell(r, c).contains(QLatin1Char('\t')));
}

TEST_F(ListBoxTest, CodeChangeOfTheEditedCellShowsInTheEditor)
{
    fill(2);
    list->editCell(0, 1);
    auto* editor = qobject_cast<QLineEdit*>(list->cellEditor());
    ASSERT_NE(editor, nullptr);
    // Setting the cell from code while it is being edited updates the open editor.
    list->setCell(0, 1, QStringLiteral("59.97"));
    EXPECT_EQ(editor->text(), "59.97");
    // Closing the editor keeps the cell as it is.
    list->setFocus();
    // Moving the current index to another row closes the editor, whose text must not overwrite the
    // cell.
    list->setCurrentIndex(list->model()->index(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(list->cell(0, 1), "59.97");
}

TEST_F(ListBoxTest, StripedRowsPaintTheirTints)
{
    // Striping is set before the rows arrive, so the fill itself is painted striped.
    list->setStriped(true);
    fill(4);
    list->setColumnWidths(QStringLiteral("100, 100"));
    QApplication::processEvents();
    const QImage img = list->viewport()->grab().toImage();
    const QRect r0 = list->visualRect(list->model()->index(0, 0));
    const QRect r1 = list->visualRect(list->model()->index(1, 0));
    // Away from the text: the right part of the first cell, above its divider.
    EXPECT_EQ(img.pixelColor(r0.right() - 4, r0.top() + 1), QColor(238, 243, 254));
    EXPECT_EQ(img.pixelColor(r1.right() - 4, r1.top() + 1), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(r0.right(), r0.center().y()), QColor(230, 230, 230));
}

// Any table with rowCount() and cellView(row, column) fills the list.
struct ViewTable {
    QStringList texts; // row-major, 3 a row
    // Integer division drops a trailing partial row: seven texts make two rows.
    int rowCount() const { return int(texts.size() / 3); }
    QStringView cellView(int row, int column) const
    {
        // Columns past 2 give an empty view, so the fourth column of the list reads empty.
        return column < 3 ? QStringView(texts.at(row * 3 + column)) : QStringView();
    }
};

TEST_F(ListBoxTest, FillsFromATableOfViews)
{
    list->setColumnCount(4);
    list->setListIndex(-1);
    QSignalSpy change(list.get(), &ListBox::change);
    // Six texts make two rows; the TAB in "a\tb" is turned into a blank on the way in.
    const ViewTable t{{"00001", "a\tb", "x", "00002", "", "y"}};
    list->setRowsFrom(t);
    EXPECT_EQ(list->listCount(), 2);
    EXPECT_EQ(list->cell(0, 1), "a b");
    EXPECT_EQ(list->cell(1, 1), "");
    EXPECT_EQ(list->cell(1, 2), "y");
    EXPECT_EQ(list->cell(1, 3), "");
    EXPECT_EQ(change.count(), 0);
}

TEST_F(ListBoxTest, HundredThousandRowsInOneFill)
{
    QSignalSpy change(list.get(), &ListBox::change);
    // The spies on model signals show that the fill is one model reset rather than a run of row
    // insertions.
    QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    fill(100000);
    EXPECT_EQ(list->listCount(), 100000);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(change.count(), 0);
    list->setListIndex(99999);
    EXPECT_EQ(list->cell(list->listIndex(), 0), "99999");
    list->setSortable(true);
    // Sorting the zero-padded first column in descending order puts "99999" first, and the
    // selection follows it from 99999 to 0.
    list->setSortColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(list->cell(0, 0), "99999");
    EXPECT_EQ(list->listIndex(), 0);
    QApplication::processEvents();
}

TEST_F(ListBoxTest, AVeryLongCellIsDrawnByItsStartAndKeptWhole)
{
    // One value of 100,000 characters: laid out whole at every paint, a 30 MB one froze
    // the window for minutes. What is drawn is a line's worth; the cell keeps it all.
    list->setColumnCount(2);
    // 100,003 characters, with "END" at the end to show the whole value is kept.
    const QString longValue = QString(100000, QLatin1Char('x')) + QStringLiteral("END");
    list->addRow({QStringLiteral("short"), longValue});
    EXPECT_EQ(list->cell(0, 1), longValue);

    QStyleOptionViewItem option;
    option.initFrom(list.get());
    const QModelIndex longCell = list->model()->index(0, 1);
    const QModelIndex shortCell = list->model()->index(0, 0);
    const int shortWidth = list->itemDelegate()->sizeHint(option, shortCell).width();
    const int longWidth = list->itemDelegate()->sizeHint(option, longCell).width();
    const int charWidth = list->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    EXPECT_GT(longWidth, shortWidth);
    // The size hint stays below 1100 character widths, so only a prefix of the value was measured,
    // not all 100,003 characters.
    EXPECT_LE(longWidth, 1100 * charWidth) << "the whole value was laid out";

    // Painting it takes its turn like any other cell.
    list->resize(400, 200);
    list->show();
    QApplication::processEvents();
    // repaint paints right away, so the long cell is drawn during the test before its text is
    // checked again.
    list->viewport()->repaint();
    EXPECT_EQ(list->cell(0, 1), longValue);
}

} // namespace
