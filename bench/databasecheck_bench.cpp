// The damage check at start on a large generated database (in a scratch folder under
// the temporary folder, removed at exit), with the file in the page cache:
//   BM_QuickCheck: how long the whole check (PRAGMA quick_check) runs;
//   BM_SaveDuringCheck: a ticket saved through TicketStore from the program's own
//     connection while the check runs (started 20, 100 or 300 ms before: the argument): how long the save takes
//     and how long the check took to give way; "interrupted" is 1 when the check was
//     abandoned (NotChecked) as it should be, "saved" is 1 when the save succeeded.
//
// WORKCARD_BENCH_TICKETS sets the number of tickets (default 200,000).
#include "BenchSupport.h"

#include "app/DatabaseCheck.h"
#include "platform/Database.h"
#include "tickets/TicketStore.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace wc;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const QString& databaseFile()
{
    static const QString path = [] {
        const QString p = bench::scratchDir() + QStringLiteral("/check.rsd");
        if (!bench::makeTicketsDatabase(p, bench::ticketCount(200000)))
            qFatal("could not generate the tickets database");
        return p;
    }();
    return path;
}

void setFileCounters(benchmark::State& state)
{
    state.counters["tickets"] = bench::ticketCount(200000);
    state.counters["file_MB"] = double(QFileInfo(databaseFile()).size()) / (1024 * 1024);
}

void BM_QuickCheck(benchmark::State& state)
{
    const QString& path = databaseFile();
    DatabaseCheck::run(path); // the file into the page cache
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const DatabaseCheck::Result r = DatabaseCheck::run(path);
        state.SetIterationTime(secondsSince(start));
        if (r.outcome != DatabaseCheck::Outcome::Sound) {
            state.SkipWithError("the check did not find the file sound");
            return;
        }
    }
    setFileCounters(state);
}

void BM_SaveDuringCheck(benchmark::State& state)
{
    const QString& path = databaseFile();
    Database db;
    db.setDatabaseFile(path);
    if (!db.connect()) {
        state.SkipWithError("could not open the database");
        return;
    }
    TicketStore store(db);
    double saveSeconds = 0, giveWaySeconds = 0;
    int interrupted = 0, saved = 0;
    for (auto _ : state) {
        DatabaseCheck::Result result;
        std::chrono::steady_clock::time_point checkEnded;
        std::thread checker([&] {
            result = DatabaseCheck::run(path);
            checkEnded = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        Ticket ticket;
        ticket.Company = QStringLiteral("Saved during the check");
        const auto start = std::chrono::steady_clock::now();
        const bool ok = store.save(ticket).ok();
        const double took = secondsSince(start);
        checker.join();
        state.SetIterationTime(took);
        saveSeconds += took;
        giveWaySeconds += std::chrono::duration<double>(checkEnded - start).count();
        saved += ok ? 1 : 0;
        interrupted += result.outcome == DatabaseCheck::Outcome::NotChecked ? 1 : 0;
    }
    const double n = double(state.iterations());
    state.counters["save_ms"] = 1000 * saveSeconds / n;
    state.counters["check_gave_way_ms"] = 1000 * giveWaySeconds / n;
    state.counters["interrupted"] = interrupted / n;
    state.counters["saved"] = saved / n;
    setFileCounters(state);
}

} // namespace

BENCHMARK(BM_QuickCheck)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDuringCheck)->ArgName("after_ms")->Arg(20)->Arg(100)->Arg(300)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
