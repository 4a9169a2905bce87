#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace wc {

// The check for damage inside the database file's pages, which opening it does not
// find (opening reads only the file's first page and its list of tables). It runs
// SQLite's quick check (every page, every b-tree and every record's format; indexes are
// not compared with their tables) on a connection of its own that can only read, on a
// worker thread, so start-up does not wait for it. It changes nothing in the file.
//
//   DatabaseCheck::start(App::databasePath(), app);   // after the list is shown
//
// When the check finds damage, the GUI thread shows a plain message (through Dialogs);
// a sound file, or one that could not be checked (busy, interrupted), shows nothing.
//
// The check holds a read lock on the file while it runs, which on a large file is many
// seconds; the program's own writes must never wait for it. So the check gives way:
// when a connection of the program that writes finds the file locked, its busy
// handler (Database::setBusyListener) stops every running check at once, and that
// check is abandoned for this run (NotChecked, nothing shown).
class DatabaseCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Sound,
        Damaged,
        NotChecked, // the check could not run to its end (busy, interrupted)
    };
    struct Result {
        Outcome outcome = Outcome::NotChecked;
        // What the check reported: the damage found, or why it could not run.
        QStringList details;
    };

    // Runs the check on the calling thread and returns what it found.
    static Result run(const QString& path);
    // The message shown for a damaged file.
    static QString damageMessage(const QString& path, const Result& result);

    // Stops every running check at once; each is abandoned (NotChecked). Safe from any
    // thread. The busy listener of the program's connections.
    static void interruptRunning();

    // Starts the check of `path` on a worker thread. Owned by `parent`; destroying it
    // stops a check that is still running and waits for its thread.
    static DatabaseCheck* start(const QString& path, QObject* parent);
    ~DatabaseCheck() override;

    // True once the result reached the GUI thread and was handled.
    bool isDone() const { return m_done; }
    Result result() const { return m_result; }

    // ---- test seam: while on, a check takes its read lock first (a read transaction)
    // and holds it until it is stopped (or 10 seconds pass), as a long check of a large
    // file would, and only then runs the check.
    static void holdReadLockForTest(bool on);

signals:
    // On the GUI thread, after the result was handled (and any message shown).
    void done();

private:
    struct Shared;
    DatabaseCheck(const QString& path, QObject* parent);
    static Result runWith(const QString& path, Shared* shared);
    void handle(const Result& result);

    QString m_path;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    Result m_result;
    bool m_done = false;
};

} // namespace wc
