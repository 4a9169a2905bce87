/*
 * Writes and reads the lines of the exchange file: the text fields, then the pop-up list fields,
 * joined by "|,|". A shared Tables object, built once, holds the column names, each list's words,
 * each text field's placeholder and the most that these fixed parts can add to a line.
 * appendLine() writes a record straight into a pre-sized byte buffer: empty texts become
 * placeholders, line breaks become "^", and list indices become words. readLine() reverses this in
 * place, and the QString overloads wrap both for text.
 */
#include "exchange/ExchangeFile.h"

#include "tickets/PopupLists.h"

#include <algorithm>
#include <cstring>

namespace wc {

namespace {

// Fields 19 to 24: the pop-up list each carries.
const char* const kListColumns[ExchangeFile::ListFieldCount] = {
    "prioritymenu", "jobstatus", "paymentstatus", "paidby", "shippedvia", "shipmentstatus",
};

struct Tables {
    QStringList columns;
    std::array<QStringList, ExchangeFile::ListFieldCount> words;
    std::array<std::vector<QByteArray>, ExchangeFile::ListFieldCount> wordsUtf8;
    std::array<QByteArray, ExchangeFile::TextFieldCount> placeholders;
    qsizetype longestFixed = 0; // the room placeholders and words can take in a line

    Tables()
    {
        columns = {
            QStringLiteral("Company"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
            QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Email"),
            QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
            QStringLiteral("PostalCode"), QStringLiteral("itemID"), QStringLiteral("receiveddate"),
            QStringLiteral("duedate"), QStringLiteral("shippeddate"), QStringLiteral("jobdescription"),
            QStringLiteral("tracking"), QStringLiteral("shipcost2"), QStringLiteral("shipcomments"),
        };
        // List columns are appended after the text columns, so columns() follows field order.
        for (int i = 0; i < ExchangeFile::ListFieldCount; ++i) {
            const QString column = QString::fromLatin1(kListColumns[i]);
            columns << column;
            words[i] = PopupLists::byName(column);
            for (const QString& w : words[i])
                wordsUtf8[i].push_back(w.toUtf8());
        }
        for (int f = 1; f <= ExchangeFile::TextFieldCount; ++f) {
            // Field 1 has no placeholder, so an empty first value writes nothing; field 11 gets
            // "None Selected" and every other text field "No Data".
            if (f == 1)
                placeholders[f - 1] = QByteArray();
            else if (f == 11)
                placeholders[f - 1] = QByteArrayLiteral("None Selected");
            else
                placeholders[f - 1] = QByteArrayLiteral("No Data");
            // longestFixed sums every placeholder and each list's longest word, an upper bound on
            // what appendLine adds beyond the values and separators.
            longestFixed += placeholders[f - 1].size();
        }
        for (const auto& list : wordsUtf8) {
            qsizetype longest = 0;
            for (const QByteArray& w : list)
                longest = std::max(longest, w.size());
            longestFixed += longest;
        }
    }
};

const Tables& tables()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static const Tables t;
    return t;
}

// The index a stored value's text names: "0", "1", ... exactly, nothing else.
int indexFromText(QByteArrayView text, qsizetype listSize)
{
    // At most nine digits keeps value * 10 inside int; a leading zero is refused, so "0" gives 0
    // but "01" gives -1, and "7" with a five-word list gives -1.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    if (text.size() > 1 && text.front() == '0')
        return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value < listSize ? value : -1;
}

char* put(char* out, QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
    // Empty bytes leave out where it is, and memcpy is skipped.
    return out + bytes.size();
}

// Copies a value with each line break (CR LF, CR or LF) written as one "^"; returns
// the end of what it wrote.
char* putText(char* out, QByteArrayView value)
{
    const char* p = value.data();
    const char* end = p + value.size();
    while (p < end) {
        const char* run = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        out = put(out, QByteArrayView(run, p - run));
        if (p == end)
            break;
        *out++ = '^';
        // CR LF counts as one break: "a\r\nb" becomes "a^b", while "a\n\nb" becomes "a^^b".
        if (*p == '\r' && p + 1 < end && p[1] == '\n')
            ++p;
        ++p;
    }
    return out;
}


} // namespace

QByteArrayView ExchangeFile::separator() { return QByteArrayView("|,|", 3); }

const QStringList& ExchangeFile::columns() { return tables().columns; }

const QStringList& ExchangeFile::listWords(int field)
{
    static const QStringList none;
    const int i = field - TextFieldCount - 1;
    return (i >= 0 && i < ListFieldCount) ? tables().words[i] : none;
}

QString ExchangeFile::placeholder(int field)
{
    if (field < 1 || field > TextFieldCount)
        return QString();
    return QString::fromUtf8(tables().placeholders[field - 1]);
}

void ExchangeFile::appendLine(QByteArray& out, const RowValues& values)
{
    const Tables& t = tables();
    const QByteArrayView sep = separator();

    // Room for the longest line these values can make (breaks only get shorter).
    qsizetype room = (FieldCount - 1) * sep.size() + t.longestFixed;
    for (const QByteArrayView& v : values)
        room += v.size();
    const qsizetype start = out.size();
    // The buffer grows once to the bound; the final resize trims it to what was written.
    out.resize(start + room);
    char* p = out.data() + start;

    for (int i = 0; i < TextFieldCount; ++i) {
        if (i > 0)
            p = put(p, sep);
        const QByteArrayView v = values[i];
        // An empty value is written as its placeholder, so reading the line back gives the
        // placeholder text rather than an empty field.
        p = v.isEmpty() ? put(p, t.placeholders[i]) : putText(p, v);
    }
    for (int i = 0; i < ListFieldCount; ++i) {
        p = put(p, sep);
        const auto& words = t.wordsUtf8[i];
        const int index = indexFromText(values[TextFieldCount + i], qsizetype(words.size()));
        // An index that is not plain digits or is past the list leaves this field empty between
        // its separators.
        if (index >= 0)
            p = put(p, words[size_t(index)]);
    }
    out.resize(p - out.constData());
}

QString ExchangeFile::line(const QStringList& values)
{
    std::array<QByteArray, FieldCount> utf8;
    RowValues views;
    for (int i = 0; i < FieldCount; ++i) {
        if (i < values.size())
            utf8[i] = values.at(i).toUtf8();
        // Values past the end of the list stay empty arrays, so those text fields get their
        // placeholders.
        views[i] = utf8[i];
    }
    QByteArray out;
    appendLine(out, views);
    return QString::fromUtf8(out);
}

int ExchangeFile::listIndex(int field, QByteArrayView word)
{
    const int i = field - TextFieldCount - 1;
    if (i < 0 || i >= ListFieldCount)
        return -1;
    const auto& words = tables().wordsUtf8[i];
    for (size_t k = 0; k < words.size(); ++k) {
        // Bytes are compared exactly and the first match wins; a word in no list gives -1.
        if (QByteArrayView(words[k]) == word)
            return int(k);
    }
    return -1;
}

bool ExchangeFile::readLine(QByteArray& line, Record& record)
{
    if (line.isEmpty())
        return false;
    char* data = line.data();
    const qsizetype n = line.size();
    // The line is changed in place and the record's text views point into it, so the line must
    // outlive the record and stay unchanged while the record is in use.
    for (char* p = data; (p = static_cast<char*>(std::memchr(p, '^', size_t(data + n - p)))) != nullptr; ++p)
        *p = '\r';

    const QByteArrayView sep = separator();
    const QByteArrayView all(data, n);
    qsizetype start = 0;
    bool more = true;
    for (int f = 0; f < FieldCount; ++f) {
        QByteArrayView field;
        // Once no separator remains, later fields keep a null view: a short line gives empty
        // texts, and its lists are looked up with an empty word.
        if (more) {
            const qsizetype at = all.indexOf(sep, start);
            if (at < 0) {
                field = all.sliced(start);
                more = false;
            } else {
                field = all.sliced(start, at - start);
                start = at + sep.size();
            }
        }
        if (f < TextFieldCount)
            record.texts[f] = field.isNull() ? QByteArrayView("", 0) : field;
        else
            record.lists[f - TextFieldCount] = listIndex(f + 1, field);
    }
    return true;
}

std::optional<ExchangeFile::TextRecord> ExchangeFile::readLine(const QString& text)
{
    // The UTF-8 copy is local, so the texts are converted to QString before it goes out of scope.
    QByteArray line = text.toUtf8();
    Record record;
    if (!readLine(line, record))
        return std::nullopt;
    TextRecord out;
    for (int i = 0; i < TextFieldCount; ++i)
        out.texts[i] = QString::fromUtf8(record.texts[i]);
    out.lists = record.lists;
    return out;
}

} // namespace wc
