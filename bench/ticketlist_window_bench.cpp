// The ticket list as the main window rebuilds it: the query, then the list box's model
// filled in one step, ready to paint. Measured with the sqlite3 command-line tool
// running the same SELECT into /dev/null, side by side.
#include "BenchSupport.h"

#include "platform/Database.h"
#include "platform/ListBox.h"
#include "tickets/TicketStore.h"

#include <QApplication>

#include <benchmark/benchmark.h>


using namespace wc;

namespace {

using bench::TicketsFile;
using bench::ticketsFile;

ListBox& ticketList()
{
    static ListBox* list = [] {
        auto* l = new ListBox();
        l->setColumnCount(TicketList::kColumns);
        l->setColumnWidths(QStringLiteral("79, 120, 120,120,80,80,80"));
        l->setHasHeading(true);
        l->setHeadings(TicketList::headings());
        l->resize(800, 585);
        return l;
    }();
    return *list;
}

void rebuild(benchmark::State& state, int searchItem, const QString& text)
{
    TicketsFile& f = ticketsFile(int(state.range(0)));
    TicketStore store(f.db);
    ListBox& list = ticketList();
    for (auto _ : state) {
        StoreResult<TicketList> r = store.listTickets(searchItem, text);
        if (!r.ok())
            state.SkipWithError("list failed");
        list.setRowsFrom(r.value);
    }
    state.counters["rows"] = list.listCount();
    state.counters["peak_rss_KiB"] = double(bench::peakRssKiB());
}

void cli(benchmark::State& state, int searchItem, const char* text)
{
    bench::runSqliteCli(state, ticketsFile(int(state.range(0))).path, bench::listStatementWithText(searchItem, text));
}

void BM_WindowListRebuild(benchmark::State& state) { rebuild(state, -1, QString()); }
void BM_WindowListRebuild_sqlite3Cli(benchmark::State& state) { cli(state, -1, nullptr); }
void BM_WindowSearchKeystroke(benchmark::State& state) { rebuild(state, 1, QStringLiteral("smi")); }
void BM_WindowSearchKeystroke_sqlite3Cli(benchmark::State& state) { cli(state, 1, "smi"); }

} // namespace

BENCHMARK(BM_WindowListRebuild)->Apply(bench::ticketSizes);
BENCHMARK(BM_WindowListRebuild_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_WindowSearchKeystroke)->Apply(bench::ticketSizes);
BENCHMARK(BM_WindowSearchKeystroke_sqlite3Cli)->Apply(bench::ticketSizes);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
