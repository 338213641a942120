#include "host/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/LangDispatcher.h"

namespace pcp063 {

namespace {

// Qt's translation of its own widgets, from the system's Qt (Debian's
// qt6-translations-l10n): the texts of the Qt the module runs on.
const QString kQtBrazilian = QStringLiteral("qtbase_pt_BR");

} // namespace

QtOwnTexts::QtOwnTexts(LangDispatcher& dispatcher) : m_translator(std::make_unique<QTranslator>())
{
    // Missing, Qt's texts stay in English: nothing of the module depends on them.
    if (!m_translator->load(kQtBrazilian, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        m_translator.reset();
    connect(&dispatcher, &LangDispatcher::languageChanged, this, [this](int language) { follow(language); });
    follow(dispatcher.activeLanguage());
}

QtOwnTexts::~QtOwnTexts()
{
    follow(0);
}

void QtOwnTexts::follow(int language)
{
    const bool wanted = m_translator && language == LangDispatcher::kPortuguese && QCoreApplication::instance();
    if (wanted == m_installed)
        return;
    if (wanted)
        QCoreApplication::installTranslator(m_translator.get());
    else if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    m_installed = wanted;
}

} // namespace pcp063
