#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace wc {

// The exchange file: all tickets as plain UTF-8 text, one ticket a line, 24 fields a
// line joined by "|,|". Fields 1 to 18 are texts (an empty one written as its
// placeholder), fields 19 to 24 the words of six pop-up lists in place of the stored
// indexes; a line break inside a value is written as "^". Nothing is escaped.
//
// The format loses on purpose what it cannot carry: an empty value comes back as its
// placeholder, a line break or a typed "^" comes back as CR, an index outside its list
// comes back as no value, and "|,|" inside a value shifts the later fields.
//
// The work is done on UTF-8 bytes (the export and import stream many rows); the
// QString forms are for callers that hold texts.
class ExchangeFile {
public:
    static constexpr int FieldCount = 24;
    static constexpr int TextFieldCount = 18;
    static constexpr int ListFieldCount = 6;

    // "|,|"
    static QByteArrayView separator();
    // The column of table Customers each field carries, fields 1 to 24 in order.
    static const QStringList& columns();
    // The word list of a list field (field 19 to 24), index 0 first.
    static const QStringList& listWords(int field);
    // What an empty text field (1 to 18) is written as: nothing for the company,
    // "None Selected" for the item ID, "No Data" for the others.
    static QString placeholder(int field);

    // ---- writing
    // The 24 values of one ticket in field order, as UTF-8: each text column's text
    // (a column without value is empty), each list column's stored value in its
    // text form (decimal digits; empty when it has no value).
    using RowValues = std::array<QByteArrayView, FieldCount>;
    // Appends the ticket's line, without a line end, to `out`.
    static void appendLine(QByteArray& out, const RowValues& values);
    static QString line(const QStringList& values);

    // ---- reading
    // One line taken apart: the 18 texts as read and the six list indexes, -1 where
    // the field matched no word of its list (the column then gets no value).
    struct Record {
        std::array<QByteArrayView, TextFieldCount> texts; // views into the line read
        std::array<int, ListFieldCount> lists{};
    };
    // Reads one line (without its line end) in place: every "^" becomes a CR, then the
    // line is cut at "|,|". Returns false for an empty line, which holds no ticket.
    // The record's texts point into `line`.
    static bool readLine(QByteArray& line, Record& record);

    // The same for a line held as text.
    struct TextRecord {
        std::array<QString, TextFieldCount> texts;
        std::array<int, ListFieldCount> lists{};
    };
    static std::optional<TextRecord> readLine(const QString& line);

    // The index a list field's word stands for, -1 when the word is not in the list
    // (exact comparison).
    static int listIndex(int field, QByteArrayView word);
};

} // namespace wc
