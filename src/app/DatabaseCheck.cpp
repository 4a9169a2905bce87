#include "app/DatabaseCheck.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QThread>

#include <sqlite3.h>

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
} // namespace

DatabaseCheck::Result DatabaseCheck::run(const QString& path)
{
    Shared shared;
    return runWith(path, &shared);
}

DatabaseCheck::Result DatabaseCheck::runWith(const QString& path, Shared* shared)
{
    Result r;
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
            return r;
        shared->db = db.handle();
    }
    QStringList rows;
    {
        RecordSet rs = db.select(QStringLiteral("PRAGMA quick_check(%1)").arg(kMaxProblems));
        while (!db.error() && !rs.isEOF()) {
            rows << rs.idxField(1).stringValue();
            rs.moveNext();
        }
    }
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->db = nullptr;
    }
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
