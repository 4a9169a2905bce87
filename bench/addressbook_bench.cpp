// The address book file with one very long line: reading it (CustomerFile::read) and
// opening the "Customer Selection" window on it. The reading's time should grow in
// step with the line's length (a line twice as long, about twice the time). Sizes in
// MiB: WORKCARD_BENCH_ADDRESSBOOK_MIB (e.g. "1,8,30"; default 1,4, which CI's smoke
// run uses).
//
// Opening the window is timed twice: until the window is painted and answers (the
// event loop is free), which is what the user waits for before working in it; and
// until the customer is listed and painted. A file over 1 MiB is read on a thread of
// its own, so the first stays short however long the line is. Run on a real display
// to see what a user sees, e.g. under Xvfb:
//   WORKCARD_BENCH_PLATFORM=xcb xvfb-run -a build/bin/addressbook_bench
//
// The line holds the ten fields of one customer, each a tenth of the line, with a
// few escaped commas and non-ASCII letters in every field, as a pasted text would.
#include "BenchSupport.h"

#include "addressbook/CustomerFile.h"
#include "addressbook/CustomerSelectWindow.h"
#include "app/App.h"
#include "platform/ListBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <utility>

using namespace wc;

namespace {

std::vector<int> sizesMiB()
{
    std::vector<int> sizes;
    for (const QByteArray& part : qgetenv("WORKCARD_BENCH_ADDRESSBOOK_MIB").split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n > 0)
            sizes.push_back(n);
    }
    if (sizes.empty())
        sizes = {1, 4};
    return sizes;
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"MiB"});
    for (const int n : sizesMiB())
        b->Args({n});
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

// The address book file holding one customer line of `mib` MiB; made once per size.
QString longLineFile(int mib)
{
    const QString path = bench::scratchDir() + QStringLiteral("/long-%1").arg(mib);
    if (QFileInfo(path).size() > 0)
        return path;
    const qint64 total = qint64(mib) * 1024 * 1024;
    const QByteArray piece = "Acme Print \\, Sign Co. Zo\xC3\xAB ";
    QByteArray line;
    line.reserve(total + 16);
    for (int field = 0; field < 10; ++field) {
        if (field > 0)
            line += ',';
        const qint64 end = total * (field + 1) / 10;
        while (line.size() + piece.size() <= end)
            line += piece;
    }
    line += '\n';
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(line) != line.size())
        qFatal("the long-line file could not be written");
    return path;
}

// Calls `done` once the watched widget has painted and the events waiting then are
// handled: a zero timer started by its first paint fires.
class PaintThenIdle : public QObject {
public:
    explicit PaintThenIdle(std::function<void()> done) : m_done(std::move(done)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, m_done);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_done;
    bool m_painted = false;
};

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadOneLongLine(benchmark::State& state)
{
    const QString path = longLineFile(int(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QList<CustomerContact> customers = CustomerFile::read(path);
        state.SetIterationTime(seconds(start));
        if (customers.size() != 1)
            state.SkipWithError("the line did not come back as one customer");
        benchmark::DoNotOptimize(customers.constData());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// Puts the long-line file of the benchmark's size in place as the address book.
bool putInPlace(benchmark::State& state)
{
    const QString source = longLineFile(int(state.range(0)));
    const QString path = CustomerFile::path(App::preferencesFolder());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (!QFile::copy(source, path)) {
        state.SkipWithError("the address book file could not be put in place");
        return false;
    }
    state.SetLabel(QGuiApplication::platformName().toStdString());
    return true;
}

// The window's customer list, found by name.
ListBox* customerList(CustomerSelectWindow* w) { return w->findChild<ListBox*>(QStringLiteral("CompanyList")); }

// Lets the event loop run until `done` holds, at most a minute.
template <class Done>
bool runUntil(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// From the command to the window painted and the event loop free again (a timer
// started by the list's first paint fires).
void BM_OpenWindowUntilResponsive(benchmark::State& state)
{
    if (!putInPlace(state))
        return;
    for (auto _ : state) {
        bool responsive = false;
        PaintThenIdle watch([&] { responsive = true; });
        const auto start = std::chrono::steady_clock::now();
        CustomerSelectWindow* w = CustomerSelectWindow::instance();
        ListBox* list = customerList(w);
        list->viewport()->installEventFilter(&watch);
        const bool ok = runUntil([&] { return responsive; });
        state.SetIterationTime(seconds(start));
        if (!ok)
            state.SkipWithError("the list was not painted within a minute");
        // The reading is not part of this figure: wait for it before the next round.
        if (!runUntil([&] { return list->listCount() == 1; }))
            state.SkipWithError("the window does not list the one customer");
        delete w;
        QApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(CustomerFile::path(App::preferencesFolder())).size());
}

// From the command to the customer listed and painted.
void BM_OpenWindowUntilListed(benchmark::State& state)
{
    if (!putInPlace(state))
        return;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CustomerSelectWindow* w = CustomerSelectWindow::instance();
        ListBox* list = customerList(w);
        const bool listed = runUntil([&] { return list->listCount() == 1; });
        list->viewport()->repaint();
        QApplication::processEvents();
        state.SetIterationTime(seconds(start));
        if (!listed)
            state.SkipWithError("the window does not list the one customer");
        delete w;
        QApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(CustomerFile::path(App::preferencesFolder())).size());
}

} // namespace

BENCHMARK(BM_ReadOneLongLine)->Apply(sizes);
BENCHMARK(BM_OpenWindowUntilResponsive)->Apply(sizes);
BENCHMARK(BM_OpenWindowUntilListed)->Apply(sizes);

int main(int argc, char** argv) { return bench::runWindowBenchmarks(argc, argv); }
