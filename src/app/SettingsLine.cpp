/*
 * Converts between Settings and their comma-joined line, escaping commas and percent signs inside
 * each value so that field positions never shift. compose() escapes and joins all eight values,
 * while parse() and field() split on commas and unescape. withField() replaces one field and
 * leaves the others in their stored form.
 */
#include "app/SettingsLine.h"

#include <QStringList>

namespace wc::SettingsLine {

QString escape(const QString& value)
{
    // A value with neither character is its own stored form, so plain lines stay exactly as typed.
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('%')))
        return value;
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar ch : value) {
        // The percent sign is escaped as well; otherwise a typed "%2C" would read back as a comma.
        if (ch == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (ch == QLatin1Char(','))
            out += QStringLiteral("%2C");
        else
            out += ch;
    }
    return out;
}

QString unescape(const QString& stored)
{
    if (!stored.contains(QLatin1Char('%')))
        return stored;
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QStringView rest = QStringView(stored).mid(i, 3);
        // "%2C" is matched in either case ("%2c" too), but "%25" only exactly; near the end mid()
        // yields fewer than three characters, which match neither.
        if (rest.compare(QLatin1String("%2C"), Qt::CaseInsensitive) == 0) {
            out += QLatin1Char(',');
            i += 2;
        } else if (rest == QLatin1String("%25")) {
            out += QLatin1Char('%');
            i += 2;
        } else {
            // A lone percent sign (a file edited by hand) stands for itself.
            out += stored.at(i);
        }
    }
    return out;
}

QString compose(const Settings& s)
{
    return escape(s.server) + QLatin1Char(',') + escape(s.userName) + QLatin1Char(',') + escape(s.password)
        + QLatin1Char(',') + escape(s.sender) + QLatin1Char(',') + escape(s.authenticate.text()) + QLatin1Char(',')
        + escape(s.checkUpdates.text()) + QLatin1Char(',') + escape(s.backupReminder.text()) + QLatin1Char(',')
        + escape(s.interval);
}

Settings parse(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(','));
    // Field numbers start at 1: the line "a,b" gives empty values for fields 3 to 8.
    const auto at = [&parts](int n) { return n <= parts.size() ? unescape(parts.at(n - 1)) : QString(); };
    Settings s;
    s.server = at(Server);
    s.userName = at(UserName);
    s.password = at(Password);
    s.sender = at(Sender);
    s.authenticate = SettingsFlag::fromText(at(Authenticate));
    s.checkUpdates = SettingsFlag::fromText(at(CheckUpdates));
    s.backupReminder = SettingsFlag::fromText(at(BackupReminder));
    s.interval = at(ReminderInterval);
    return s;
}

QString field(const QString& line, int n)
{
    if (n < 1)
        return {};
    const QStringList parts = line.split(QLatin1Char(','));
    if (n > parts.size())
        return {};
    return unescape(parts.at(n - 1));
}

bool flagSet(const QString& line, int n) { return field(line, n) == QLatin1String("1"); }

QString withField(const QString& line, int n, const QString& value)
{
    if (n < 1)
        return line;
    QStringList parts = line.split(QLatin1Char(','));
    // Example: withField("a,b", 4, "x") pads the line to four fields and gives "a,b,,x".
    while (parts.size() < n)
        parts << QString();
    parts[n - 1] = escape(value);
    return parts.join(QLatin1Char(','));
}

} // namespace wc::SettingsLine
