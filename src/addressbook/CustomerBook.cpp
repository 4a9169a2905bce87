#include "addressbook/CustomerBook.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

#include <algorithm>

namespace wc {

namespace {

// Takes `lock`, waiting at most `wait` for another copy to let it go; a lock left by
// a copy that was killed is taken over (QLockFile's stale-lock rule). False, with the
// reason, when it can't be had.
bool takeLock(QLockFile& lock, std::chrono::milliseconds wait, QString* why)
{
    const QDeadlineTimer deadline(wait);
    // Short pauses at first: another copy's save of a small file takes milliseconds.
    qint64 pause = 1;
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError) {
            *why = QStringLiteral("its lock file could not be made: %1").arg(lock.fileName());
            return false;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            *why = CustomerBook::lockBusyReason();
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(std::min(pause, left)));
        pause = std::min<qint64>(pause * 2, 10);
    }
}

} // namespace

QString CustomerBook::lockBusyReason()
{
    return QStringLiteral("another copy of Workcard is saving it and did not finish in time");
}

CustomerBook::Taken CustomerBook::take(CustomerFile::Reading reading)
{
    Taken taken;
    switch (reading.result) {
    case CustomerFile::ReadResult::Failed:
        // The rows stay as they are; the file is never written over in this run.
        s_fileUnreadable = true;
        taken.result = Taken::Result::Failed;
        taken.errorString = std::move(reading.errorString);
        return taken;
    case CustomerFile::ReadResult::Missing:
        // No file: the rows stay (a new book has none), all of which the next save
        // writes again.
        m_changes.dropBase();
        m_stamp = reading.stamp;
        taken.result = Taken::Result::Kept;
        return taken;
    case CustomerFile::ReadResult::Read:
        break;
    }
    m_stamp = reading.stamp;
    if (m_changes.count() == 0 && m_changes.base().isEmpty()) {
        // Nothing held yet (always so at a new book's first reading).
        m_changes.reset(std::move(reading.customers));
        taken.result = Taken::Result::Replaced;
        return taken;
    }
    // The customers another copy saved, with what was added or deleted here since.
    m_changes.rebase(reading.customers, &taken.follow);
    taken.result = Taken::Result::Rebased;
    return taken;
}

CustomerBook::Saved CustomerBook::save()
{
    using Result = Saved::Result;
    Saved saved;
    if (s_fileUnreadable) {
        // What the file holds is unknown: the rows are not written over it.
        saved.result = m_changes.hasChanges() ? Result::NotSaved : Result::NothingToSave;
        return saved;
    }
    // One copy at a time looks at the file, reads and merges it and puts the new one in
    // its place: held from here to the rename, the lock lets no other copy's rename
    // fall between this one's look and its own. The folder is made first, for the
    // lock file.
    QString why;
    QLockFile lock(CustomerFile::lockPath(m_path));
    lock.setStaleLockTime(kStaleLock);
    if (!SafeFile::makeFolderOf(m_path, &why) || !takeLock(lock, s_lockWait, &why)) {
        saved.result = Result::WriteFailed;
        saved.errorString = why;
        return saved;
    }
    // Where each row before the save is after the readings below.
    saved.follow.reserve(m_changes.count());
    for (int row = 0; row < m_changes.count(); ++row)
        saved.follow.append(row);
    // Another copy of the program may have written the file since this book read it:
    // its customers come first, and what was done here is carried over to them. The
    // writer looks at the file once more just before the new one takes its place, and
    // a write made in between is read and carried over in turn.
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        if (fileChanged()) {
            const Taken taken = reload();
            switch (taken.result) {
            case Taken::Result::Failed:
                saved.result = Result::ReadFailed;
                saved.errorString = taken.errorString;
                return saved;
            case Taken::Result::Kept:
                break;
            case Taken::Result::Replaced:
            case Taken::Result::Rebased:
                saved.rowsChanged = true;
                for (int& row : saved.follow)
                    row = row >= 0 ? taken.follow.value(row, -1) : -1;
                break;
            }
            // Nothing was changed here that the file does not hold already.
            if (!m_changes.hasChanges()) {
                saved.result = Result::NothingToSave;
                return saved;
            }
        }
        // m_stamp is set here: without one the file was read just above.
        const QList<CustomerContact> rows = m_changes.rows();
        QString reason;
        SafeFile::Stamp stamp;
        switch (CustomerFile::writeOver(m_path, rows, *m_stamp, &reason, &stamp)) {
        case CustomerFile::WriteResult::Written:
            m_changes.reset(rows);
            m_stamp = stamp;
            saved.result = Result::Written;
            return saved;
        case CustomerFile::WriteResult::Failed:
            saved.result = Result::WriteFailed;
            saved.errorString = reason;
            return saved;
        case CustomerFile::WriteResult::Changed:
            break;
        }
    }
    saved.result = Result::WriteFailed;
    saved.errorString = QStringLiteral("another program kept changing it");
    return saved;
}

} // namespace wc
