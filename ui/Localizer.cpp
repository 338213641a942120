/*
 * Reads translations into one name-to-text table per language and looks them up with a built-in
 * fallback. A load clears the old state first, so callers then select a language and activate, in
 * either order.
 */
#include "ui/Localizer.h"

#include <QFile>
#include <QStringDecoder>

#include "db/Errors.h"

namespace pcp063 {

void Localizer::loadFromFile(const QString& path)
{
    m_active = false;
    m_languages.clear();
    m_selected = 0;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8(bytes);
    if (utf8.hasError()) // older files are Windows-1252; Latin-1 keeps their letters
        content = QString::fromLatin1(bytes);

    // Parsed into a local list, so a bad line leaves no half-read languages behind.
    QVector<Language> languages;
    const QStringList lines = content.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages.append(Language{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // An empty name, or a text before the first section, is an error.
        if (eq <= 0 || languages.isEmpty())
            throw Error(QStringLiteral("O arquivo de tradução %1 não é válido na linha %2").arg(path).arg(n + 1));
        // Spaces after the equals sign are kept: "OK = Sim" stores " Sim" under "OK". A repeated
        // name replaces the earlier text.
        languages.last().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    if (languages.isEmpty())
        throw Error(QStringLiteral("O arquivo de tradução %1 não tem nenhum idioma").arg(path));
    m_languages = std::move(languages);
}

QStringList Localizer::languageNames() const
{
    QStringList names;
    for (const Language& l : m_languages)
        names.append(l.name);
    return names;
}

void Localizer::selectLanguage(int index)
{
    // With two languages, 5 selects 1 and -1 selects 0; with none, the inner max keeps the upper
    // bound at 0.
    m_selected = std::clamp(index, 0, std::max(0, languageCount() - 1));
}

QString Localizer::text(const QString& name, const QString& builtIn) const
{
    if (!m_active || m_languages.isEmpty())
        return builtIn;
    return m_languages[m_selected].texts.value(name, builtIn);
}

} // namespace pcp063
