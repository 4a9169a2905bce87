#pragma once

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
// commas included, in the last field, so nothing of it is lost.
class CustomerFile {
public:
    // <folder>/WorkcardCustomers (the folder: the settings folder, App::preferencesFolder()).
    static QString path(const QString& folder);

    // The text of one line (without its line end), and back.
    static QString formatLine(const CustomerContact& c);
    static CustomerContact parseLine(QStringView line);

    // The whole file's bytes, and back.
    static QByteArray format(const QList<CustomerContact>& customers);
    static QList<CustomerContact> parse(const QStringList& lines);

    // The customers of the file at `path` (read by SafeFile::readLines: each line UTF-8,
    // else Latin-1); empty when it is missing or unreadable.
    static QList<CustomerContact> read(const QString& path);
    // Replaces the file at `path` whole (SafeFile), making its folder when missing. On
    // failure returns false and leaves any old file as it was.
    static bool write(const QString& path, const QList<CustomerContact>& customers);
};

} // namespace wc
