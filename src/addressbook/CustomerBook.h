#pragma once

#include "addressbook/CustomerChanges.h"
#include "addressbook/CustomerFile.h"
#include "platform/SafeFile.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace wc {

// The address book file as one window keeps it: its path, the file as this book last
// read or wrote it (its stamp), and the customers then with the changes made here
// since (CustomerChanges, whose rows the window lists).
//
// Other copies of the program write the same file. When it changed since this book
// read or wrote it, it is read again before a save, and the changes made here are
// carried over to what the other copy left: a save with no changes here then writes
// nothing, and one with changes keeps every customer the other copy added or changed.
// A file that is there but can't be read is, for the rest of the run, never written
// over by any book: what it holds is unknown, and an empty list saved over it would
// wipe it.
//
// A look at the file's stamp and the rename that follows it are two steps, and another
// copy can rename in between: so a save holds the lock file beside the address book
// (CustomerFile::lockPath()) from its look at the file to its rename, and copies save
// one at a time. A lock left by a copy that was killed is taken over: at once when its
// process is known to be gone, else once the lock is kStaleLock old. A save that can't
// get the lock within kLockWait writes nothing and fails with lockBusyReason(); the
// changes made here stay for the next save.
class CustomerBook {
public:
    explicit CustomerBook(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    // The customers as last read or written here, and the changes made here since.
    CustomerChanges& changes() { return m_changes; }
    const CustomerChanges& changes() const { return m_changes; }

    // True once the file was read or written here.
    bool hasRead() const { return m_stamp.has_value(); }
    // True when the file is not as this book last read or wrote it (another program
    // wrote, made or removed it since), or was never read here.
    bool fileChanged() const { return SafeFile::stampOf(m_path) != m_stamp; }

    // What taking in a reading of the file did.
    struct Taken {
        enum class Result {
            Failed,   // it could not be read (errorString): the rows are as they were
            Kept,     // there is no file: the rows are as they were, all to be written again
            Replaced, // nothing was held here: the rows are the file's customers as they are
            Rebased,  // the rows are the file's customers with the changes made here carried over
        };
        Result result = Result::Failed;
        QString errorString;
        QList<int> follow; // Rebased: for each row before, its row now (-1: gone)
    };
    // Takes in `reading`, a reading of this book's file, as Taken tells.
    Taken take(CustomerFile::Reading reading);
    // Reads the file and takes it in.
    Taken reload() { return take(CustomerFile::readAll(m_path)); }

    // How a save ended.
    struct Saved {
        enum class Result {
            Written,       // the rows are what the file holds now
            NothingToSave, // nothing was done here that the file does not hold (nothing
                           // at all, when it could not be read earlier in this run)
            NotSaved,      // the file could not be read earlier in this run: the changes
                           // made here were not written
            ReadFailed,    // read again, the file could not be read (errorString)
            WriteFailed,   // it could not be written (errorString): the old file is whole
                           // and the rows stay for the next save
        };
        Result result = Result::NothingToSave;
        QString errorString;
        // The file was read again and the rows are others now: for each row before
        // the save, its row now (-1: gone).
        bool rowsChanged = false;
        QList<int> follow;
    };
    // Writes the rows to the file, over the file as this book last read or wrote it.
    // When it changed since, it is read again first and the changes made here are
    // carried over; with none left, nothing is written. Another program's write at
    // the last moment is read and carried over in turn, kSaveAttempts times at most.
    Saved save();
    static constexpr int kSaveAttempts = 5;

    // How long a save waits for another copy's save to end.
    static constexpr std::chrono::milliseconds kLockWait{10000};
    // How old a lock whose holder can't be told gone otherwise must be to be taken over.
    static constexpr std::chrono::milliseconds kStaleLock{5000};
    // The reason a save gives when another copy held the lock all the while it waited.
    static QString lockBusyReason();
    // Test seam: how long saves wait for the lock (kLockWait unless set).
    static void setLockWait(std::chrono::milliseconds wait) { s_lockWait = wait; }

    // Whether a file that is there could not be read in this run.
    static bool fileUnreadable() { return s_fileUnreadable; }
    // Forgets that, as at the start of a run (tests).
    static void forgetUnreadableFile() { s_fileUnreadable = false; }

private:
    QString m_path;
    // The file as last read or written here (no file: `exists` false); none before
    // the first reading.
    std::optional<SafeFile::Stamp> m_stamp;
    CustomerChanges m_changes;
    static inline bool s_fileUnreadable = false;
    static inline std::chrono::milliseconds s_lockWait = kLockWait;
};

} // namespace wc
