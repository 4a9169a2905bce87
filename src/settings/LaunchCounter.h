#pragma once

#include "app/Settings.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace wc {

// The launch counter (file WK_Increment) and the backup reminder it leads to.
namespace LaunchCounter {

// The counter a file's whole content gives: its numeric value in single precision;
// 0 for a missing file or text that does not begin with a number.
float fromContent(const QByteArray& content);

// One launch with the reminder on. The counter goes up by one while it is below the
// interval, and the reminder is due when the raised value equals the interval; a
// counter at or above the interval goes back to 0. With an interval of N >= 1 the
// reminder comes at the N-th launch and then every N + 1 launches; an interval of 0,
// a negative one or one that is not a number never brings it.
struct Step {
    float counter = 0;
    bool remind = false;
};
Step advance(float counter, double interval);

// The counter as the file holds it: a whole number without a point ("7"), any other
// value as decimal text that reads back as the same number.
QByteArray toContent(float counter);

// The reminder, quoting the interval field's text as stored.
QString reminderMessage(const QString& intervalText);

// The whole backup-reminder step of the launch tasks, for settings whose reminder flag
// is on: reads the counter from `folder`, advances it towards the settings' interval,
// shows the reminder (parent window `parent`) when due, and writes the counter after
// the box has been dismissed. A counter file that cannot be written means no step at
// all; when that is because it leads to the open database (or one of its companion
// files), a message names the file and the reason.
void runReminder(const QString& folder, const Settings& settings, QWidget* parent);

} // namespace LaunchCounter

} // namespace wc
