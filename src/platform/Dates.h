#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace wc {

// Date text: the system locale's short form of a date (today unless given).
inline QString shortDate(const QDate& date = QDate::currentDate())
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace wc
