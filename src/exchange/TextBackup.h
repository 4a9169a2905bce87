#pragma once

#include "exchange/ExchangeTransfer.h"
#include "tickets/Ticket.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace wc {

class Database;
class RecordSet;

// The raw text backup: every ticket of table Customers as one labelled, readable
// block (its ID, contact, status choices as words, job, dates and shipping data).
// The file is written only; nothing reads it back.
//
// A block's lines end in CR (a blank line is one more CR), and each block is followed
// by one LF. Text is UTF-8. A status choice of 0 ("None Selected") or outside its list
// leaves its label alone.
class TextBackup {
public:
    // Ok, DbError (its error code and message are on the Database), OpenError (the file
    // could not be created), IoError (writing the file failed): as the exchange export.
    using Result = ExchangeTransfer::Result;

    // The values of one block, as stored.
    struct Record {
        QString ID;
        CustomerContact contact;
        qint64 prioritymenu = 0, jobstatus = 0, paymentstatus = 0, paidby = 0, shipmentstatus = 0,
               shippedvia = 0;
        QString jobdescription, itemID, receiveddate, duedate, shippeddate, tracking, shipcost2, shipcomments;
    };

    // The query whose rows make the backup, in the order the database returns them.
    static QString selectSql();
    // The current row of a record set of selectSql(), its columns found by name.
    static Record recordOf(const RecordSet& rows);
    // Appends the block of one ticket, with the LF that follows it, as UTF-8.
    static void appendBlock(QByteArray& out, const Record& r);
    // The word of a stored status choice, the empty text for 0 or one outside the list.
    static QString statusWord(const char* column, qint64 index);

    // The backup of every row of `rows`, handed to `sink` in order as chunks of about
    // `chunkSize` bytes (nothing when there are no rows), by ExchangeTransfer::produce().
    static bool produce(RecordSet& rows, const std::function<bool(const QByteArray&)>& sink,
                        qsizetype chunkSize = 256 * 1024);

    // Writes the backup of every ticket to `path` by ExchangeTransfer::exportRows(): the
    // query runs before the file is touched, and the file is replaced only when
    // everything was written; on any failure a file already at `path` stays as it was.
    // (SafeFile::failNextWriteAfter() makes the writing fail in tests.)
    static Result write(Database& db, const QString& path);
};

} // namespace wc
