#include "app/Schema.h"

#include "platform/Database.h"

namespace wc::Schema {

namespace {
struct TableDef {
    const char* name;
    const char* sql;
};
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
    return QString();
}

bool createMissingTables(Database& db)
{
    QStringList missing;
    for (const QString& name : tableNames()) {
        const bool present = db.hasTable(name);
        if (db.error())
            return false;
        if (!present)
            missing << name;
    }
    if (missing.isEmpty())
        return true;
    if (!db.begin())
        return false;
    for (const QString& name : missing) {
        if (!db.execute(createStatement(name)))
            return false;
    }
    return db.commit();
}

} // namespace wc::Schema
