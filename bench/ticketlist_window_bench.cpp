// The ticket list as a user meets it in the main window, on generated shop data:
// start-up to the first painted list, a search keystroke typed into the search field,
// the Save Ticket button, and the memory after a few searches; with the list sorted by
// a heading (the click itself, Save, clearing the search, changing "search by"); and
// in the first seconds, before the list's copy of the tickets is read (a keystroke, a
// heading click, a row click, Ctrl+End, an arrow, and the longest stall of the window
// while a user keeps working until the copy is there); and the main window closed while
// a heading click's sort runs. Each action is timed from its
// input event to the list's repaint. Beside them, the floors of the same run: the
// sqlite3 command-line tool running the matching SQL on the same file, the sort of the
// same texts in memory, the save's own UPDATE.
//
// Sizes: WORKCARD_BENCH_TICKETS (e.g. "10000,100000,1000000"; CI: 50). Generated files
// are kept in WORKCARD_BENCH_DATA when set. Memory is the process's, so measure it one
// size per run (--benchmark_filter=Memory/tickets:100000).
#include "BenchSupport.h"

#include "Workcard.h"
#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/ListBox.h"
#include "platform/MaskedEdit.h"
#include "platform/PagePanel.h"
#include "platform/TextArea.h"
#include "tickets/TicketListFeed.h"
#include "tickets/TicketStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QLabel>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace wc;

namespace {

// The program started on a database file: the application object opens it, the main
// window opens with its list painted.
struct Session {
    MainWindow* w = nullptr;
    ListBox* list = nullptr;
    QLineEdit* searchFor = nullptr;
    QComboBox* searchBy = nullptr;

    explicit Session(const QString& file)
    {
        const QString path = App::databasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile::link(file, path);
        App* app = App::create();
        giveMainWindowParts(*app);
        if (!app->eventOpen())
            qFatal("the database did not open");
        w = MainWindow::instance();
        list = w->findChild<ListBox*>(QStringLiteral("CustomersList"));
        searchFor = w->findChild<QLineEdit*>(QStringLiteral("CustomerSearchFor"));
        searchBy = w->findChild<QComboBox*>(QStringLiteral("CustomerSearchBy"));
        w->eventOpen();
        w->show();
        paint();
    }
    ~Session()
    {
        delete MainWindow::existing();
        App::destroy();
    }
    TicketListFeed* feed() { return w->ticketFeed(); }
    void paint()
    {
        list->viewport()->repaint();
        list->horizontalHeader()->viewport()->repaint();
    }
    void waitForCopy()
    {
        if (!feed()->waitForIndex(600000))
            qFatal("the list's copy was not built");
    }
    void key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(searchFor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(searchFor, &release);
    }
    void listKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(list, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(list, &release);
    }
    static void click(QWidget* on, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, on->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(on, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, on->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(on, &release);
    }
    // A click on a heading, as the user sorts by it.
    void clickHeading(int section)
    {
        QHeaderView* header = list->horizontalHeader();
        click(header->viewport(), QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    }
    void clickRow(int row)
    {
        const QRect r = list->visualRect(list->listModel()->index(row, 1));
        click(list->viewport(), r.center());
    }
    // What happens after the keys: the events waiting run (the refresh among them),
    // then the list paints.
    void settle()
    {
        QApplication::processEvents();
        paint();
    }
    // Handles events until the list shows its answer (a large copy's order is made off
    // the GUI thread), then paints; gives the longest time one round of events held the
    // window, in milliseconds.
    double untilAnswered()
    {
        double longest = 0;
        while (!feed()->answered()) {
            QElapsedTimer one;
            one.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, double(one.nsecsElapsed()) / 1e6);
            if (!feed()->answered())
                QThread::usleep(200);
        }
        QElapsedTimer one;
        one.start();
        paint();
        return std::max(longest, double(one.nsecsElapsed()) / 1e6);
    }
    // The list sorted by its "Last" heading, ascending, with the copy's order made.
    void sortByLast()
    {
        clickHeading(2);
        settle();
        untilAnswered();
        if (list->sortColumn() != 2 || !feed()->answered())
            qFatal("the list did not sort");
    }
};

// A database with the tables and no ticket.
QString emptyFile()
{
    static const QString path = [] {
        const QString p = bench::scratchDir() + QStringLiteral("/empty.rsd");
        if (!bench::makeTicketsDatabase(p, 0))
            qFatal("could not make the empty database");
        return p;
    }();
    return path;
}

QString fileOf(int count)
{
    return count == 0 ? emptyFile() : bench::ticketsFile(count).path;
}

void startupSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets"});
    b->Args({0}); // an empty database, the yardstick for start-up
    for (const int n : bench::ticketCounts())
        b->Args({n});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// ---------------------------------------------------------------- start-up

void BM_StartupToListShown(benchmark::State& state)
{
    const QString file = fileOf(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        Session* s = new Session(file);
        state.PauseTiming();
        rows = s->list->listModel()->rowCount();
        delete s;
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = rows;
}

// The first screen's SELECT, and the whole list's, as the sqlite3 tool runs them.
void BM_StartupFirstScreen_sqlite3Cli(benchmark::State& state)
{
    bench::runSqliteCli(state, fileOf(int(state.range(0))),
                        QStringLiteral("SELECT ID, FirstName, LastName, Company, receiveddate, duedate, shippeddate, "
                                       "jobdescription, rowid FROM Customers WHERE rowid > -1 ORDER BY rowid LIMIT 64"));
}

void BM_FullList_sqlite3Cli(benchmark::State& state)
{
    bench::runSqliteCli(state, fileOf(int(state.range(0))), bench::listStatementWithText(-1, nullptr));
}

// From start until the search works on the copy in memory (built off the GUI thread).
void BM_StartupToCopyBuilt(benchmark::State& state)
{
    const QString file = fileOf(int(state.range(0)));
    for (auto _ : state) {
        Session* s = new Session(file);
        s->waitForCopy();
        state.PauseTiming();
        delete s;
        state.ResumeTiming();
    }
}

// The program's whole start (the damage check of the file included) until the list's
// copy is read: the check waits for the copy, so it does not slow it.
void BM_StartApplicationToCopyBuilt(benchmark::State& state)
{
    const QString file = fileOf(int(state.range(0)));
    for (auto _ : state) {
        const QString path = App::databasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile::link(file, path);
        if (!startApplication())
            qFatal("the program did not start");
        if (!MainWindow::existing()->ticketFeed()->waitForIndex(600000))
            qFatal("the list's copy was not built");
        state.PauseTiming();
        delete MainWindow::existing();
        shutdownApplication();
        state.ResumeTiming();
    }
}

// A fresh store as the window makes one: the first screen, and (for comparison) the
// whole list as the window used to read it.
void BM_FreshStoreFirstScreen(benchmark::State& state)
{
    bench::TicketsFile& f = bench::ticketsFile(int(state.range(0)));
    for (auto _ : state) {
        TicketStore store(f.db);
        StoreResult<TicketList> r = store.listPage(std::numeric_limits<qint64>::min(), 64);
        if (!r.ok())
            state.SkipWithError("list failed");
        benchmark::DoNotOptimize(r.value.rowCount());
    }
}

void BM_FreshStoreWholeList(benchmark::State& state)
{
    bench::TicketsFile& f = bench::ticketsFile(int(state.range(0)));
    for (auto _ : state) {
        TicketStore store(f.db);
        StoreResult<TicketList> r = store.listTickets(-1, QString());
        if (!r.ok())
            state.SkipWithError("list failed");
        benchmark::DoNotOptimize(r.value.rowCount());
    }
}

// ---------------------------------------------------------------- search

// Keystrokes into the search field, by turns a letter and Backspace, on a column
// (searchItem) with `typed` already in the field.
void keystrokes(benchmark::State& state, int searchItem, const QString& typed, QChar letter)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    s.searchBy->setCurrentIndex(searchItem);
    for (const QChar c : typed)
        s.key(Qt::Key_A, QString(c));
    s.settle();
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        if (i++ % 2 == 0)
            s.key(Qt::Key_A, QString(letter));
        else
            s.key(Qt::Key_Backspace, QString());
        s.settle();
        rows = std::max(rows, s.list->listModel()->rowCount());
    }
    state.counters["rows"] = rows;
}

void BM_SearchKeystrokeLastName(benchmark::State& state) { keystrokes(state, 1, QStringLiteral("sm"), QLatin1Char('i')); }
void BM_SearchKeystrokeLastName_sqlite3Cli(benchmark::State& state)
{
    bench::runSqliteCli(state, fileOf(int(state.range(0))), bench::listStatementWithText(1, "smi"));
}
void BM_SearchKeystrokeDescription(benchmark::State& state)
{
    keystrokes(state, 5, QStringLiteral("fol"), QLatin1Char('d'));
}
void BM_SearchKeystrokeDescription_sqlite3Cli(benchmark::State& state)
{
    bench::runSqliteCli(state, fileOf(int(state.range(0))), bench::listStatementWithText(5, "fold"));
}

// ---------------------------------------------------------------- save

// Edits the ticket of row `row` on the general page, as the user does before Save.
void editRow(Session& s, int row, const QString& description, const QString& last = QString())
{
    s.list->setListIndex(row);
    s.w->findChild<PagePanel*>(QStringLiteral("PagePanel1"))->setValue(1);
    s.w->findChild<TextArea*>(QStringLiteral("jobdescription"))->setText(description);
    if (!last.isNull())
        s.w->findChild<QLineEdit*>(QStringLiteral("CustomerLast"))->setText(last);
}

void clickSave(Session& s)
{
    s.w->findChild<QPushButton*>(QStringLiteral("SaveCustomer"))->click();
    s.settle();
}

void BM_SaveTicketButton(benchmark::State& state)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        editRow(s, n % 20, QStringLiteral("edited %1\nsecond line").arg(n));
        state.ResumeTiming();
        clickSave(s);
    }
    if (s.w->findChild<PagePanel*>(QStringLiteral("PagePanel1"))->value() != 0)
        state.SkipWithError("the save did not return to the list");
}

void BM_SaveTicket_sqlite3Cli(benchmark::State& state)
{
    bench::runSqliteCli(state, fileOf(int(state.range(0))),
                        QStringLiteral("UPDATE Customers SET jobdescription = jobdescription WHERE ID = 5"));
}

// ---------------------------------------------------------------- memory

void BM_MemoryAfterSearches(benchmark::State& state)
{
    for (auto _ : state) {
        Session s(fileOf(int(state.range(0))));
        s.waitForCopy();
        const struct {
            int item;
            const char* text;
        } searches[] = {{1, "smi"}, {0, "sons"}, {5, "fold"}, {2, "spring"}, {0, ""}};
        for (const auto& q : searches) {
            s.searchBy->setCurrentIndex(q.item);
            s.searchFor->setText(QString::fromLatin1(q.text));
            s.settle();
            // Scroll through the first few screens as a user looks.
            s.list->verticalScrollBar()->setValue(s.list->verticalScrollBar()->maximum() / 2);
            s.settle();
        }
        state.counters["rss_KiB"] = double(bench::currentRssKiB());
        state.counters["peak_rss_KiB"] = double(bench::peakRssKiB());
        state.counters["list_KiB"] = double(s.feed()->memoryBytes()) / 1024.0;
    }
}

// The same searches unsorted, then sorted by "Last": the memory a sort adds.
void BM_MemorySortedOverUnsorted(benchmark::State& state)
{
    for (auto _ : state) {
        Session s(fileOf(int(state.range(0))));
        s.waitForCopy();
        const struct {
            int item;
            const char* text;
        } searches[] = {{1, "smi"}, {0, "sons"}, {5, "fold"}, {2, "spring"}, {0, ""}};
        auto searchAll = [&] {
            for (const auto& q : searches) {
                s.searchBy->setCurrentIndex(q.item);
                s.searchFor->setText(QString::fromLatin1(q.text));
                s.settle();
                s.list->verticalScrollBar()->setValue(s.list->verticalScrollBar()->maximum() / 2);
                s.settle();
            }
        };
        searchAll();
        const long unsorted = bench::currentRssKiB();
        s.sortByLast();
        searchAll();
        const long sorted = bench::currentRssKiB();
        state.counters["rss_unsorted_KiB"] = double(unsorted);
        state.counters["rss_sorted_KiB"] = double(sorted);
        state.counters["sort_adds_KiB"] = double(sorted - unsorted);
    }
}

// ---------------------------------------------------------------- the list sorted

// A click on a heading not clicked before in this run, until the list shows the rows
// sorted: the copy's order of that column is made (columns by turns: each iteration a
// new one, eight at most). longest_stall_ms: the longest the window was held meanwhile.
void BM_HeadingClickNewColumn(benchmark::State& state)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    const int columns[] = {2, 3, 7, 1, 4, 5, 6, 0};
    int i = 0;
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer one;
        one.start();
        s.clickHeading(columns[i++ % 8]);
        s.settle();
        longest = std::max({longest, double(one.nsecsElapsed()) / 1e6, s.untilAnswered()});
    }
    state.counters["rows"] = s.list->listModel()->rowCount();
    state.counters["longest_stall_ms"] = longest;
}

// A click on the heading the list is sorted by (the direction turns).
void BM_HeadingClickAgain(benchmark::State& state)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    s.sortByLast();
    for (auto _ : state) {
        s.clickHeading(2);
        s.settle();
    }
}

// The floor: the same column's texts, as the list shows them, sorted in memory by the
// list box's comparison.
void BM_HeadingClick_sortInMemory(benchmark::State& state)
{
    bench::TicketsFile& f = bench::ticketsFile(int(state.range(0)));
    const StoreResult<TicketList> r = TicketStore(f.db).listTickets(-1, QString());
    std::vector<QString> texts;
    texts.reserve(std::size_t(r.value.rowCount()));
    for (int row = 0; row < r.value.rowCount(); ++row)
        texts.push_back(r.value.cell(row, 2));
    std::vector<int> order(texts.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return listBoxBefore(texts[std::size_t(a)], texts[std::size_t(b)], false); });
        benchmark::DoNotOptimize(order.data());
    }
}

// Save Ticket with the list sorted by "Last": the saved ticket's name changes, so its
// row moves.
void BM_SaveTicketButtonSorted(benchmark::State& state)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    s.sortByLast();
    int n = 0;
    const QString names[] = {QStringLiteral("Aardvark"), QStringLiteral("Smith"), QStringLiteral("Zuber")};
    for (auto _ : state) {
        state.PauseTiming();
        editRow(s, n % 20, QStringLiteral("edited %1").arg(n), names[n % 3]);
        ++n;
        state.ResumeTiming();
        clickSave(s);
    }
    if (s.w->findChild<PagePanel*>(QStringLiteral("PagePanel1"))->value() != 0 || !s.feed()->indexReady())
        state.SkipWithError("the save did not return to the list, or the copy was dropped");
}

// The floor of a save: the same UPDATE and commit through the store, no list.
void BM_SaveTicket_storeOnly(benchmark::State& state)
{
    bench::TicketsFile& f = bench::ticketsFile(int(state.range(0)));
    TicketStore store(f.db);
    StoreResult<Ticket> loaded = store.load(5);
    if (!loaded.ok()) {
        state.SkipWithError("load failed");
        return;
    }
    Ticket t = loaded.value;
    int n = 0;
    for (auto _ : state) {
        t.jobdescription = QStringLiteral("edited %1").arg(++n);
        if (!store.update(t.ID, t).ok())
            state.SkipWithError("save failed");
    }
}

// Clearing a search (the clear icon) with the list sorted: the whole list, sorted.
void BM_ClearSearchSorted(benchmark::State& state)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    s.sortByLast();
    s.searchBy->setCurrentIndex(1);
    auto* clear = s.w->findChild<QWidget*>(QStringLiteral("closecanvas"));
    for (auto _ : state) {
        state.PauseTiming();
        s.searchFor->setText(QStringLiteral("smi"));
        s.settle();
        state.ResumeTiming();
        Session::click(clear, QPoint(4, 4));
        s.settle();
    }
    state.counters["rows"] = s.list->listModel()->rowCount();
}

// Changing "search by" with text typed and the list sorted.
void BM_SearchByChangeSorted(benchmark::State& state)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    s.sortByLast();
    s.searchFor->setText(QStringLiteral("s"));
    s.settle();
    int i = 0;
    for (auto _ : state) {
        s.searchBy->setCurrentIndex(i++ % 2 ? 1 : 5);
        s.settle();
    }
}

// The main window closed right after a click on a heading not clicked before, while
// the copy's order of that column is still being made on its thread: the time the
// window's destruction takes (the list's feed ends that sort before it goes).
// sort_done: in how many runs the sort had ended before the close (then nothing was
// left to stop).
void BM_CloseDuringHeadingClickSort(benchmark::State& state)
{
    const QString file = fileOf(int(state.range(0)));
    int sortDone = 0;
    for (auto _ : state) {
        auto* s = new Session(file);
        s->waitForCopy();
        s->clickHeading(2);
        s->settle();
        sortDone += s->feed()->answered() ? 1 : 0;
        QElapsedTimer close;
        close.start();
        delete MainWindow::existing();
        state.SetIterationTime(double(close.nsecsElapsed()) / 1e9);
        delete s;
    }
    state.counters["sort_done"] = sortDone;
}

// The floor: the same close once the sort has ended (the list shows the sorted rows).
void BM_CloseAfterHeadingClickSort(benchmark::State& state)
{
    const QString file = fileOf(int(state.range(0)));
    for (auto _ : state) {
        auto* s = new Session(file);
        s->waitForCopy();
        s->clickHeading(2);
        s->settle();
        s->untilAnswered();
        QElapsedTimer close;
        close.start();
        delete MainWindow::existing();
        state.SetIterationTime(double(close.nsecsElapsed()) / 1e9);
        delete s;
    }
}

// ---------------------------------------------------------------- before the copy

// One action right after start, before the list's copy of the tickets is read; a new
// start for each. The counter copy_ready says in how many the copy had arrived first
// (0: every one measured the path before the copy).
template <class Action>
void beforeTheCopy(benchmark::State& state, Action&& action)
{
    const QString file = fileOf(int(state.range(0)));
    int copyReady = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session* s = new Session(file);
        s->settle(); // the window's own first events
        state.ResumeTiming();
        action(*s);
        s->settle();
        state.PauseTiming();
        copyReady += s->feed()->indexReady() ? 1 : 0;
        delete s;
        state.ResumeTiming();
    }
    state.counters["copy_ready"] = copyReady;
}

// The floor: the events waiting and a repaint of the list, with no action.
void BM_BeforeCopy_repaintOnly(benchmark::State& state)
{
    beforeTheCopy(state, [](Session&) {});
}

void BM_BeforeCopyKeystroke(benchmark::State& state)
{
    beforeTheCopy(state, [](Session& s) { s.key(Qt::Key_S, QStringLiteral("s")); });
}

void BM_BeforeCopyHeadingClick(benchmark::State& state)
{
    beforeTheCopy(state, [](Session& s) { s.clickHeading(2); });
}

void BM_BeforeCopyRowClick(benchmark::State& state)
{
    beforeTheCopy(state, [](Session& s) { s.clickRow(5); });
}

void BM_BeforeCopyCtrlEnd(benchmark::State& state)
{
    beforeTheCopy(state, [](Session& s) {
        s.list->setFocus();
        s.listKey(Qt::Key_End, Qt::ControlModifier);
    });
}

void BM_BeforeCopyArrowDown(benchmark::State& state)
{
    beforeTheCopy(state, [](Session& s) {
        s.clickRow(2);
        s.settle();
        s.listKey(Qt::Key_Down);
    });
}

// From the first paint until the copy is read and the list answers: a user types,
// clicks headings and rows and moves with the arrows all the while; the longest time
// any one of these (or the copy's arrival) held the window, in milliseconds.
void BM_LongestStallUntilCopyReady(benchmark::State& state)
{
    const QString file = fileOf(int(state.range(0)));
    double longest = 0;
    double total = 0;
    int actions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session s(file);
        QElapsedTimer since;
        since.start();
        int step = 0;
        const QString typed = QStringLiteral("smit");
        while (!(s.feed()->indexReady() && s.feed()->answered()) && since.elapsed() < 600000) {
            QElapsedTimer one;
            one.start();
            switch (step++ % 6) {
            case 0:
                s.key(Qt::Key_A, typed.mid((step / 6) % 4, 1));
                break;
            case 1:
                s.clickHeading(2 + (step / 6) % 2);
                break;
            case 2:
                s.clickRow(3);
                break;
            case 3:
                s.listKey(Qt::Key_Down);
                break;
            case 4:
                s.listKey(Qt::Key_End, Qt::ControlModifier);
                break;
            default:
                s.key(Qt::Key_Backspace, QString());
                break;
            }
            s.settle();
            const double ms = double(one.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            // Idle between actions, as a user is: the events of the copy arrive then too.
            QElapsedTimer idle;
            idle.start();
            while (idle.elapsed() < 20) {
                QElapsedTimer ev;
                ev.start();
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                longest = std::max(longest, double(ev.nsecsElapsed()) / 1e6);
                QThread::msleep(2);
            }
            ++actions;
        }
        total = double(since.elapsed());
        state.ResumeTiming();
        state.SetIterationTime(longest / 1000.0);
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["copy_ready_after_ms"] = total;
    state.counters["actions"] = actions;
}

void once(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets"});
    for (const int n : bench::ticketCounts())
        b->Args({n});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void onceManual(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets"});
    for (const int n : bench::ticketCounts())
        b->Args({n});
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

} // namespace

BENCHMARK(BM_StartupToListShown)->Apply(startupSizes);
BENCHMARK(BM_StartupFirstScreen_sqlite3Cli)->Apply(startupSizes);
BENCHMARK(BM_FullList_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_StartupToCopyBuilt)->Apply(bench::ticketSizes);
BENCHMARK(BM_StartApplicationToCopyBuilt)->Apply(bench::ticketSizes)->Iterations(3);
BENCHMARK(BM_FreshStoreFirstScreen)->Apply(bench::ticketSizes);
BENCHMARK(BM_FreshStoreWholeList)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeLastName)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeLastName_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeDescription)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeDescription_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_SaveTicketButton)->Apply(bench::ticketSizes);
BENCHMARK(BM_SaveTicket_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_MemoryAfterSearches)->Apply(once);
BENCHMARK(BM_MemorySortedOverUnsorted)->Apply(once);
BENCHMARK(BM_HeadingClickNewColumn)->Apply(bench::ticketSizes)->Iterations(8);
BENCHMARK(BM_HeadingClickAgain)->Apply(bench::ticketSizes);
BENCHMARK(BM_HeadingClick_sortInMemory)->Apply(bench::ticketSizes);
BENCHMARK(BM_SaveTicketButtonSorted)->Apply(bench::ticketSizes);
BENCHMARK(BM_SaveTicket_storeOnly)->Apply(bench::ticketSizes);
BENCHMARK(BM_ClearSearchSorted)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchByChangeSorted)->Apply(bench::ticketSizes);
BENCHMARK(BM_CloseDuringHeadingClickSort)->Apply(onceManual)->Repetitions(5);
BENCHMARK(BM_CloseAfterHeadingClickSort)->Apply(onceManual)->Repetitions(5);
BENCHMARK(BM_BeforeCopy_repaintOnly)->Apply(bench::ticketSizes);
BENCHMARK(BM_BeforeCopyKeystroke)->Apply(bench::ticketSizes);
BENCHMARK(BM_BeforeCopyHeadingClick)->Apply(bench::ticketSizes);
BENCHMARK(BM_BeforeCopyRowClick)->Apply(bench::ticketSizes);
BENCHMARK(BM_BeforeCopyCtrlEnd)->Apply(bench::ticketSizes);
BENCHMARK(BM_BeforeCopyArrowDown)->Apply(bench::ticketSizes);
BENCHMARK(BM_LongestStallUntilCopyReady)->Apply(onceManual);

int main(int argc, char** argv) { return bench::runWindowBenchmarks(argc, argv); }
