#pragma once

#include "platform/Database.h"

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

} // namespace wc::bench
