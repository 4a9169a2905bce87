#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>
#include <variant>

namespace wc {

// The ten customer fields in the fixed order in which the program handles a customer
// as a unit: saving a new row, the address book and its file, the exchange file, the
// raw text backup and the ticket e-mail.
struct CustomerContact {
    QString Company;
    QString FirstName;
    QString LastName;
    QString Phone;
    QString Fax;
    QString Email;
    QString Address;
    QString City;
    QString State;
    QString PostalCode;

    // One field of the contact's column table.
    struct FieldInfo {
        const char* column;   // column of table Customers
        const char* control;  // record-view edit field of the main window
        const char* label;    // the record page's label
        const char* heading;  // the address book's column heading
        QString CustomerContact::*member;
    };
    // The ten fields, in the fixed order (company first, postal code last).
    static std::span<const FieldInfo> fields();

    // The ten texts in the fixed order, and back (missing texts are empty).
    QStringList toList() const;
    static CustomerContact fromList(const QStringList& values);

    bool operator==(const CustomerContact&) const = default;
};

// One ticket: one row of table Customers, one member per column, each named after
// its column. Texts, date texts and money texts are held exactly as the record
// view's controls show them; the three grids are held as grid text (GridText).
// ID is the key the database assigns on insert; 0 means "not saved yet".
struct Ticket {
    QString FirstName;
    QString LastName;
    QString Address;
    QString Email;
    QString Company;
    QString Phone;
    QString Fax;
    QString City;
    QString State;
    QString PostalCode;
    int prioritymenu = 0;
    int jobstatus = 0;
    int paymentstatus = 0;
    int shipmentstatus = 0;
    QString jobdescription;
    QString receiveddate;
    QString duedate;
    QString shippeddate;
    QString invoice;          // grid text, 5 cells a row
    QString subtotal;
    QString taxfield;
    QString shippingcharges;
    QString grandtotal;
    QString taxrate;
    int salestatus = 0;
    bool taxshipping = false;
    QString suppliestotal;
    QString supplieslist;     // grid text, 4 cells a row
    QString vendorlist;       // grid text, 2 cells a row
    QString servicestotal;
    int shippedvia = 0;
    QString tracking;
    QString shipcost2;
    QString shipcomments;
    QString itemID;
    int paidby = 0;
    qint64 ID = 0;

    CustomerContact contact() const;
    void setContact(const CustomerContact& c);

    bool operator==(const Ticket&) const = default;
};

// The kind of value a column holds, which decides how it is read and written.
enum class ColumnKind {
    Text,     // text, date text or money text: an edit field's text
    Popup,    // pop-up index: the pop-up's selected index
    Boolean,  // a check box
    Grid,     // grid text: the cells of a line grid
    Key,      // ID: shown in the two ID labels, never written
};

// One column of table Customers.
struct TicketColumn {
    const char* column;   // the column's name as the table declares it
    const char* control;  // the main window's control that shows it (objectName)
    ColumnKind kind;
    std::variant<QString Ticket::*, int Ticket::*, bool Ticket::*, qint64 Ticket::*> member;

    // The member's value as a QVariant (QString, int, bool or qint64).
    QVariant value(const Ticket& t) const;
    // Sets the member from a QVariant, converting to the member's type.
    void setValue(Ticket& t, const QVariant& v) const;
};

namespace TicketColumns {
// The 37 columns in the order table Customers declares them; ID is the last.
std::span<const TicketColumn> all();
// The column of that name, found regardless of case ("ItemID" finds itemID).
const TicketColumn* find(const QString& columnName);
// The column shown by that control (exact objectName), nullptr when none.
const TicketColumn* byControl(const QString& controlName);
} // namespace TicketColumns

// The ticket ID text: the form of ID in the first cell of the ticket list, which is
// also the key that loading and deleting read back from the list.
namespace TicketIdText {
// The decimal digits left-filled with zeros to five characters: 7 gives "00007",
// 12345 and 123456 stay as they are.
QString fromId(qint64 id);
// The ID a ticket ID text (or the plain digits of an ID label) stands for: digits
// only, leading zeros allowed. Anything else ("n/a", "", "12a", a sign) gives nothing.
std::optional<qint64> toId(QStringView text);
} // namespace TicketIdText

} // namespace wc
