#include "mapform/HeldWarnings.h"

#include <exception>

namespace pcp063 {

void AuditWarnings::warn(const QString& text)
{
    if (m_texts.contains(text))
        return;
    m_texts << text;
    if (!m_held)
        m_show(text);
}

HeldWarnings::HeldWarnings(AuditWarnings& warnings) : m_warnings(warnings), m_exceptions(std::uncaught_exceptions())
{
    m_warnings.m_held = true;
}

HeldWarnings::~HeldWarnings() noexcept(false)
{
    m_warnings.m_held = false;
    if (std::uncaught_exceptions() > m_exceptions)
        return;
    // Every text of the run, those told before the hold too.
    const QStringList texts = m_warnings.m_texts;
    for (const QString& text : texts)
        m_warnings.m_show(text);
}

} // namespace pcp063
