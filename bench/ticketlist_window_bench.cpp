// The ticket list as a user meets it in the main window, on generated shop data:
// start-up to the first painted list, a search keystroke typed into the search field,
// the Save Ticket button, and the memory after a few searches. Beside each, the
// sqlite3 command-line tool runs the matching SQL on the same file in the same run.
//
// Sizes: WORKCARD_BENCH_TICKETS (e.g. "10000,100000,1000000"; CI: 50). Generated files
// are kept in WORKCARD_BENCH_DATA when set. Memory is the process's, so measure it one
// size per run (--benchmark_filter=Memory/tickets:100000).
#include "BenchSupport.h"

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

#include <benchmark/benchmark.h>

#include <limits>

using namespace wc;

namespace {

// A control of the main window, found by its name as the tests find it.
template <class T>
T* control(const MainWindow* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// The program started on a database file: the application object opens it, the main
// window opens with its list painted.
struct Session {
    MainWindow* w = nullptr;

    explicit Session(const QString& file)
    {
        const QString path = App::databasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile::link(file, path);
        App* app = App::create();
        if (!app->eventOpen())
            qFatal("the database did not open");
        w = MainWindow::instance();
        w->eventOpen();
        w->show();
        paint();
    }
    ~Session()
    {
        delete MainWindow::existing();
        App::destroy();
    }
    void paint()
    {
        control<ListBox>(w, "CustomersList")->viewport()->repaint();
        control<ListBox>(w, "CustomersList")->horizontalHeader()->viewport()->repaint();
    }
    void waitForCopy()
    {
        if (!w->ticketFeed()->waitForIndex(600000))
            qFatal("the list's copy was not built");
    }
    void key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(control<MaskedEdit>(w, "CustomerSearchFor"), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(control<MaskedEdit>(w, "CustomerSearchFor"), &release);
    }
    // What happens after the keys: the events waiting run (the refresh among them),
    // then the list paints.
    void settle()
    {
        QApplication::processEvents();
        paint();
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
        rows = control<ListBox>(s->w, "CustomersList")->listModel()->rowCount();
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
    control<QComboBox>(s.w, "CustomerSearchBy")->setCurrentIndex(searchItem);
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
        rows = std::max(rows, control<ListBox>(s.w, "CustomersList")->listModel()->rowCount());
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

void BM_SaveTicketButton(benchmark::State& state)
{
    Session s(fileOf(int(state.range(0))));
    s.waitForCopy();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        control<ListBox>(s.w, "CustomersList")->setListIndex(n % 20);
        control<PagePanel>(s.w, "PagePanel1")->setValue(1);
        control<TextArea>(s.w, "jobdescription")->setText(QStringLiteral("edited %1\nsecond line").arg(++n));
        state.ResumeTiming();
        control<QPushButton>(s.w, "SaveCustomer")->click();
        s.settle();
    }
    if (control<PagePanel>(s.w, "PagePanel1")->value() != 0)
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
            control<QComboBox>(s.w, "CustomerSearchBy")->setCurrentIndex(q.item);
            control<MaskedEdit>(s.w, "CustomerSearchFor")->setText(QString::fromLatin1(q.text));
            s.settle();
            // Scroll through the first few screens as a user looks.
            control<ListBox>(s.w, "CustomersList")->verticalScrollBar()->setValue(control<ListBox>(s.w, "CustomersList")->verticalScrollBar()->maximum() / 2);
            s.settle();
        }
        state.counters["rss_KiB"] = double(bench::currentRssKiB());
        state.counters["peak_rss_KiB"] = double(bench::peakRssKiB());
        state.counters["list_KiB"] = double(s.w->ticketFeed()->memoryBytes()) / 1024.0;
    }
}

void once(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets"});
    for (const int n : bench::ticketCounts())
        b->Args({n});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

} // namespace

BENCHMARK(BM_StartupToListShown)->Apply(startupSizes);
BENCHMARK(BM_StartupFirstScreen_sqlite3Cli)->Apply(startupSizes);
BENCHMARK(BM_FullList_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_StartupToCopyBuilt)->Apply(bench::ticketSizes);
BENCHMARK(BM_FreshStoreFirstScreen)->Apply(bench::ticketSizes);
BENCHMARK(BM_FreshStoreWholeList)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeLastName)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeLastName_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeDescription)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchKeystrokeDescription_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_SaveTicketButton)->Apply(bench::ticketSizes);
BENCHMARK(BM_SaveTicket_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_MemoryAfterSearches)->Apply(once);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's files in a scratch home, never the user's.
    const QByteArray home = bench::scratchDir().toLocal8Bit() + "/home";
    QDir().mkpath(QString::fromLocal8Bit(home));
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
