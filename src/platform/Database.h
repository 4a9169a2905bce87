#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QStringList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace wc {

class Database;

// One value of the current row of a record set. A column without a value reads as
// the empty text, 0 or false.
class Field {
public:
    Field() = default;
    explicit Field(QVariant value) : m_value(std::move(value)) {}
    QString stringValue() const;
    qint64 integerValue() const;
    bool booleanValue() const;
    double doubleValue() const;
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
    int fieldCount() const;
    QStringList fieldNames() const;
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
    // Makes a new file (and its folder) and leaves it connected.
    bool createDatabaseFile();
    void close();
    bool isOpen() const { return m_db != nullptr; }

    bool execute(const QString& sql, const QVariantList& params = {});
    RecordSet select(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    int changes() const;

    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    bool error() const { return m_errorCode != 0; }
    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }

    // True when the named table exists.
    bool hasTable(const QString& name);

    sqlite3* handle() const { return m_db; }

private:
    friend class RecordSet;
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params);
    void setError(int code);
    void setError(int code, const QString& message);
    void clearError();
    bool openFile(const QString& path, int flags);

    QString m_path;
    sqlite3* m_db = nullptr;
    int m_errorCode = 0;
    QString m_errorMessage;
};

} // namespace wc
