// The ticket list as the main window rebuilds it: the query, then the list box's model
// filled in one step, ready to paint. Measured with the sqlite3 command-line tool
// running the same SELECT into /dev/null, side by side.
#include "BenchSupport.h"

#include "platform/Database.h"
#include "platform/ListBox.h"
#include "tickets/TicketStore.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>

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
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        state.SkipWithError("sqlite3 command-line tool not found");
        return;
    }
    TicketsFile& f = ticketsFile(int(state.range(0)));
    QString sql = TicketStore::listStatement(searchItem, text != nullptr);
    if (text) // the benchmark's own fixed text, no quotes in it
        sql.replace(QStringLiteral("?"), QStringLiteral("'%1'").arg(QString::fromLatin1(text)));
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(sqlite3, {f.path, sql});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
    }
}

void BM_WindowListRebuild(benchmark::State& state) { rebuild(state, -1, QString()); }
void BM_WindowListRebuild_sqlite3Cli(benchmark::State& state) { cli(state, -1, nullptr); }
void BM_WindowSearchKeystroke(benchmark::State& state) { rebuild(state, 1, QStringLiteral("smi")); }
void BM_WindowSearchKeystroke_sqlite3Cli(benchmark::State& state) { cli(state, 1, "smi"); }

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets"});
    for (const int n : std::set<int>{bench::ticketCount(10000), bench::ticketCount(100000)})
        b->Args({n});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_WindowListRebuild)->Apply(sizes);
BENCHMARK(BM_WindowListRebuild_sqlite3Cli)->Apply(sizes);
BENCHMARK(BM_WindowSearchKeystroke)->Apply(sizes);
BENCHMARK(BM_WindowSearchKeystroke_sqlite3Cli)->Apply(sizes);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
