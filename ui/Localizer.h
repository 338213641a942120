#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace pcp063 {

// Texts of the module's grid and date widgets from an ini file beside the
// host program: one [section] per language, in file order, holding
// NAME=text lines. Inactive, or for a name the file lacks, a widget keeps
// its own built-in text.
class Localizer {
public:
    // Reads the whole file; throws pcp063::Error naming the file and line
    // when it cannot be read or is not in that form. Leaves the localizer
    // inactive either way.
    void loadFromFile(const QString& path);

    int languageCount() const { return static_cast<int>(m_languages.size()); }
    QStringList languageNames() const;
    // Languages are numbered from 0; a number beyond the last selects the last.
    void selectLanguage(int index);
    int selectedLanguage() const { return m_selected; }

    void setActive(bool active) { m_active = active && !m_languages.isEmpty(); }
    bool isActive() const { return m_active; }

    // The file's text for `name` in the selected language, or `builtIn`.
    QString text(const QString& name, const QString& builtIn) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    QVector<Language> m_languages;
    int m_selected = 0;
    bool m_active = false;
};

} // namespace pcp063
