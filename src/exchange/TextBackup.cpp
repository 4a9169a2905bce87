/*
 * Writes every row of table Customers as a readable labelled text block. recordOf() reads the
 * current row into a Record, finding each column by name, and appendBlock() turns that Record into
 * lines that end in CR, with one LF after the block. appendRecord() joins the two steps into the
 * AppendRow that ExchangeTransfer streams, both for produce() and for write(). The backup
 * therefore gets the exchange export's chunking, its atomic file replacement and its Result codes.
 */
#include "exchange/TextBackup.h"

#include "platform/Database.h"
#include "tickets/PopupLists.h"

namespace wc {

namespace {

constexpr char kCR = '\r';

// Appends the label, then the value as UTF-8, then `ends` CRs; with ends = 2, "Record ID: 7" is
// followed by CR CR, which leaves a blank line.
void line(QByteArray& out, const char* label, const QString& value, int ends = 1)
{
    out.append(label);
    out.append(value.toUtf8());
    out.append(ends, kCR);
}

} // namespace

QString TextBackup::selectSql() { return QStringLiteral("SELECT * FROM Customers"); }

QString TextBackup::statusWord(const char* column, qint64 index)
{
    // A choice of 0 or any negative index gives the empty text without asking PopupLists, so the
    // label stands alone.
    if (index <= 0)
        return QString(); // "None Selected" is not written
    return PopupLists::word(column, index);
}

TextBackup::Record TextBackup::recordOf(const RecordSet& rows)
{
    // Columns are looked up by name, so the column order that SELECT * returns does not matter.
    auto text = [&rows](const char* column) { return rows.field(QString::fromLatin1(column)).stringValue(); };
    auto index = [&rows](const char* column) { return rows.field(QString::fromLatin1(column)).integerValue(); };
    Record r;
    r.ID = text("ID");
    // Each contact member is filled through its member pointer from the column that the fields()
    // table pairs with it.
    for (const CustomerContact::FieldInfo& f : CustomerContact::fields())
        r.contact.*(f.member) = text(f.column);
    r.prioritymenu = index("prioritymenu");
    r.jobstatus = index("jobstatus");
    r.paymentstatus = index("paymentstatus");
    r.paidby = index("paidby");
    r.shipmentstatus = index("shipmentstatus");
    r.shippedvia = index("shippedvia");
    r.jobdescription = text("jobdescription");
    r.itemID = text("itemID");
    r.receiveddate = text("receiveddate");
    r.duedate = text("duedate");
    r.shippeddate = text("shippeddate");
    r.tracking = text("tracking");
    r.shipcost2 = text("shipcost2");
    r.shipcomments = text("shipcomments");
    return r;
}

void TextBackup::appendBlock(QByteArray& out, const Record& r)
{
    // The separator of 58 dashes and a blank line opens every block.
    out.append(58, '-');
    out.append(2, kCR);
    line(out, "Record ID: ", r.ID, 2);

    const CustomerContact& c = r.contact;
    line(out, "Company: ", c.Company);
    line(out, "First Name: ", c.FirstName);
    line(out, "Last Name: ", c.LastName);
    line(out, "Phone: ", c.Phone);
    line(out, "Fax: ", c.Fax);
    line(out, "Email: ", c.Email);
    line(out, "Address: ", c.Address);
    line(out, "City: ", c.City);
    line(out, "State: ", c.State);
    line(out, "Zip Code: ", c.PostalCode, 2);

    line(out, "Priority Status: ", statusWord("prioritymenu", r.prioritymenu));
    line(out, "Job Status: ", statusWord("jobstatus", r.jobstatus));
    line(out, "Payment Status: ", statusWord("paymentstatus", r.paymentstatus));
    line(out, "Paid by: ", statusWord("paidby", r.paidby));
    line(out, "Shipment Status: ", statusWord("shipmentstatus", r.shipmentstatus), 2);

    // The label gets a line of its own, and the text follows on the next line with an empty label,
    // so a multi-line description stays readable.
    line(out, "Description: ", QString());
    line(out, "", r.jobdescription, 2);
    line(out, "Item ID: ", r.itemID, 2);

    line(out, "Received Date: ", r.receiveddate);
    line(out, "Due Date: ", r.duedate);
    line(out, "Shipped Date: ", r.shippeddate, 2);

    line(out, "Shipped Via: ", statusWord("shippedvia", r.shippedvia));
    line(out, "Tracking: ", r.tracking);
    line(out, "Shipcost: ", r.shipcost2);
    line(out, "Shipping Comments: ", QString());
    line(out, "", r.shipcomments);
    out.append('\n'); // the line end after each block
}

namespace {

// Matches ExchangeTransfer::AppendRow, so produce() and write() build each block the same way.
void appendRecord(QByteArray& out, const RecordSet& rows) { TextBackup::appendBlock(out, TextBackup::recordOf(rows)); }

} // namespace

bool TextBackup::produce(RecordSet& rows, const std::function<bool(const QByteArray&)>& sink, qsizetype chunkSize)
{
    return ExchangeTransfer::produce(rows, appendRecord, sink, chunkSize);
}

TextBackup::Result TextBackup::write(Database& db, const QString& path)
{
    return ExchangeTransfer::exportRows(db, selectSql(), path, appendRecord);
}

} // namespace wc
