#include "BenchSupport.h"

#include "app/Schema.h"
#include "platform/Database.h"
#include "tickets/TicketStore.h"

#include <QProcess>
#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <set>
#include <memory>
#include <fstream>
#include <string>

namespace wc::bench {

namespace {
QString gridText(int columns, int filledRows, int seed)
{
    QString text;
    for (int r = 0; r < 50; ++r) {
        text += QLatin1Char('\t');
        for (int c = 0; c < columns; ++c) {
            if (r < filledRows)
                text += (c == 0) ? QStringLiteral("Item %1-%2").arg(seed).arg(r) : QString::number((seed + r + c) % 97);
            text += QLatin1Char('\t');
        }
    }
    return text;
}
} // namespace

bool makeTicketsDatabase(const QString& path, int count)
{
    QFile::remove(path);
    Database db;
    db.setDatabaseFile(path);
    if (!db.createDatabaseFile() || !Schema::createMissingTables(db))
        return false;
    if (!db.begin())
        return false;
    const QString sql = QStringLiteral(
        "INSERT INTO Customers (Company, FirstName, LastName, Phone, Fax, Email, Address, City, State, PostalCode, "
        "prioritymenu, jobstatus, paymentstatus, shipmentstatus, jobdescription, receiveddate, duedate, shippeddate, "
        "invoice, subtotal, taxfield, shippingcharges, grandtotal, taxrate, salestatus, taxshipping, suppliestotal, "
        "supplieslist, vendorlist, servicestotal, shippedvia, tracking, shipcost2, shipcomments, itemID, paidby) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    static const char* firstNames[] = {"Anna", "Ben", "Carla", "Dev", "Eli", "Fay", "Gus", "Hana"};
    static const char* lastNames[] = {"Smith", "Jones", "Garcia", "Okafor", "Lind", "Novak", "Rossi", "Tanaka"};
    static const char* cities[] = {"Springfield", "Riverton", "Lakeside", "Hillview"};
    for (int i = 0; i < count; ++i) {
        const QVariantList values = {
            QStringLiteral("Company %1").arg(i),
            QString::fromLatin1(firstNames[i % 8]),
            QString::fromLatin1(lastNames[(i / 8) % 8]),
            QStringLiteral("(555) %1-%2").arg(100 + i % 900).arg(1000 + i % 9000),
            QString(),
            QStringLiteral("customer%1@example.org").arg(i),
            QStringLiteral("%1 Main Street").arg(i % 1000),
            QString::fromLatin1(cities[i % 4]),
            QStringLiteral("ST"),
            QStringLiteral("%1").arg(10000 + i % 90000),
            i % 5, i % 6, i % 6, i % 3,
            QStringLiteral("Job %1: print 500 flyers, two colours,\nfold and pack").arg(i),
            QStringLiteral("1/%1/26").arg(1 + i % 28),
            QStringLiteral("2/%1/26").arg(1 + i % 28),
            QString(),
            gridText(5, 3, i),
            QStringLiteral("120.00"), QStringLiteral("6.00"), QStringLiteral("10.00"), QStringLiteral("136.00"),
            QStringLiteral("5"), 0, false, QStringLiteral("12.00"),
            gridText(4, 2, i), gridText(2, 1, i), QStringLiteral("40.00"),
            i % 8, QStringLiteral("1Z%1").arg(i), QStringLiteral("9.50"), QStringLiteral("Leave at the back door"),
            QStringLiteral("ITEM-%1").arg(i), i % 7,
        };
        if (!db.execute(sql, values))
            return false;
    }
    return db.commit();
}

TicketsFile& ticketsFile(int count)
{
    static std::map<int, std::unique_ptr<TicketsFile>> files;
    auto& slot = files[count];
    if (!slot) {
        slot = std::make_unique<TicketsFile>();
        slot->path = scratchDir() + QStringLiteral("/tickets_%1.rsd").arg(count);
        if (!makeTicketsDatabase(slot->path, count))
            qFatal("could not generate the tickets database");
        slot->db.setDatabaseFile(slot->path);
        if (!slot->db.connect())
            qFatal("could not open the tickets database");
    }
    return *slot;
}

QString scratchDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

long peakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

int ticketCount(int fallback)
{
    if (const char* env = std::getenv("WORKCARD_BENCH_TICKETS")) {
        const int n = std::atoi(env);
        if (n > 0)
            return n;
    }
    return fallback;
}

void ticketSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"tickets"});
    for (const int n : std::set<int>{ticketCount(10000), ticketCount(100000)})
        b->Args({n});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

QString listStatementWithText(int searchItem, const char* text)
{
    QString sql = TicketStore::listStatement(searchItem, text != nullptr);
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
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace wc::bench
