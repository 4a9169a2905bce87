#pragma once

#include <QStringList>

namespace wc {

class Database;

// The database's four tables.
namespace Schema {
// The table names, in the order they are created.
QStringList tableNames();
// The statement that creates a table.
QString createStatement(const QString& table);
// Creates the tables the database lacks. When some are missing, it takes the write
// lock (an immediate transaction, waiting for another connection's writing up to the
// busy timeout), looks again which are missing and creates those, then commits. On
// failure returns false with everything rolled back, no transaction open and the
// failed statement's error on the database for the report. It never removes or
// changes anything already in the file.
bool createMissingTables(Database& db);
} // namespace Schema

} // namespace wc
