#pragma once

#include "platform/Database.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace wc::bench {

// A database file at `path` with the program's tables and `count` generated tickets
// (contact, job, statuses, dates, three grids and totals filled). Returns false on error.
bool makeTicketsDatabase(const QString& path, int count);

// A generated tickets database of `count` tickets in the scratch folder, made at first
// use and kept open for the rest of the run.
struct TicketsFile {
    QString path;
    Database db;
};
TicketsFile& ticketsFile(int count);

// A scratch folder for one benchmark run, removed at exit.
QString scratchDir();

// Peak resident memory of this process in KiB (VmHWM).
long peakRssKiB();

// The ticket count a benchmark uses: WORKCARD_BENCH_TICKETS if set (CI sets a tiny
// number for a smoke run), else `fallback`.
int ticketCount(int fallback);

// The ticket counts a benchmark runs at (10,000 and 100,000, or the tiny CI count), in
// milliseconds of real time.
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

} // namespace wc::bench
