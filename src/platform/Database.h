#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QStringList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace wc {

class Database;
class Statement;

// One value of the current row of a record set. A column without a value reads as
// the empty text, 0 or false.
class Field {
public:
    Field() = default;
    explicit Field(QVariant value) : m_value(std::move(value)) {}
    QString stringValue() const;
    qint64 integerValue() const;
    bool booleanValue() const;
    bool isNull() const { return m_value.isNull(); }
    const QVariant& value() const { return m_value; }

private:
    QVariant m_value;
};

// The rows a SELECT produced, read one at a time. The set stands on its first row
// after select(); fields are found by name regardless of case, or by 1-based index.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(RecordSet&&) noexcept;
    RecordSet& operator=(RecordSet&&) noexcept;
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;
    ~RecordSet();

    bool isEOF() const { return m_eof; }
    // Steps to the next row; returns false at the end or on an error (see error()).
    bool moveNext();
    Field field(const QString& name) const;
    Field idxField(int index) const;   // 1 is the first column
    // A column's value as UTF-8 text, straight from the row (numbers as their decimal
    // text, no value as empty text), valid until the set moves on. For bulk reads.
    QByteArrayView utf8Text(int index) const;
    int fieldCount() const;
    bool error() const { return m_errorCode != 0; }
    void close();

private:
    friend class Database;
    RecordSet(Database* db, sqlite3_stmt* stmt);
    bool step();

    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_eof = true;
    int m_errorCode = 0;
};

// One statement prepared once and run many times, each time with fresh bound values
// (bulk inserts). Values are bound by 1-based position; text is UTF-8 and copied.
// A failure of any step lands on the database, as for Database::execute().
class Statement {
public:
    Statement() = default;
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }
    bool bindText(int index, QByteArrayView utf8);
    bool bindInteger(int index, qint64 value);
    bool bindNull(int index);
    // Runs the statement to its end with the values bound, then readies it for the
    // next run with every value cleared. Returns false on an error.
    bool execute();
    void close();

private:
    friend class Database;
    Statement(Database* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    bool checkBind(int rc);

    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// One connection to one SQLite file. SQL is passed as text with '?' placeholders;
// every value the caller supplies travels as a bound parameter.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDatabaseFile(const QString& path) { m_path = path; }
    QString databaseFile() const { return m_path; }

    // Opens an existing file. Fails, leaving the file untouched, when it is missing
    // or cannot be read as a database.
    bool connect();
    // Opens an existing file for reading only: nothing through this connection can
    // change the file. Fails as connect() does.
    bool connectReadOnly();
    // Makes a new file (and its folder) and leaves it connected.
    bool createDatabaseFile();
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Each of these takes exactly one statement: a text with a second statement after
    // the first (anything but blanks, semicolons and comments) is refused with an error
    // and nothing of it runs.
    bool execute(const QString& sql, const QVariantList& params = {});
    RecordSet select(const QString& sql, const QVariantList& params = {});
    // Prepares `sql` for repeated runs; an invalid Statement on an error.
    Statement prepareStatement(const QString& sql);
    qint64 lastInsertId() const;
    int changes() const;

    // A deferred transaction: it takes the write lock at its first write. One that
    // reads first and then writes fails at once with "database is locked" when another
    // connection is writing meanwhile, whatever the busy timeout.
    bool begin();
    // A transaction that takes the write lock at once, waiting up to the busy timeout
    // for another connection's writing to end. Use it for every transaction that writes.
    bool beginImmediate();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    bool error() const { return m_errorCode != 0; }
    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }

    // True when the named table exists.
    bool hasTable(const QString& name);

    sqlite3* handle() const { return m_db; }

    // A bound on the work of what runs on this connection while a StepLimit lives: a
    // statement that goes past `steps` of SQLite's virtual machine stops with an
    // interrupted error, and reached() says so. For answers wanted only when they come
    // quickly: the count of steps, unlike a clock, gives the same outcome every run.
    class StepLimit {
    public:
        StepLimit(Database& db, qint64 steps);
        ~StepLimit();
        StepLimit(const StepLimit&) = delete;
        StepLimit& operator=(const StepLimit&) = delete;
        bool reached() const { return m_left < 0; }

    private:
        static int progress(void* self);
        Database& m_db;
        qint64 m_left;
        int m_look; // steps between two looks
    };

    // Called on the waiting connection's thread when a connection of this program that
    // can write finds the file locked by another connection, before each retry while it
    // waits (up to the busy timeout, 2 seconds). A reader of our own that must never hold up
    // a save (the damage check) gives way here. Null: none. Safe from any thread.
    static void setBusyListener(void (*listener)());

private:
    friend class RecordSet;
    friend class Statement;
    // Compiles one statement; refuses a text that holds more than one.
    sqlite3_stmt* prepareOne(const QString& sql);
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params);
    void setError(int code);
    void setError(int code, const QString& message);
    void clearError();
    bool openFile(const QString& path, int flags);
    bool connectWith(int flags);

    QString m_path;
    sqlite3* m_db = nullptr;
    int m_errorCode = 0;
    QString m_errorMessage;
};

} // namespace wc
