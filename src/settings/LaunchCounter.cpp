#include "settings/LaunchCounter.h"

#include "platform/Dialogs.h"
#include "platform/LeadingNumber.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsParts.h"

#include <cmath>

namespace wc::LaunchCounter {

float fromContent(const QByteArray& content)
{
    return float(leadingNumber(QString::fromUtf8(content)));
}

Step advance(float counter, double interval)
{
    Step step;
    // Compared in double precision; the raised value is tested before it goes back
    // to single precision.
    if (double(counter) < interval) {
        const double raised = double(counter) + 1.0;
        step.remind = raised == interval;
        step.counter = float(raised);
    } else {
        step.counter = 0;
    }
    return step;
}

QByteArray toContent(float counter)
{
    if (!std::isfinite(counter))
        return QByteArrayLiteral("0");
    const double value = counter;
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QByteArray::number(qint64(value));
    // Nine significant digits bring every single-precision value back unchanged.
    return QByteArray::number(value, 'g', 9);
}

QString reminderMessage(const QString& intervalText)
{
    return QStringLiteral("Reminder: You have launched the program ") + intervalText
        + QStringLiteral(" times. You are encouraged to make a backup of the following files: WorkcardCustomers "
                         "and WorkcardDB.rsd. Refer to the Workcard manual on the location of these files. If you "
                         "wish to turn off this reminder, you may deactivate it in the preferences.");
}

void runReminder(const QString& folder, const Settings& settings, QWidget* parent)
{
    const QString path = SettingsFiles::counterPath(folder);
    // A counter file that leads to the open database (or one of its companion files)
    // is refused, and the user is told which file and why, as for the settings file;
    // any other failure to write the counter passes in silence.
    SafeFile::Error error = SafeFile::Error::None;
    QString why;
    const auto tellWhenRefused = [&] {
        if (error == SafeFile::Error::Protected)
            Dialogs::message(SettingsMessages::counterNotWritten(path, why), parent);
    };
    float counter = 0;
    QByteArray content;
    if (SettingsFiles::readWhole(path, &content))
        counter = fromContent(content);
    // A counter that could not be written back would never advance: no step then.
    if (!SettingsFiles::canWrite(path, &error, &why)) {
        tellWhenRefused();
        return;
    }

    const Step step = advance(counter, leadingNumber(settings.interval));
    if (step.remind)
        Dialogs::message(reminderMessage(settings.interval), parent);
    // Written after the box: a program ended while it is up keeps the old counter.
    if (!SettingsFiles::writeWhole(path, toContent(step.counter), &why, &error))
        tellWhenRefused();
}

} // namespace wc::LaunchCounter
