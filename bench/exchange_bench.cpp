// Export and import of the exchange file on generated tickets, side by side with the
// sqlite3 command-line tool doing the nearest equivalent work on the same data:
//   export: SELECT of the same 24 columns written to a file ("|,|" between fields);
//   import: ".import" of the same rows (a one-character separator, since .import takes
//           no "|,|") into a table of the same 24 columns, inside one transaction.
// Times are wall-clock; the sqlite3 figures include starting the process (a few ms).
// BM_ImportPeakRss imports a quarter of the file and the whole file, and reports how
// far the peak resident memory rose above the memory in use before each import;
// BM_ReadWholeFileRss shows the same measure on a whole-file read, for comparison.
//
// WORKCARD_BENCH_TICKETS sets the number of tickets (default 100,000).
#include "BenchSupport.h"

#include "app/Schema.h"
#include "exchange/ExchangeFile.h"
#include "exchange/ExchangeTransfer.h"
#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace wc;

namespace {

struct Data {
    bool ok = false;
    QString error;
    int tickets = 0;
    QString tickets_db;     // the generated tickets
    QString empty_db;       // a Workcard database with its tables and no tickets
    QString sqlite_empty;   // a database with the 24-column table for sqlite3's .import
    QString exchange;       // the exchange file of every ticket
    QString exchange_part;  // its first quarter
    QString single_sep;     // the exchange file's lines with "|" in place of "|,|"
    QString sqlite3;        // the command-line tool
};

QString file(const QString& name) { return bench::scratchDir() + QLatin1Char('/') + name; }

bool makeEmptyWorkcardDb(const QString& path)
{
    QFile::remove(path);
    Database db;
    db.setDatabaseFile(path);
    return db.createDatabaseFile() && Schema::createMissingTables(db);
}

bool runSqlite3(const QString& tool, const QString& db, const QString& script)
{
    const QString scriptFile = file(QStringLiteral("script.sql"));
    {
        QFile f(scriptFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(script.toUtf8());
    }
    const QString cmd = QStringLiteral("'%1' -batch '%2' < '%3' > /dev/null").arg(tool, db, scriptFile);
    return std::system(cmd.toLocal8Bit().constData()) == 0;
}

const Data& data()
{
    static Data d = [] {
        Data d;
        d.tickets = bench::ticketCount(100000);
        d.sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        d.tickets_db = file(QStringLiteral("tickets.rsd"));
        d.empty_db = file(QStringLiteral("empty.rsd"));
        d.sqlite_empty = file(QStringLiteral("sqlite-empty.db"));
        d.exchange = file(QStringLiteral("exchange.txt"));
        d.exchange_part = file(QStringLiteral("exchange-quarter.txt"));
        d.single_sep = file(QStringLiteral("single-separator.txt"));
        if (!bench::makeTicketsDatabase(d.tickets_db, d.tickets) || !makeEmptyWorkcardDb(d.empty_db)) {
            d.error = QStringLiteral("cannot generate the databases");
            return d;
        }
        {
            Database db;
            db.setDatabaseFile(d.tickets_db);
            if (!db.connect() || ExchangeTransfer::exportTickets(db, d.exchange) != ExchangeTransfer::Result::Ok) {
                d.error = QStringLiteral("cannot export the tickets");
                return d;
            }
        }
        {
            QFile in(d.exchange), part(d.exchange_part), single(d.single_sep);
            if (!in.open(QIODevice::ReadOnly) || !part.open(QIODevice::WriteOnly) || !single.open(QIODevice::WriteOnly)) {
                d.error = QStringLiteral("cannot write the derived files");
                return d;
            }
            int n = 0;
            while (!in.atEnd()) {
                QByteArray line = in.readLine();
                if (n++ < d.tickets / 4)
                    part.write(line);
                line.replace("|,|", "|");
                single.write(line);
            }
        }
        // sqlite3's table: the 24 columns the import fills, with their declared types.
        QStringList cols;
        for (int i = 0; i < ExchangeFile::FieldCount; ++i)
            cols << ExchangeFile::columns().at(i) + (i < ExchangeFile::TextFieldCount ? QStringLiteral(" varchar")
                                                                                      : QStringLiteral(" integer"));
        QFile::remove(d.sqlite_empty);
        {
            Database db;
            db.setDatabaseFile(d.sqlite_empty);
            if (!db.createDatabaseFile()
                || !db.execute(QStringLiteral("CREATE TABLE Customers (%1)").arg(cols.join(QStringLiteral(", "))))) {
                d.error = QStringLiteral("cannot make the sqlite3 target");
                return d;
            }
        }
        d.ok = true;
        return d;
    }();
    return d;
}

bool ready(benchmark::State& state, bool needTool = false)
{
    const Data& d = data();
    if (!d.ok) {
        state.SkipWithError(d.error.toStdString().c_str());
        return false;
    }
    if (needTool && d.sqlite3.isEmpty()) {
        state.SkipWithError("sqlite3 is not installed");
        return false;
    }
    return true;
}

QString freshCopy(const QString& from, const QString& name)
{
    const QString to = file(name);
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-journal"));
    QFile::copy(from, to);
    return to;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void setCounters(benchmark::State& state, const QString& exchangeFile)
{
    state.counters["tickets"] = data().tickets;
    state.counters["file_MiB"] = QFileInfo(exchangeFile).size() / (1024.0 * 1024.0);
}

// ---------------------------------------------------------------- export

void BM_Export_Workcard(benchmark::State& state)
{
    if (!ready(state))
        return;
    Database db;
    db.setDatabaseFile(data().tickets_db);
    db.connect();
    const QString out = file(QStringLiteral("export-workcard.txt"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (ExchangeTransfer::exportTickets(db, out) != ExchangeTransfer::Result::Ok) {
            state.SkipWithError("export failed");
            return;
        }
        state.SetIterationTime(seconds(start));
    }
    setCounters(state, out);
}

void BM_Export_Sqlite3(benchmark::State& state)
{
    if (!ready(state, true))
        return;
    const QString out = file(QStringLiteral("export-sqlite3.txt"));
    const QString script = QStringLiteral(".mode list\n.separator \"|,|\" \"\\n\"\n.once '%1'\nSELECT %2 FROM Customers;\n")
                               .arg(out, ExchangeFile::columns().join(QStringLiteral(", ")));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!runSqlite3(data().sqlite3, data().tickets_db, script)) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        state.SetIterationTime(seconds(start));
    }
    setCounters(state, out);
}

// ---------------------------------------------------------------- import

void BM_Import_Workcard(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        const QString target = freshCopy(data().empty_db, QStringLiteral("import-workcard.rsd"));
        Database db;
        db.setDatabaseFile(target);
        db.connect();
        qint64 n = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto result = ExchangeTransfer::importTickets(db, data().exchange, &n);
        state.SetIterationTime(seconds(start));
        if (result != ExchangeTransfer::Result::Ok || n != data().tickets) {
            state.SkipWithError("import failed");
            return;
        }
    }
    setCounters(state, data().exchange);
}

void BM_Import_Sqlite3(benchmark::State& state)
{
    if (!ready(state, true))
        return;
    const QString script = QStringLiteral(".mode list\n.separator \"|\" \"\\n\"\nBEGIN;\n.import '%1' Customers\nCOMMIT;\n")
                               .arg(data().single_sep);
    for (auto _ : state) {
        const QString target = freshCopy(data().sqlite_empty, QStringLiteral("import-sqlite3.db"));
        const auto start = std::chrono::steady_clock::now();
        const bool ok = runSqlite3(data().sqlite3, target, script);
        state.SetIterationTime(seconds(start));
        if (!ok) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
    }
    // The rows arrived.
    Database db;
    db.setDatabaseFile(file(QStringLiteral("import-sqlite3.db")));
    db.connect();
    RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM Customers"));
    if (rs.idxField(1).integerValue() != data().tickets)
        state.SkipWithError("sqlite3 imported a different number of rows");
    setCounters(state, data().single_sep);
}

// ---------------------------------------------------------------- import memory

long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return 0;
}

// Arg 0: a quarter of the tickets; arg 1: all of them.
void BM_ImportPeakRss(benchmark::State& state)
{
    if (!ready(state))
        return;
    const QString source = state.range(0) == 0 ? data().exchange_part : data().exchange;
    long baseline = 0, peak = 0;
    qint64 n = 0;
    for (auto _ : state) {
        const QString target = freshCopy(data().empty_db, QStringLiteral("import-rss.rsd"));
        Database db;
        db.setDatabaseFile(target);
        db.connect();
        // Start the high-water mark afresh at the memory in use now.
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        baseline = statusKiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        if (ExchangeTransfer::importTickets(db, source, &n) != ExchangeTransfer::Result::Ok) {
            state.SkipWithError("import failed");
            return;
        }
        state.SetIterationTime(seconds(start));
        peak = statusKiB("VmHWM");
    }
    state.counters["tickets"] = double(n);
    state.counters["file_MiB"] = QFileInfo(source).size() / (1024.0 * 1024.0);
    state.counters["rss_before_KiB"] = double(baseline);
    state.counters["peak_rss_KiB"] = double(peak);
    state.counters["rise_KiB"] = double(peak - baseline);
}

// A control for the memory figures: reading the whole file at once, as the import
// does not, raises the peak by about the file's size.
void BM_ReadWholeFileRss(benchmark::State& state)
{
    if (!ready(state))
        return;
    long baseline = 0, peak = 0;
    for (auto _ : state) {
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        baseline = statusKiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        QFile f(data().exchange);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        benchmark::DoNotOptimize(all.constData());
        state.SetIterationTime(seconds(start));
        peak = statusKiB("VmHWM");
    }
    state.counters["file_MiB"] = QFileInfo(data().exchange).size() / (1024.0 * 1024.0);
    state.counters["rss_before_KiB"] = double(baseline);
    state.counters["peak_rss_KiB"] = double(peak);
    state.counters["rise_KiB"] = double(peak - baseline);
}

} // namespace

BENCHMARK(BM_Export_Workcard)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Export_Sqlite3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Import_Workcard)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Import_Sqlite3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ImportPeakRss)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeFileRss)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
