/*
 * Wraps SQLite's C interface for the rest of the program. Database opens one file, refuses damaged
 * or foreign files, compiles exactly one statement per text with bound values, and keeps the last
 * error code and message. RecordSet and Statement each own one compiled statement, finalize it on
 * close, move or destruction, and report step failures back to the Database that made them, so
 * callers read errors there. Connections that can write use a busy handler that notifies a
 * process-wide listener before each wait; read-only connections use SQLite's plain busy timeout.
 * StepLimit installs a progress handler for its lifetime to cut long statements short.
 */
#include "platform/Database.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace wc {

namespace {

// The cap, in milliseconds, on the total wait for a lock, for both kinds of connection.
constexpr int kBusyTimeoutMs = 2000;

// Atomic so that setBusyListener can run on one thread while a busy handler on another reads it.
std::atomic<void (*)()> g_busyListener{nullptr};

// The busy handler of a connection that can write: tells the listener (again before
// every retry, in case what holds the lock started only after the first call), then
// waits as sqlite3_busy_timeout() would, in growing steps up to the busy timeout.
int busyHandler(void*, int count)
{
    if (void (*listener)() = g_busyListener.load())
        listener();
    // The last step repeats once the table runs out. The table sums to 328 ms, so at count 28 the
    // wait so far is 328 + 16 × 100 = 1928 ms and only 72 ms more is slept. At count 29 the sum is
    // 2028, so the handler returns 0 and the statement fails with SQLITE_BUSY.
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int steps = int(std::size(delays));
    int delay = delays[qMin(count, steps - 1)];
    int prior = 0; // the time waited so far
    // The time already waited is recomputed from count on every call, so the handler keeps no
    // state and its user pointer goes unused.
    for (int i = 0; i < count; ++i)
        prior += delays[qMin(i, steps - 1)];
    if (prior + delay > kBusyTimeoutMs) {
        delay = kBusyTimeoutMs - prior;
        if (delay <= 0)
            return 0;
    }
    sqlite3_sleep(delay);
    return 1;
}

} // namespace

void Database::setBusyListener(void (*listener)()) { g_busyListener.store(listener); }

QString Field::stringValue() const
{
    if (m_value.isNull())
        return QString();
    if (m_value.typeId() == QMetaType::Double) {
        // Fifteen significant digits: 1234.5 gives "1234.5" and 1e20 gives "1e+20".
        return QString::number(m_value.toDouble(), 'g', 15);
    }
    return m_value.toString();
}

qint64 Field::integerValue() const
{
    if (m_value.isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return m_value.toLongLong();
    case QMetaType::Double:
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(m_value.toDouble());
    default: {
        // Digit text stored in an integer column reads back as that number.
        const QString text = m_value.toString().trimmed();
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return v;
        // Text such as " 3.7 " gives 3. Text that is not a number gives 0.
        const double d = text.toDouble(&ok);
        return ok ? static_cast<qint64>(d) : 0;
    }
    }
}

bool Field::booleanValue() const
{
    if (m_value.isNull())
        return false;
    if (m_value.typeId() == QMetaType::QString) {
        const QString t = m_value.toString().trimmed().toLower();
        // "TRUE" and "1" read as true. "yes" and "2.5" read as false, because "2.5" is not integer
        // text.
        return t == QLatin1String("true") || (t.toLongLong() != 0);
    }
    // Numbers go through integerValue, so a double of 0.5 truncates to 0 and reads as false.
    return integerValue() != 0;
}

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(Database* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt)
{
    // Steps at once, so a new set already stands on its first row. An empty result, or a failing
    // first step, leaves it at EOF.
    step();
}

RecordSet::RecordSet(RecordSet&& o) noexcept
    : m_db(o.m_db), m_stmt(o.m_stmt), m_eof(o.m_eof), m_errorCode(o.m_errorCode)
{
    // The source gives up its statement, so only one of the two objects ever finalizes it.
    o.m_stmt = nullptr;
    o.m_eof = true;
}

RecordSet& RecordSet::operator=(RecordSet&& o) noexcept
{
    if (this != &o) {
        // Finalizes this set's own statement before taking over the other's.
        close();
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        m_eof = o.m_eof;
        m_errorCode = o.m_errorCode;
        o.m_stmt = nullptr;
        o.m_eof = true;
    }
    return *this;
}

RecordSet::~RecordSet() { close(); }

void RecordSet::close()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_eof = true;
}

bool RecordSet::step()
{
    if (!m_stmt) {
        m_eof = true;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return true;
    }
    m_eof = true;
    // Anything other than a row or the normal end is recorded both on the set and, with SQLite's
    // message, on the Database.
    if (rc != SQLITE_DONE) {
        m_errorCode = rc;
        if (m_db)
            m_db->setError(rc);
    }
    return false;
}

bool RecordSet::moveNext()
{
    // Once at the end, the statement is not stepped again.
    if (m_eof)
        return false;
    return step();
}

int RecordSet::fieldCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

Field RecordSet::idxField(int index) const
{
    // Index is 1-based. An index out of range, a closed set or no current row gives a null Field.
    if (!m_stmt || m_eof || index < 1 || index > fieldCount())
        return Field();
    const int c = index - 1;
    // The type comes from this row's stored value, not from the column's declared type, so one
    // column can yield different types across rows.
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_INTEGER:
        return Field(QVariant(static_cast<qint64>(sqlite3_column_int64(m_stmt, c))));
    case SQLITE_FLOAT:
        return Field(QVariant(sqlite3_column_double(m_stmt, c)));
    case SQLITE_NULL:
        return Field();
    case SQLITE_BLOB:
        return Field(QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, c)),
                                         sqlite3_column_bytes(m_stmt, c))));
    // SQLITE_TEXT lands here.
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        return Field(QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, c))));
    }
    }
}

QByteArrayView RecordSet::utf8Text(int index) const
{
    if (!m_stmt || m_eof || index < 1 || index > fieldCount())
        return QByteArrayView();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index - 1));
    // sqlite3_column_bytes is called after sqlite3_column_text, so it counts the bytes of the
    // UTF-8 form. A NULL column gives a null pointer and an empty view.
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, index - 1)) : QByteArrayView();
}

Field RecordSet::field(const QString& name) const
{
    if (!m_stmt)
        return Field();
    const int n = fieldCount();
    // Scans the column names on every call. When two columns share a name, the first one wins.
    for (int i = 0; i < n; ++i) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), Qt::CaseInsensitive) == 0)
            return idxField(i + 1);
    }
    return Field();
}

// ---------------------------------------------------------------- Database

Database::~Database() { close(); }

void Database::clearError()
{
    m_errorCode = 0;
    m_errorMessage.clear();
}

void Database::setError(int code)
{
    m_errorCode = code;
    // Takes the connection's own message while one is open, and otherwise SQLite's generic text
    // for the code.
    m_errorMessage = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
}

void Database::setError(int code, const QString& message)
{
    m_errorCode = code;
    m_errorMessage = message;
}

bool Database::openFile(const QString& path, int flags)
{
    // Any earlier connection is closed first, so one Database never holds two handles.
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        setError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
        // A failed open can still allocate a handle, and it is released here.
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    // With extended codes off, errorCode() holds primary codes such as SQLITE_BUSY rather than
    // their extended variants.
    sqlite3_extended_result_codes(m_db, 0);
    if (flags & SQLITE_OPEN_READWRITE)
        sqlite3_busy_handler(m_db, busyHandler, nullptr);
    else
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return true;
}

bool Database::connect() { return connectWith(SQLITE_OPEN_READWRITE); }

bool Database::connectReadOnly() { return connectWith(SQLITE_OPEN_READONLY); }

bool Database::connectWith(int flags)
{
    clearError();
    // A missing path, or one that names a folder, is refused with this message before SQLite sees
    // it.
    if (!QFileInfo(m_path).isFile()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
        return false;
    }
    if (!openFile(m_path, flags))
        return false;
    // SQLite opens any file without complaint and fails only at the first read:
    // read the schema now, so a damaged or foreign file is refused here.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        setError(rc);
        sqlite3_finalize(stmt);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

bool Database::createDatabaseFile()
{
    clearError();
    const QFileInfo info(m_path);
    // Never opens or overwrites an existing file.
    if (info.exists()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("the database file already exists"));
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        setError(SQLITE_CANTOPEN, QStringLiteral("unable to create the database folder"));
        return false;
    }
    if (!openFile(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    // Make the file exist on disk now, not at the first write.
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, "PRAGMA user_version = 0", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) {
        setError(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

namespace {
// Steps between two looks at a StepLimit.
constexpr int kStepsPerLook = 1000;
} // namespace

// m_look is steps clamped to the range 1 to 1000. With steps 250, SQLite calls back every 250
// steps. With 5000, it calls back every 1000 steps. With 0 or less, it calls back on every step.
// Nothing is installed if the connection is not yet open.
Database::StepLimit::StepLimit(Database& db, qint64 steps)
    : m_db(db), m_left(steps), m_look(int(std::clamp<qint64>(steps, 1, kStepsPerLook)))
{
    if (m_db.m_db)
        sqlite3_progress_handler(m_db.m_db, m_look, &StepLimit::progress, this);
}

Database::StepLimit::~StepLimit()
{
    // A connection has one progress handler, so this removes whatever handler is current.
    if (m_db.m_db)
        sqlite3_progress_handler(m_db.m_db, 0, nullptr, nullptr);
}

int Database::StepLimit::progress(void* self)
{
    auto* limit = static_cast<StepLimit*>(self);
    // The budget drops by m_look on each call, and a non-zero return makes SQLite interrupt the
    // statement. With steps 250, the first call leaves 0 and the second leaves -250, so the
    // statement stops near 500 steps.
    limit->m_left -= limit->m_look;
    return limit->m_left < 0 ? 1 : 0;
}

void Database::close()
{
    if (m_db) {
        // sqlite3_close_v2 puts off the real close until every statement still held by a RecordSet
        // or Statement has been finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3_stmt* Database::prepareOne(const QString& sql)
{
    clearError();
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("the database is not open"));
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* const end = utf8.constData() + utf8.size();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        setError(rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (!stmt) {
        setError(SQLITE_MISUSE, QStringLiteral("no SQL statement was given"));
        return nullptr;
    }
    // SQLite compiles only the first statement of the text and hands back the rest:
    // anything there but blanks, semicolons and comments would be silently skipped.
    while (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &next, &after);
        sqlite3_finalize(next);
        // The after == tail test stops a loop that would make no progress.
        if (rc != SQLITE_OK || next || after == tail) {
            sqlite3_finalize(stmt);
            setError(SQLITE_ERROR, QStringLiteral("only one SQL statement can be run at a time"));
            return nullptr;
        }
        tail = after;
    }
    return stmt;
}

sqlite3_stmt* Database::prepare(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* stmt = prepareOne(sql);
    if (!stmt)
        return nullptr;
    int rc = SQLITE_OK;
    // The count must match exactly: "a = ? AND b = ?" with one value fails with SQLITE_RANGE
    // before anything is bound.
    if (sqlite3_bind_parameter_count(stmt) != params.size()) {
        sqlite3_finalize(stmt);
        setError(SQLITE_RANGE, QStringLiteral("wrong number of parameters"));
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, idx, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            // Every other type, such as a QString or a date, is bound as its toString() text.
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because t is destroyed at the end of
            // this case.
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            setError(rc);
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    return stmt;
}

bool Database::execute(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* stmt = prepare(sql, params);
    if (!stmt)
        return false;
    int rc;
    // Rows are stepped through and discarded, so a SELECT given to execute() runs but returns
    // nothing.
    do {
        rc = sqlite3_step(stmt);
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
        setError(rc);
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

RecordSet Database::select(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* stmt = prepare(sql, params);
    // On failure, the caller gets an empty set already at EOF, and the error is on the Database.
    if (!stmt)
        return RecordSet();
    return RecordSet(this, stmt);
}

Statement Database::prepareStatement(const QString& sql)
{
    sqlite3_stmt* stmt = prepareOne(sql);
    return stmt ? Statement(this, stmt) : Statement();
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Statement&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt)
{
    o.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept
{
    if (this != &o) {
        close();
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        o.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement() { close(); }

void Statement::close()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

bool Statement::checkBind(int rc)
{
    if (rc == SQLITE_OK)
        return true;
    if (m_db)
        m_db->setError(rc);
    return false;
}

bool Statement::bindText(int index, QByteArrayView utf8)
{
    if (!m_stmt)
        return false;
    // A null view would bind NULL: empty text stays text.
    const char* data = utf8.data() ? utf8.data() : "";
    // The explicit length keeps any zero bytes inside the text.
    return checkBind(sqlite3_bind_text64(m_stmt, index, data, sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8));
}

bool Statement::bindInteger(int index, qint64 value)
{
    return m_stmt && checkBind(sqlite3_bind_int64(m_stmt, index, value));
}

bool Statement::bindNull(int index)
{
    return m_stmt && checkBind(sqlite3_bind_null(m_stmt, index));
}

bool Statement::execute()
{
    if (!m_stmt) {
        if (m_db)
            m_db->setError(SQLITE_MISUSE, QStringLiteral("the statement is not prepared"));
        return false;
    }
    if (m_db)
        m_db->clearError();
    int rc;
    do {
        rc = sqlite3_step(m_stmt);
    } while (rc == SQLITE_ROW);
    // The step's error, with its message, before reset() may replace it.
    if (rc != SQLITE_DONE && m_db)
        m_db->setError(rc);
    sqlite3_reset(m_stmt);
    // Leaves the statement ready to run again with every parameter NULL until it is bound afresh.
    sqlite3_clear_bindings(m_stmt);
    return rc == SQLITE_DONE;
}

qint64 Database::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Database::inTransaction() const
{
    // SQLite's autocommit flag is 0 only inside an open transaction.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool Database::begin()
{
    return execute(QStringLiteral("begin transaction"));
}

bool Database::beginImmediate()
{
    return execute(QStringLiteral("begin immediate transaction"));
}

bool Database::commit()
{
    // Committing outside a transaction counts as success and clears any earlier error.
    if (!inTransaction()) {
        clearError();
        return true;
    }
    return execute(QStringLiteral("commit"));
}

bool Database::rollback()
{
    // A rollback follows a failed statement: keep that statement's error for the
    // report unless the rollback itself fails.
    if (!inTransaction())
        return true;
    // Saved so the caller still sees the failure that led to the rollback. The execute() below
    // clears it on success.
    const int code = m_errorCode;
    const QString message = m_errorMessage;
    if (!execute(QStringLiteral("rollback")))
        return false;
    m_errorCode = code;
    m_errorMessage = message;
    return true;
}

bool Database::hasTable(const QString& name)
{
    // COLLATE NOCASE lets "Jobs" match a table named "jobs". Views do not match. A failed query
    // also reads as no table.
    RecordSet rs = select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                          {name});
    return !rs.isEOF();
}

} // namespace wc
