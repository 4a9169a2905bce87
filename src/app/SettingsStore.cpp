#include "app/SettingsStore.h"

namespace wc {

void SettingsStore::setLine(const QString& line)
{
    if (line == m_line)
        return;
    m_line = line;
    emit changed(m_line);
}

} // namespace wc
