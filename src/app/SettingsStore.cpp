/*
 * Parses each new line once and emits both signals only when it differs from the line in force.
 */
#include "app/SettingsStore.h"

#include "app/SettingsLine.h"

namespace wc {

void SettingsStore::setLine(const QString& line)
{
    if (line == m_line)
        return;
    m_line = line;
    m_current = SettingsLine::parse(line);
    emit changed(m_line);
    emit settingsChanged(m_current);
}

} // namespace wc
