#include "app/DatabaseCheck.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace wc {

// What the GUI thread and the worker share: the worker's connection while the check
// runs, so that the GUI thread can interrupt it.
struct DatabaseCheck::Shared {
    std::mutex mutex;
    sqlite3* db = nullptr;
    bool stop = false;
};

namespace {

// At most this many problems are listed.
constexpr int kMaxProblems = 10;

std::atomic<bool> g_holdReadLock{false};

// The checks running now (the registry's mutex is taken before a check's own).
std::mutex& runningMutex()
{
    static std::mutex mutex;
    return mutex;
}

QList<void*>& running()
{
    static QList<void*> checks;
    return checks;
}

// Lists a check as running for as long as it lives.
class Running {
public:
    explicit Running(void* shared) : m_shared(shared)
    {
        std::lock_guard<std::mutex> lock(runningMutex());
        running().append(m_shared);
    }
    ~Running()
    {
        std::lock_guard<std::mutex> lock(runningMutex());
        running().removeOne(m_shared);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    void* m_shared;
};

} // namespace

void DatabaseCheck::interruptRunning()
{
    std::lock_guard<std::mutex> lock(runningMutex());
    for (void* p : running()) {
        auto* shared = static_cast<Shared*>(p);
        std::lock_guard<std::mutex> own(shared->mutex);
        shared->stop = true;
        if (shared->db)
            sqlite3_interrupt(shared->db);
    }
}

void DatabaseCheck::holdReadLockForTest(bool on) { g_holdReadLock = on; }

DatabaseCheck::Result DatabaseCheck::run(const QString& path)
{
    Shared shared;
    return runWith(path, &shared);
}

DatabaseCheck::Result DatabaseCheck::runWith(const QString& path, Shared* shared)
{
    // A save of the program's own connection stops the check rather than wait for it.
    Database::setBusyListener(&DatabaseCheck::interruptRunning);
    const Running listed(shared);

    Result r;
    auto stopped = [&] {
        r.outcome = Outcome::NotChecked;
        r.details = QStringList{QStringLiteral("interrupted")};
        return r;
    };
    Database db;
    db.setDatabaseFile(path);
    auto failed = [&](int code) {
        r.details = QStringList{db.errorMessage()};
        // Damaged pages, a file that is no database, or pages that cannot be read.
        r.outcome = code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR ? Outcome::Damaged
                                                                                            : Outcome::NotChecked;
        return r;
    };
    if (!db.connectReadOnly())
        return failed(db.errorCode());
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->stop)
            return stopped();
        shared->db = db.handle();
    }
    auto isStopped = [shared] {
        std::lock_guard<std::mutex> lock(shared->mutex);
        return shared->stop;
    };
    const bool hold = g_holdReadLock && db.execute(QStringLiteral("BEGIN"));
    if (hold) {
        db.select(QStringLiteral("SELECT count(*) FROM sqlite_master")); // takes the read lock
        QElapsedTimer waited;
        waited.start();
        while (!isStopped() && !waited.hasExpired(10000))
            QThread::msleep(2);
    }
    QStringList rows;
    if (!isStopped()) {
        // A stop that comes before the check's statement starts is not kept by SQLite;
        // the busy handler repeats it while it waits, so the check is stopped then.
        RecordSet rs = db.select(QStringLiteral("PRAGMA quick_check(%1)").arg(kMaxProblems));
        while (!db.error() && !rs.isEOF()) {
            rows << rs.idxField(1).stringValue();
            rs.moveNext();
        }
    }
    bool interrupted;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->db = nullptr;
        interrupted = shared->stop;
    }
    if (hold)
        db.rollback();
    // Whatever an interrupted check returned (an error, or part of its findings), it
    // says nothing about the file.
    if (interrupted)
        return stopped();
    if (db.error())
        return failed(db.errorCode());
    if (rows == QStringList{QStringLiteral("ok")}) {
        r.outcome = Outcome::Sound;
        return r;
    }
    r.outcome = Outcome::Damaged;
    r.details = rows;
    return r;
}

QString DatabaseCheck::damageMessage(const QString& path, const Result& result)
{
    return QStringLiteral("Database Error") + QStringLiteral("\n\n")
        + QStringLiteral("The database file is damaged: ") + QDir::toNativeSeparators(path) + QStringLiteral("\n\n")
        + QStringLiteral("A check of the file found:\n") + result.details.join(QLatin1Char('\n'))
        + QStringLiteral("\n\n")
        + QStringLiteral("Nothing in the file was changed. Some tickets may be missing or wrong: "
                         "keep a copy of the file before you go on.");
}

DatabaseCheck::DatabaseCheck(const QString& path, QObject* parent)
    : QObject(parent), m_path(path), m_shared(std::make_shared<Shared>())
{
    setObjectName(QStringLiteral("DatabaseCheck"));
}

DatabaseCheck* DatabaseCheck::start(const QString& path, QObject* parent)
{
    auto* check = new DatabaseCheck(path, parent);
    std::shared_ptr<Shared> shared = check->m_shared;
    check->m_thread = QThread::create([check, path, shared] {
        const Result r = runWith(path, shared.get());
        // The result reaches the GUI thread as a queued call; messages are shown only
        // there. Should the check object go first, the call is dropped with it.
        QMetaObject::invokeMethod(check, [check, r] { check->handle(r); }, Qt::QueuedConnection);
    });
    check->m_thread->setObjectName(QStringLiteral("DatabaseCheck"));
    check->m_thread->start(QThread::LowPriority);
    return check;
}

DatabaseCheck::~DatabaseCheck()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stop = true;
        if (m_shared->db)
            sqlite3_interrupt(m_shared->db);
    }
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void DatabaseCheck::handle(const Result& result)
{
    m_result = result;
    m_done = true;
    if (result.outcome == Outcome::Damaged)
        Dialogs::message(damageMessage(m_path, result));
    emit done();
}

} // namespace wc
