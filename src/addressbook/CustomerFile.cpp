#include "addressbook/CustomerFile.h"

#include "app/App.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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

QString CustomerFile::path() { return App::preferencesFolder() + QStringLiteral("/WorkcardCustomers"); }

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
    if (!readLines(path, lines))
        return {};
    return parse(lines);
}

bool CustomerFile::write(const QString& path, const QList<CustomerContact>& customers)
{
    return writeWhole(path, format(customers));
}

bool CustomerFile::readLines(const QString& path, QStringList& lines)
{
    lines.clear();
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes); // a file written by an older program

    // LF, CRLF and CR all end a line; the end of the text after a final line end
    // gives no further line.
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch != u'\n' && ch != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return true;
}

bool CustomerFile::writeWhole(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not report a failed final flush: flush and check first.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace wc
