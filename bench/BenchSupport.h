#pragma once

#include "platform/Database.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace wc::bench {

// A database file at `path` with the program's tables and `count` generated tickets
// (contact, job, statuses, dates, three grids and totals filled). Returns false on error.
bool makeTicketsDatabase(const QString& path, int count);

// A generated tickets database of `count` tickets, made at first use and kept open for
// the rest of the run. It lies in WORKCARD_BENCH_DATA when set (and is used again by
// the next run), else in the scratch folder.
struct TicketsFile {
    QString path;
    Database db;
};
TicketsFile& ticketsFile(int count);

// A scratch folder for one benchmark run, removed at exit.
QString scratchDir();

// Peak resident memory of this process in KiB (VmHWM), and the present one (VmRSS).
long peakRssKiB();
long currentRssKiB();

// The ticket counts of WORKCARD_BENCH_TICKETS, a comma-separated list ("10000,100000,
// 1000000"; CI sets a tiny number for a smoke run); 10,000 and 100,000 when unset.
std::vector<int> ticketCounts();
// One count: the largest of WORKCARD_BENCH_TICKETS if set, else `fallback`.
int ticketCount(int fallback);

// The ticket counts a benchmark runs at (ticketCounts()), in milliseconds of real time.
void ticketSizes(benchmark::internal::Benchmark* b);

// The ticket list's SELECT with a fixed search text of the benchmark's own put in as a
// literal, as the sqlite3 tool is given it (no text: every ticket).
QString listStatementWithText(int searchItem, const char* text);

// Runs `sql` on the database file with the sqlite3 command-line tool into /dev/null,
// once per iteration; skips when the tool is missing.
void runSqliteCli(benchmark::State& state, const QString& path, const QString& sql);

// Initialises Google Benchmark and runs the registered benchmarks (after the caller
// has made its Qt application object).
int runBenchmarks(int argc, char** argv);

// The main() of a benchmark of the program's windows: the offscreen platform (or the
// Qt platform named by WORKCARD_BENCH_PLATFORM, e.g. xcb to draw on a display), the
// program's files in a scratch home (never the user's), a widget application, then
// runBenchmarks().
int runWindowBenchmarks(int argc, char** argv);

} // namespace wc::bench
