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
// Creates the tables the database lacks, in one transaction. On failure returns false
// with the transaction still open and the failed statement's error on the database:
// the caller reports it and rolls back.
bool createMissingTables(Database& db);
} // namespace Schema

} // namespace wc
