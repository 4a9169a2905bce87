/*
 * Keeps a flag's stored text unchanged and reads it as on when its leading number equals 1.
 */
#include "app/Settings.h"

#include "platform/LeadingNumber.h"

namespace wc {

SettingsFlag SettingsFlag::fromText(const QString& text)
{
    SettingsFlag flag;
    flag.m_text = text;
    return flag;
}

bool SettingsFlag::valueIsOne() const { return leadingNumber(m_text) == 1.0; }

} // namespace wc
