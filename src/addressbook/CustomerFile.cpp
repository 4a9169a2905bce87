#include "addressbook/CustomerFile.h"

#include "platform/SafeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <utility>

namespace wc {

namespace {

constexpr int kFields = 10;

// UTF-8's byte-order mark, U+FEFF.
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF", 3);

// One line's text. A U+FEFF that begins a line is part of the customer's text: only
// the one at the very start of the file, which the line reader skips, says how the
// file is encoded (Qt's plain UTF-8 conversion would drop it from every line).
QString lineText(QByteArrayView bytes)
{
    if (!bytes.startsWith(kByteOrderMark) || !SafeFile::isValidUtf8(bytes))
        return SafeFile::decodeLine(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                     | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The escape that stands for `ch` in a written value, or null when it stands as it is.
const char* escapeOf(char16_t ch)
{
    switch (ch) {
    case u',': return "\\,";
    case u'\\': return "\\\\";
    case u'\n': return "\\n";
    case u'\r': return "\\r";
    default: return nullptr;
    }
}

// Appends `value` with its commas, backslashes and line breaks escaped; the runs
// between them are appended whole.
void appendEscaped(QString& out, QStringView value)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char* escape = escapeOf(value[i].unicode());
        if (!escape)
            continue;
        out.append(value.sliced(run, i - run));
        out.append(QLatin1String(escape));
        run = i + 1;
    }
    out.append(value.sliced(run));
}

} // namespace

QString CustomerFile::path(const QString& folder) { return folder + QStringLiteral("/WorkcardCustomers"); }

QString CustomerFile::formatLine(const CustomerContact& c)
{
    QString line;
    const QStringList values = c.toList();
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        appendEscaped(line, values.at(i));
    }
    return line;
}

CustomerContact CustomerFile::parseLine(QStringView line)
{
    // One pass over the line: the plain runs between commas and backslashes are
    // appended whole, so a line costs time in step with its length however long it is.
    QStringList values;
    values.reserve(kFields);
    QString field;
    qsizetype run = 0; // start of the plain text not yet added to `field`
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = line[i];
        if (ch == u'\\' && i + 1 < size) {
            const QChar next = line[i + 1];
            QChar value;
            if (next == u',' || next == u'\\')
                value = next;
            else if (next == u'n')
                value = QLatin1Char('\n');
            else if (next == u'r')
                value = QLatin1Char('\r');
            else
                continue; // any other backslash is part of the value
            field.append(line.sliced(run, i - run));
            field.append(value);
            run = i + 2;
            ++i;
            continue;
        }
        // Past the ninth comma, commas stay in the last field.
        if (ch == u',' && values.size() < kFields - 1) {
            field.append(line.sliced(run, i - run));
            values.append(std::move(field));
            field = QString();
            run = i + 1;
        }
    }
    field.append(line.sliced(run));
    values.append(std::move(field));
    return CustomerContact::fromList(values);
}

QByteArray CustomerFile::format(const QList<CustomerContact>& customers)
{
    QString text;
    for (const CustomerContact& c : customers) {
        text += formatLine(c);
        text += QLatin1Char('\n');
    }
    QByteArray bytes = text.toUtf8();
    // A first customer whose text begins with U+FEFF: read back, the file's first mark
    // is taken for the encoding's, so one goes before it and the customer's stays.
    if (bytes.startsWith(kByteOrderMark))
        bytes.prepend(kByteOrderMark);
    return bytes;
}

CustomerFile::ReadResult CustomerFile::read(const QString& path, QList<CustomerContact>& customers,
                                            QString* errorString, SafeFile::Stamp* stamp)
{
    customers.clear();
    if (stamp)
        *stamp = {};
    if (errorString)
        errorString->clear();
    QFile file(path);
    QString why;
    const SafeFile::Error opened = SafeFile::openToRead(file, &why);
    if (opened == SafeFile::Error::Missing)
        return ReadResult::Missing;
    if (opened != SafeFile::Error::None) {
        if (errorString)
            *errorString = why;
        return ReadResult::Failed;
    }
    // The stamp of the file opened, taken before reading: a change made while it is
    // read makes a later stamp of the path differ.
    const SafeFile::Stamp opening = SafeFile::stampOf(file);
    // The open database (or one of its companion files), whatever path leads to it, is
    // no address book: its bytes would be listed as customers. The file opened is the
    // one looked at, so a link swapped in after a look at the path can't slip through.
    if (SafeFile::isProtected(opening, &why)) {
        if (errorString)
            *errorString = why;
        return ReadResult::Failed;
    }
    // Line by line: one line's bytes and text at a time besides the customers.
    SafeFile::LineReader reader(file);
    QByteArray bytes;
    while (reader.readLine(bytes))
        customers.append(parseLine(lineText(bytes)));
    if (reader.failed()) {
        customers.clear();
        if (errorString)
            *errorString = file.error() != QFileDevice::NoError ? file.errorString()
                                                                 : QStringLiteral("the file could not be read to its end");
        return ReadResult::Failed;
    }
    if (stamp)
        *stamp = opening;
    return ReadResult::Read;
}

CustomerFile::Reading CustomerFile::readAll(const QString& path)
{
    Reading reading;
    reading.result = read(path, reading.customers, &reading.errorString, &reading.stamp);
    return reading;
}

QList<CustomerContact> CustomerFile::read(const QString& path)
{
    QList<CustomerContact> customers;
    read(path, customers);
    return customers;
}

QString CustomerFile::lockPath(const QString& path) { return path + QStringLiteral(".lock"); }

bool CustomerFile::write(const QString& path, const QList<CustomerContact>& customers, QString* errorString,
                         SafeFile::Stamp* stamp)
{
    if (stamp)
        *stamp = {};
    return SafeFile::makeFolderOf(path, errorString)
           && SafeFile::writeFile(path, format(customers), errorString, stamp) == SafeFile::Error::None;
}

CustomerFile::WriteResult CustomerFile::writeOver(const QString& path, const QList<CustomerContact>& customers,
                                                  const SafeFile::Stamp& expected, QString* errorString,
                                                  SafeFile::Stamp* stamp)
{
    if (stamp)
        *stamp = {};
    if (!SafeFile::makeFolderOf(path, errorString))
        return WriteResult::Failed;
    switch (SafeFile::writeFile(path, format(customers), expected, errorString, stamp)) {
    case SafeFile::Error::None: return WriteResult::Written;
    case SafeFile::Error::Changed: return WriteResult::Changed;
    default: return WriteResult::Failed;
    }
}

} // namespace wc
