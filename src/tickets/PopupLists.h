#pragma once

#include <QString>
#include <QStringList>

namespace wc {

// The fixed word lists of the record view's seven pop-ups. A pop-up column stores the
// index of its word.
namespace PopupLists {
QStringList prioritymenu();
QStringList jobstatus();
QStringList paymentstatus();
QStringList shipmentstatus();
QStringList paidby();
QStringList shippedvia();
QStringList salestatus();
// The list of the pop-up (or column) of that name; empty for an unknown name.
QStringList byName(const QString& popupName);
// The word at an index, the empty text when the index is outside the list.
QString word(const QStringList& list, qint64 index);
// The word at an index of the list of that pop-up (or column) name.
QString word(const char* popupName, qint64 index);
// The index of a word (exact match), -1 when the list lacks it.
int indexOf(const QStringList& list, const QString& word);
} // namespace PopupLists

} // namespace wc
