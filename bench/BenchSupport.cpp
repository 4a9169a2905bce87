/*
 * Builds and serves the data the benchmarks run on, and starts the benchmark runs.
 * makeTicketsDatabase fills a new database with deterministic tickets. ticketsFile caches one open
 * database per ticket count, reusing a stored file whose row count still matches. Ticket counts
 * come from WORKCARD_BENCH_TICKETS, and ticketSizes registers them as benchmark arguments.
 * Resident memory figures are read from /proc/self/status. runWindowBenchmarks points Qt and the
 * home folders at scratch locations before it makes the QApplication that the window benchmarks
 * need.
 */
#include "BenchSupport.h"

#include "app/Schema.h"
#include "platform/Database.h"
#include "tickets/TicketStore.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <fstream>
#include <string>

namespace wc::bench {

namespace {
// A grid's text: 50 rows, the first `filledRows` with an item, numbers and a total.
QByteArray gridText(int columns, int filledRows, int seed)
{
    QByteArray text;
    // Reserves room for 50 rows of columns+1 tabs, plus about 8 bytes for each filled cell.
    text.reserve(50 * (columns + 1) + filledRows * columns * 8);
    for (int r = 0; r < 50; ++r) {
        // Each row is a leading tab, then one cell and one tab per column, so empty rows are tabs
        // only. For example, columns 2, filledRows 1 and seed 7 give row 0 as "\tItem 7-0\t8\t",
        // since (7+0+1)%97 is 8, and rows 1 to 49 as "\t\t\t".
        text += '\t';
        for (int c = 0; c < columns; ++c) {
            if (r < filledRows) {
                if (c == 0)
                    text += "Item " + QByteArray::number(seed) + '-' + QByteArray::number(r);
                else
                    text += QByteArray::number((seed + r + c) % 97);
            }
            text += '\t';
        }
    }
    return text;
}

// Names as a shop's customers have them: mostly plain, some with letters beyond ASCII.
const char* const kFirstNames[] = {"Anna", "Ben",  "Carla", "Dev",  "Eli",          "Fay",
                                   "Gus",  "Hana", "Jos\xC3\xA9", "Zo\xC3\xAB", "\xC5\x81ukasz", "Ingrid"};
const char* const kLastNames[] = {"Smith",  "Jones",  "Garcia", "Okafor", "Lind",   "Novak",
                                  "Rossi",  "Tanaka", "M\xC3\xBCller", "\xC3\x98ster", "\xC5\x8Ctani", "Brown",
                                  "Wilson", "Nguyen", "Patel",  "Kowalski"};
const char* const kCities[] = {"Springfield", "Riverton", "Lakeside", "Hillview", "Z\xC3\xBCrich", "Malm\xC3\xB6"};
const char* const kStates[] = {"IL", "WY", "ME", "MA", "TX", "ZH", "CA", "NY"};
const char* const kJobs[] = {"print 500 flyers, two colours", "business cards, 250 each for three staff",
                             "vinyl banner 3 x 1 m with eyelets", "bind 40 theses, hard cover, gold lettering",
                             "shop window lettering, cut vinyl", "repair the folding machine's feeder"};
const char* const kNotes[] = {"fold and pack in boxes of 100", "customer brings the artwork on Friday",
                              "proof by e-mail before printing", "rush job: call when done"};

template <std::size_t N>
const char* pick(const char* const (&list)[N], int i)
{
    // Takes the index modulo the list's size, so any non-negative index lands in the list.
    return list[std::size_t(i) % N];
}
} // namespace

bool makeTicketsDatabase(const QString& path, int count)
{
    // Removes any earlier file at the path, so the count of tickets is exactly `count`.
    QFile::remove(path);
    Database db;
    db.setDatabaseFile(path);
    if (!db.createDatabaseFile() || !Schema::createMissingTables(db))
        return false;
    // All inserts run inside transactions, because committing row by row would be far slower.
    if (!db.begin())
        return false;
    Statement insert = db.prepareStatement(QStringLiteral(
        "INSERT INTO Customers (Company, FirstName, LastName, Phone, Fax, Email, Address, City, State, PostalCode, "
        "prioritymenu, jobstatus, paymentstatus, shipmentstatus, jobdescription, receiveddate, duedate, shippeddate, "
        "invoice, subtotal, taxfield, shippingcharges, grandtotal, taxrate, salestatus, taxshipping, suppliestotal, "
        "supplieslist, vendorlist, servicestotal, shippedvia, tracking, shipcost2, shipcomments, itemID, paidby) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    if (!insert.isValid())
        return false;
    for (int i = 0; i < count; ++i) {
        // A scrambled number, so neighbouring tickets differ as real ones do.
        const int k = int((quint64(i) * 2654435761u) % 1000003u);
        const QByteArray last = pick(kLastNames, k / 7);
        const QByteArray company =
            k % 3 ? last + (k % 2 ? " & Sons " : " Print Shop ") + QByteArray::number(i % 5000) : QByteArray();
        const bool bigInvoice = i % 10 == 0; // one ticket in ten has a long invoice
        const QByteArray description = QByteArray("Job ") + QByteArray::number(i) + ": " + pick(kJobs, k) + ",\n"
            + pick(kNotes, k / 3) + (k % 4 == 0 ? QByteArray("\nsee the note on the back of the order") : QByteArray());
        // Parameters are numbered from 1, and each text() or number() call binds the next one. The
        // 36 calls below must stay in the INSERT's column order.
        int col = 1;
        auto text = [&](const QByteArray& v) { return insert.bindText(col++, v); };
        auto number = [&](qint64 v) { return insert.bindInteger(col++, v); };
        // The && chain stops at the first bind that fails, and the ticket is then not inserted.
        const bool ok = text(company) && text(pick(kFirstNames, k)) && text(last)
            && text("(555) " + QByteArray::number(100 + k % 900) + '-' + QByteArray::number(1000 + k % 9000))
            && text(QByteArray()) && text("customer" + QByteArray::number(i) + "@example.org")
            && text(QByteArray::number(k % 1000) + " Main Street") && text(pick(kCities, k / 11))
            && text(pick(kStates, k / 13)) && text(QByteArray::number(10000 + k % 90000)) && number(k % 5)
            && number(k % 6) && number(k % 6) && number(k % 3) && text(description)
            && text(QByteArray::number(1 + k % 12) + '/' + QByteArray::number(1 + k % 28) + "/25")
            && text(QByteArray::number(1 + (k + 1) % 12) + '/' + QByteArray::number(1 + k % 28) + "/25")
            && text(k % 5 ? QByteArray::number(1 + (k + 2) % 12) + '/' + QByteArray::number(1 + k % 28) + "/25"
                          : QByteArray())
            && text(gridText(5, bigInvoice ? 50 : 1 + k % 4, i)) && text("120.00") && text("6.00") && text("10.00")
            && text("136.00") && text("5") && number(0) && number(0) && text("12.00")
            && text(gridText(4, k % 3, i)) && text(gridText(2, k % 2, i)) && text("40.00") && number(k % 8)
            && text("1Z" + QByteArray::number(i)) && text("9.50")
            && text(k % 4 ? QByteArray("Leave at the back door") : QByteArray("Fragile:\nkeep dry"))
            && text("ITEM-" + QByteArray::number(i)) && number(k % 7);
        if (!ok || !insert.execute())
            return false;
        // Commits and opens a new transaction every 100,000 rows. With count 250,000, commits
        // follow rows 99,999 and 199,999, and the last 50,000 rows are committed at the end.
        if (i % 100000 == 99999 && (!db.commit() || !db.begin()))
            return false;
    }
    // Closes the prepared statement before the final commit.
    insert.close();
    return db.commit();
}

QString dataDir()
{
    const QByteArray env = qgetenv("WORKCARD_BENCH_DATA");
    // An empty or unset WORKCARD_BENCH_DATA means the scratch folder, which is removed at exit.
    return env.isEmpty() ? scratchDir() : QString::fromLocal8Bit(env);
}

TicketsFile& ticketsFile(int count)
{
    // The map is keyed by ticket count and lives until exit, so every call with the same count
    // returns the same open database.
    static std::map<int, std::unique_ptr<TicketsFile>> files;
    auto& slot = files[count];
    if (!slot) {
        slot = std::make_unique<TicketsFile>();
        // Generated once: a file kept in WORKCARD_BENCH_DATA is used again as long as
        // it holds the ticket count asked for (the million takes minutes to make).
        slot->path = dataDir() + QStringLiteral("/tickets_%1.rsd").arg(count);
        // An existing file is reused only if it opens without error and its count(*) of Customers
        // equals `count`. Otherwise it is generated again, and makeTicketsDatabase removes the old
        // file first.
        bool reuse = false;
        if (QFileInfo::exists(slot->path)) {
            Database probe;
            probe.setDatabaseFile(slot->path);
            if (probe.connect()) {
                RecordSet rs = probe.select(QStringLiteral("SELECT count(*) FROM Customers"));
                reuse = !probe.error() && rs.idxField(1).integerValue() == count;
            }
        }
        if (!reuse && !makeTicketsDatabase(slot->path, count))
            qFatal("could not generate the tickets database");
        slot->db.setDatabaseFile(slot->path);
        if (!slot->db.connect())
            qFatal("could not open the tickets database");
    }
    return *slot;
}

QString scratchDir()
{
    // Created at the first call and kept for the process's life, so every call returns the same
    // path.
    static QTemporaryDir dir;
    return dir.path();
}

namespace {
long statusKiB(const char* key)
{
    // Returns the number after the key, in KiB. strtol skips the spaces before it. The result is 0
    // when the file or the key is missing.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, n, key) == 0)
            return std::strtol(line.c_str() + n, nullptr, 10);
    }
    return 0;
}
} // namespace

long peakRssKiB() { return statusKiB("VmHWM:"); }

long currentRssKiB() { return statusKiB("VmRSS:"); }

std::vector<int> ticketCounts()
{
    std::vector<int> counts;
    const QByteArray env = qgetenv("WORKCARD_BENCH_TICKETS");
    // Entries that are not positive integers are dropped. For example, "10000, x,0,500" gives
    // {10000, 500}.
    for (const QByteArray& part : env.split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n > 0)
            counts.push_back(n);
    }
    if (counts.empty())
        counts = {10000, 100000};
    return counts;
}

int ticketCount(int fallback)
{
    const QByteArray env = qgetenv("WORKCARD_BENCH_TICKETS");
    if (env.isEmpty())
        return fallback;
    // Returns the last entry of the list, so "500,100" gives 100. A variable set with no valid
    // entry gives the default list's 100000 rather than `fallback`.
    return ticketCounts().back();
}

void ticketSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets"});
    for (const int n : ticketCounts())
        b->Args({n});
    // Real time rather than CPU time, since much of the work runs in the database engine or in
    // child processes.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

QString listStatementWithText(int searchItem, const char* text)
{
    QString sql = TicketStore::listStatement(searchItem, text != nullptr);
    // Every "?" in the statement gets the same quoted literal, in the form the sqlite3 tool takes
    // on its command line.
    if (text)
        sql.replace(QStringLiteral("?"), QStringLiteral("'%1'").arg(QString::fromLatin1(text)));
    return sql;
}

void runSqliteCli(benchmark::State& state, const QString& path, const QString& sql)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        state.SkipWithError("sqlite3 command-line tool not found");
        return;
    }
    // Each iteration starts a fresh process and discards its output, so the time includes process
    // start-up. A run over 60 s or a nonzero exit marks the benchmark with an error.
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(sqlite3, {path, sql});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
    }
}

int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Returns 1 when an argument is left that Google Benchmark did not recognise.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int runWindowBenchmarks(int argc, char** argv)
{
    // Offscreen unless a display is asked for (WORKCARD_BENCH_PLATFORM=xcb, e.g. under
    // Xvfb), to time what a user sees.
    const QByteArray platform = qgetenv("WORKCARD_BENCH_PLATFORM");
    // The platform must be set before the QApplication below is made, because Qt reads it then.
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // HOME and the XDG folders point inside the scratch folder, so the program's settings and data
    // files are written there.
    const QByteArray home = scratchDir().toLocal8Bit() + "/home";
    QDir().mkpath(QString::fromLocal8Bit(home));
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    // The application object stays alive while runBenchmarks runs the window benchmarks.
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

} // namespace wc::bench
