#include "mapform/HeldWarnings.h"

#include <exception>

namespace pcp063 {

void AuditWarnings::warn(const QString& text)
{
    if (m_texts.contains(text))
        return;
    m_texts << text;
    if (!m_held)
        showHeld();
}

void AuditWarnings::showHeld()
{
    // Counted before each is shown: a dialog that fails does not show it twice.
    while (m_shown < m_texts.size())
        m_show(m_texts[m_shown++]);
}

HeldWarnings::HeldWarnings(AuditWarnings& warnings) : m_warnings(warnings), m_exceptions(std::uncaught_exceptions())
{
    m_warnings.m_held = true;
}

HeldWarnings::~HeldWarnings() noexcept(false)
{
    m_warnings.m_held = false;
    if (std::uncaught_exceptions() > m_exceptions) {
        m_warnings.m_shown = m_warnings.m_texts.size(); // dropped
        return;
    }
    m_warnings.showHeld();
}

} // namespace pcp063
