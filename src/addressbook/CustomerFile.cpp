#include "addressbook/CustomerFile.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace wc {

namespace {

constexpr int kFields = 10;

void appendEscaped(QString& out, const QString& value)
{
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case u',': out += QLatin1String("\\,"); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += ch;
        }
    }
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
    QStringList values;
    values.reserve(kFields);
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == u'\\' && i + 1 < line.size()) {
            const QChar next = line.at(i + 1);
            if (next == u',' || next == u'\\') {
                field += next;
                ++i;
                continue;
            }
            if (next == u'n' || next == u'r') {
                field += next == u'n' ? QLatin1Char('\n') : QLatin1Char('\r');
                ++i;
                continue;
            }
            // Any other backslash is part of the value.
            field += ch;
            continue;
        }
        if (ch == u',' && values.size() < kFields - 1) {
            values.append(field);
            field.clear();
            continue;
        }
        field += ch; // past the ninth comma, commas stay in the last field
    }
    values.append(field);
    return CustomerContact::fromList(values);
}

QByteArray CustomerFile::format(const QList<CustomerContact>& customers)
{
    QString text;
    for (const CustomerContact& c : customers) {
        text += formatLine(c);
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

QList<CustomerContact> CustomerFile::parse(const QStringList& lines)
{
    QList<CustomerContact> customers;
    customers.reserve(lines.size());
    for (const QString& line : lines)
        customers.append(parseLine(line));
    return customers;
}

QList<CustomerContact> CustomerFile::read(const QString& path)
{
    QStringList lines;
    if (SafeFile::readLines(path, lines) != SafeFile::Error::None)
        return {};
    return parse(lines);
}

bool CustomerFile::write(const QString& path, const QList<CustomerContact>& customers)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return SafeFile::writeFile(path, format(customers)) == SafeFile::Error::None;
}

} // namespace wc
