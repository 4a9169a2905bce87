#pragma once

#include <QString>

namespace wc::bench {

// A database file at `path` with the program's tables and `count` generated tickets
// (contact, job, statuses, dates, three grids and totals filled). Returns false on error.
bool makeTicketsDatabase(const QString& path, int count);

// A scratch folder for one benchmark run, removed at exit.
QString scratchDir();

// Peak resident memory of this process in KiB (VmHWM).
long peakRssKiB();

// The ticket count a benchmark uses: WORKCARD_BENCH_TICKETS if set (CI sets a tiny
// number for a smoke run), else `fallback`.
int ticketCount(int fallback);

} // namespace wc::bench
