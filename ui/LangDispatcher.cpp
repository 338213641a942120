/*
 * Keeps the active language within range and emits languageChanged only when it really changes.
 */
#include "ui/LangDispatcher.h"

namespace pcp063 {

void LangDispatcher::setActiveLanguage(int language)
{
    if (language < kPortuguese || language > kEnglish)
        language = kPortuguese;
    if (language == m_active)
        return;
    m_active = language;
    emit languageChanged(language);
}

} // namespace pcp063
