#pragma once

#include "platform/SafeFile.h"
#include "tickets/Ticket.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace wc {

// The address book file `WorkcardCustomers` in the settings folder: one customer a
// line, the ten contact fields in their fixed order joined by single commas, every
// line ending in LF, UTF-8. An empty address book is an empty file.
//
// A value holding a comma, a backslash or a line break is written with a backslash
// before the comma or backslash and a line break as \n (CR as \r), so it reads back
// unchanged; a value without those characters is written exactly as it is, so a
// line of plain values is the same in files written before the escape existed.
//
// Reading: each line (LF, CRLF or CR ends) is one customer, a blank line included
// (ten empty fields); fields a short line does not reach are empty; nothing is
// trimmed. \, \\ \n \r are undone, any other backslash is kept as it stands. A line
// with more than nine unescaped commas keeps everything after the ninth comma,
// commas included, in the last field, so nothing of it is lost. Reading takes time
// in step with the file's size, however long its lines are.
//
// A UTF-8 byte-order mark at the very start of the file is not data; a U+FEFF that
// begins any line is the customer's text and stays. So that the first customer's
// does too, a file whose text would begin with U+FEFF is written with a mark before it.
class CustomerFile {
public:
    // <folder>/WorkcardCustomers (the folder: the settings folder, App::preferencesFolder()).
    static QString path(const QString& folder);

    // The text of one line (without its line end), and back.
    static QString formatLine(const CustomerContact& c);
    static CustomerContact parseLine(QStringView line);

    // The whole file's bytes.
    static QByteArray format(const QList<CustomerContact>& customers);

    enum class ReadResult {
        Read,    // the whole file was read
        Missing, // there is no file (nor can be: a part of its folder's path is a file)
        Failed,  // there is something at the path that could not be read whole
    };
    // The customers of the file at `path`, read line by line (each line UTF-8, else
    // Latin-1). `customers` is empty unless the file was read whole; after a failure
    // `errorString` gets the reason. A protected file (SafeFile::protect(): the open
    // database and its companions), by whatever path, is a failure with the reason it
    // was protected for, and nothing of it is read. `stamp` gets the stamp of the file
    // read (that of no file when it is missing or could not be read).
    static ReadResult read(const QString& path, QList<CustomerContact>& customers, QString* errorString = nullptr,
                           SafeFile::Stamp* stamp = nullptr);
    // The same, only the customers: empty when it is missing or unreadable.
    static QList<CustomerContact> read(const QString& path);
    // What one reading of the file gave: read()'s result and what it handed back.
    struct Reading {
        ReadResult result = ReadResult::Missing;
        QList<CustomerContact> customers;
        QString errorString;
        SafeFile::Stamp stamp;
    };
    static Reading readAll(const QString& path);
    // The lock file beside the file at `path` that copies of the program hold while one
    // of them reads, merges and replaces it (CustomerBook::save()). Its name is not
    // one of the safe writer's temporary names, so the start's clean-up leaves it.
    static QString lockPath(const QString& path);

    // Replaces the file at `path` whole (SafeFile), making its folder when missing. On
    // failure returns false, leaves any old file as it was and gives the reason in
    // `errorString`; on success `stamp` gets the stamp of the file written.
    static bool write(const QString& path, const QList<CustomerContact>& customers, QString* errorString = nullptr,
                      SafeFile::Stamp* stamp = nullptr);

    enum class WriteResult {
        Written,
        Failed,  // nothing replaced; the reason is in `errorString`
        Changed, // the file is no longer the one expected: nothing replaced
    };
    // The same, only over the file as it was when its stamp was `expected` (no file:
    // a stamp with `exists` false): the stamp of the path is compared just before the
    // new file takes its place, after its bytes were written beside it and synced
    // (SafeFile::Writer::commit()), so another program's write in the meantime is not
    // lost unnoticed.
    static WriteResult writeOver(const QString& path, const QList<CustomerContact>& customers,
                                 const SafeFile::Stamp& expected, QString* errorString = nullptr,
                                 SafeFile::Stamp* stamp = nullptr);
};

} // namespace wc
