/*
 * Keeps the four tables' names and create statements in one fixed list, and brings a database up
 * to that list without touching what is already there. tableNames() and createStatement() both
 * walk kTables, so the list's order is the creation order. createMissingTables() first checks for
 * missing tables without a lock. Only when some are missing does it open an immediate transaction,
 * check again, run each missing table's statement and commit.
 */
#include "app/Schema.h"

#include "platform/Database.h"

namespace wc::Schema {

namespace {
struct TableDef {
    const char* name;
    const char* sql;
};
// The order here is the order tableNames() reports and the order the tables are created.
const TableDef kTables[] = {
    {"Customers",
     "create table Customers (FirstName varchar, LastName varchar, Address varchar, Email varchar, "
     "Company varchar, Phone varchar, Fax varchar, City varchar, State varchar, PostalCode varchar, "
     "prioritymenu integer, jobstatus integer, paymentstatus integer, shipmentstatus integer,"
     "jobdescription varchar, receiveddate varchar, duedate varchar, shippeddate varchar, invoice varchar,"
     "subtotal varchar, taxfield varchar, shippingcharges varchar, grandtotal varchar, taxrate varchar, "
     "salestatus integer, taxshipping boolean, suppliestotal varchar,supplieslist varchar, vendorlist varchar, "
     "servicestotal varchar, shippedvia integer, tracking varchar, shipcost2 varchar, shipcomments varchar, "
     "itemID varchar, paidby integer,ID integer NOT NULL PRIMARY KEY)"},
    {"Orders",
     "create table Orders (DateOrdered date, DateShipped date, PurchaseOrder varchar, ShipMethod varchar, "
     "Total double, SubTotal double, TotalTax double, TaxRate double, OrderNumber integer NOT NULL PRIMARY KEY, "
     "CustomerID integer)"},
    {"LineItems",
     "create table LineItems (ID integer NOT NULL PRIMARY KEY, Price double, Quantity integer, "
     "ProductName varchar, LineTotal double, PartNumber varchar, OrderNumber integer)"},
    {"Products", "create table Products (Name varchar, Price double, Image binary, PartNumber varchar)"},
};
} // namespace

QStringList tableNames()
{
    QStringList names;
    for (const TableDef& t : kTables)
        names << QString::fromLatin1(t.name);
    return names;
}

QString createStatement(const QString& table)
{
    for (const TableDef& t : kTables) {
        if (table == QLatin1String(t.name))
            return QString::fromLatin1(t.sql);
    }
    // Names are compared exactly, so an unknown or differently cased name such as "customers" gets
    // an empty statement.
    return QString();
}

namespace {
// The tables the database lacks; false on a database error.
bool findMissing(Database& db, QStringList& missing)
{
    missing.clear();
    // hasTable() reports failure through db.error(), so the flag is checked after each call; on a
    // failure part way, missing holds only the names found so far.
    for (const QString& name : tableNames()) {
        const bool present = db.hasTable(name);
        if (db.error())
            return false;
        if (!present)
            missing << name;
    }
    return true;
}
} // namespace

bool createMissingTables(Database& db)
{
    QStringList missing;
    if (!findMissing(db, missing))
        return false;
    if (missing.isEmpty())
        return true; // the usual start: no write lock taken
    // Another copy of the program may be making the same tables at this moment: take
    // the write lock first (waiting for the other to finish), then look again.
    if (!db.beginImmediate())
        return false;
    // Tables that another connection made between the first look and the lock now count as present
    // and are skipped, so no create statement meets an existing table.
    bool ok = findMissing(db, missing);
    for (const QString& name : missing) {
        if (!ok)
            break;
        ok = db.execute(createStatement(name));
    }
    // The && runs commit() only when every create statement succeeded.
    ok = ok && db.commit();
    if (!ok)
        db.rollback(); // keeps the failed statement's error
    return ok;
}

} // namespace wc::Schema
