#pragma once

#include <functional>
#include <utility>

namespace wc {

class Database;

// The one database connection as the windows and commands are given it when the
// program is put together (Workcard.cpp, from App::databaseAccess()): the connection,
// once start-up has opened it, and the common database-error report. They are given it
// before the database is open (the registrations run first), so the connection is
// asked for when it is used. A default one has neither: no connection, no report.
class DatabaseAccess {
public:
    DatabaseAccess() = default;
    DatabaseAccess(std::function<Database*()> connection, std::function<void(bool rollback)> report)
        : m_connection(std::move(connection)), m_report(std::move(report))
    {
    }

    // The open connection; nullptr before start-up has opened it, after the program's
    // end, or with none.
    Database* connection() const { return m_connection ? m_connection() : nullptr; }
    // "Database Error: " + code + two line ends + message, then a rollback when asked.
    void reportError(bool rollback) const
    {
        if (m_report)
            m_report(rollback);
    }

private:
    std::function<Database*()> m_connection;
    std::function<void(bool rollback)> m_report;
};

} // namespace wc
