#include "settings/Version.h"

#include "app/AppConfig.h"

#include <QLocale>

namespace wc::Version {

double numericValue(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    const auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9'); };
    qsizetype digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (isDigit(j)) {
            ++j;
            ++frac;
        }
        if (frac > 0 || digits > 0) {
            digits += frac;
            i = j;
        }
    }
    if (digits == 0)
        return 0.0;
    QString number = text.mid(start, i - start);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    bool ok = false;
    const double v = QLocale::c().toDouble(number, &ok);
    return ok ? v : 0.0;
}

bool isNewer(double version) { return AppConfig::programVersion < version; }

bool isNewer(const QString& versionText) { return isNewer(numericValue(versionText)); }

} // namespace wc::Version
