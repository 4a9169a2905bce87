// Ticket records on generated databases: the list rebuild, a search keystroke, loading
// and saving one ticket, the memory a full list takes, and the list's copy (built,
// searched, sorted by a column, such a sort stopped). The list query is also run
// by the sqlite3 command-line tool into /dev/null, side by side, as the yardstick.
#include "BenchSupport.h"

#include "platform/Database.h"
#include "tickets/TicketIndex.h"
#include "tickets/TicketStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

using namespace wc;

namespace {

// The IDs of a generated database's tickets, read once.
const std::vector<qint64>& ticketIds(int count)
{
    static std::map<int, std::vector<qint64>> ids;
    auto& v = ids[count];
    if (v.empty()) {
        RecordSet rs = bench::ticketsFile(count).db.select(QStringLiteral("SELECT ID FROM Customers"));
        for (; !rs.isEOF(); rs.moveNext())
            v.push_back(rs.idxField(1).integerValue());
    }
    return v;
}

using bench::TicketsFile;
using bench::ticketsFile;

// The search keystrokes measured: the last name column narrowed by "smi" (one ticket
// in eight), and the company column by "c", which every ticket matches.
struct Search {
    int item;
    const char* text;
};
const Search kSearches[] = {{1, "smi"}, {0, "c"}};

void listTickets(benchmark::State& state, const Search* search)
{
    TicketsFile& f = ticketsFile(int(state.range(0)));
    TicketStore store(f.db);
    int rows = 0;
    for (auto _ : state) {
        StoreResult<TicketList> r = search ? store.listTickets(search->item, QString::fromLatin1(search->text))
                                           : store.listTickets(-1, QString());
        if (!r.ok())
            state.SkipWithError("list failed");
        rows = r.value.rowCount();
        benchmark::DoNotOptimize(r.value.cellView(rows - 1, 7).data());
    }
    state.counters["rows"] = rows;
}

void sqliteCli(benchmark::State& state, const Search* search)
{
    bench::runSqliteCli(state, ticketsFile(int(state.range(0))).path,
                        bench::listStatementWithText(search ? search->item : -1, search ? search->text : nullptr));
}

void BM_ListRebuild(benchmark::State& state) { listTickets(state, nullptr); }
void BM_ListRebuild_sqlite3Cli(benchmark::State& state) { sqliteCli(state, nullptr); }
void BM_SearchLastNameSmi(benchmark::State& state) { listTickets(state, &kSearches[0]); }
void BM_SearchLastNameSmi_sqlite3Cli(benchmark::State& state) { sqliteCli(state, &kSearches[0]); }
void BM_SearchCompanyC(benchmark::State& state) { listTickets(state, &kSearches[1]); }
void BM_SearchCompanyC_sqlite3Cli(benchmark::State& state) { sqliteCli(state, &kSearches[1]); }

// The search as the list runs it once its copy is in memory: the copy itself, built
// once per size, then one search per iteration.
TicketIndex& builtIndex(int count)
{
    static std::map<int, std::unique_ptr<TicketIndex>> built;
    auto& slot = built[count];
    if (!slot) {
        slot = std::make_unique<TicketIndex>();
        if (!TicketIndex::build(ticketsFile(count).db, *slot))
            qFatal("the copy could not be built");
    }
    return *slot;
}

void BM_BuildCopy(benchmark::State& state)
{
    TicketsFile& f = ticketsFile(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        TicketIndex index;
        if (!TicketIndex::build(f.db, index))
            state.SkipWithError("build failed");
        bytes = index.memoryBytes();
    }
    state.counters["copy_KiB"] = double(bytes) / 1024.0;
}

void searchCopy(benchmark::State& state, int item, const char* text)
{
    TicketIndex& index = builtIndex(int(state.range(0)));
    std::vector<qint64> ids;
    for (auto _ : state) {
        if (!index.search(item, QString::fromUtf8(text), SearchOption::Contains, ids))
            state.SkipWithError("search failed");
    }
    state.counters["rows"] = double(ids.size());
}

void BM_CopySearchLastNameSmi(benchmark::State& state) { searchCopy(state, 1, "smi"); }
void BM_CopySearchDescriptionFold(benchmark::State& state) { searchCopy(state, 5, "fold"); }
void BM_CopySearchCompanyWildcard(benchmark::State& state) { searchCopy(state, 0, "s_n%1"); }

// The copy's order of one list cell, made from scratch (the first click on a heading).
void BM_CopySortColumn(benchmark::State& state)
{
    TicketIndex& index = builtIndex(int(state.range(0)));
    const int cell = int(state.range(1));
    for (auto _ : state) {
        index.forgetSortedRows();
        benchmark::DoNotOptimize(index.sortedRows(cell).data());
    }
}

// The copy's order of a list cell told to stop part-way (the program quits during a
// heading click's sort): the time from the stop until the sort has ended. The stop comes
// at tenths of the whole sort's time in turn (0.0 to 0.9). longest_ms: the slowest stop;
// whole_sort_ms: the sort left alone.
void BM_CopySortStop(benchmark::State& state)
{
    TicketIndex& index = builtIndex(int(state.range(0)));
    const int cell = int(state.range(1));
    index.forgetSortedRows();
    QElapsedTimer whole;
    whole.start();
    index.sortedRows(cell);
    const qint64 wholeNs = whole.nsecsElapsed();
    int i = 0;
    double longest = 0;
    for (auto _ : state) {
        index.forgetSortedRows();
        std::atomic_bool stop{false};
        std::thread sorting([&] { index.makeSortedRows(cell, stop); });
        std::this_thread::sleep_for(std::chrono::nanoseconds(wholeNs * (i++ % 10) / 10));
        QElapsedTimer ends;
        ends.start();
        stop = true;
        sorting.join();
        const double seconds = double(ends.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds * 1000);
    }
    state.counters["longest_ms"] = longest;
    state.counters["whole_sort_ms"] = double(wholeNs) / 1e6;
}

void copyStopSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets", "cell"});
    for (const int n : bench::ticketCounts())
        for (const int cell : {2, 3, 6})
            b->Args({n, cell});
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
}

void copySortSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets", "cell"});
    for (const int n : bench::ticketCounts())
        for (int cell = 0; cell < TicketList::kColumns; ++cell)
            b->Args({n, cell});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_LoadTicket(benchmark::State& state)
{
    TicketsFile& f = ticketsFile(int(state.range(0)));
    TicketStore store(f.db);
    std::size_t i = 0;
    for (auto _ : state) {
        const qint64 id = ticketIds(int(state.range(0)))[(i++ * 7919) % ticketIds(int(state.range(0))).size()];
        StoreResult<Ticket> r = store.load(TicketIdText::fromId(id));
        if (!r.ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r.value.invoice.size());
    }
}

// The save as record navigation runs it: one update and its commit, no list rebuild.
void BM_SaveTicket(benchmark::State& state)
{
    TicketsFile& f = ticketsFile(int(state.range(0)));
    TicketStore store(f.db);
    StoreResult<Ticket> loaded = store.load(ticketIds(int(state.range(0)))[ticketIds(int(state.range(0))).size() / 2]);
    if (!loaded.ok()) {
        state.SkipWithError("load failed");
        return;
    }
    Ticket t = loaded.value;
    int n = 0;
    for (auto _ : state) {
        t.jobdescription = QStringLiteral("edited %1").arg(++n);
        const StoreResult<qint64> r = store.save(t);
        if (!r.ok())
            state.SkipWithError("save failed");
    }
}

// Memory: the process's peak resident size with the full list held, and the list's own
// buffers.
void BM_PeakMemoryFullList(benchmark::State& state)
{
    TicketsFile& f = ticketsFile(int(state.range(0)));
    TicketStore store(f.db);
    const long before = bench::peakRssKiB();
    std::size_t listBytes = 0;
    int rows = 0;
    for (auto _ : state) {
        StoreResult<TicketList> r = store.listTickets(-1, QString());
        listBytes = r.value.memoryBytes();
        rows = r.value.rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["list_KiB"] = double(listBytes) / 1024.0;
    state.counters["peak_rss_KiB"] = double(bench::peakRssKiB());
    state.counters["peak_rss_before_KiB"] = double(before);
}

void largestSize(benchmark::internal::Benchmark* b)
{
    b->Arg(bench::ticketCount(100000))->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

BENCHMARK(BM_PeakMemoryFullList)->Apply(largestSize);
BENCHMARK(BM_ListRebuild)->Apply(bench::ticketSizes);
BENCHMARK(BM_ListRebuild_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchLastNameSmi)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchLastNameSmi_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchCompanyC)->Apply(bench::ticketSizes);
BENCHMARK(BM_SearchCompanyC_sqlite3Cli)->Apply(bench::ticketSizes);
BENCHMARK(BM_BuildCopy)->Apply(bench::ticketSizes);
BENCHMARK(BM_CopySearchLastNameSmi)->Apply(bench::ticketSizes);
BENCHMARK(BM_CopySearchDescriptionFold)->Apply(bench::ticketSizes);
BENCHMARK(BM_CopySearchCompanyWildcard)->Apply(bench::ticketSizes);
BENCHMARK(BM_CopySortColumn)->Apply(copySortSizes);
BENCHMARK(BM_CopySortStop)->Apply(copyStopSizes);
BENCHMARK(BM_LoadTicket)->Apply(bench::ticketSizes);
BENCHMARK(BM_SaveTicket)->Apply(bench::ticketSizes);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
