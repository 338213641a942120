#pragma once

#include <QObject>
#include <QStringList>

namespace pcp063 {

// The language every translated form of the module follows:
// 1 Portuguese, 2 Spanish, 3 English.
class LangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LangDispatcher(QObject* parent = nullptr) : QObject(parent) {}

    static constexpr int kPortuguese = 1;
    static constexpr int kSpanish = 2;
    static constexpr int kEnglish = 3;

    QStringList langNames() const
    {
        return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    }
    int activeLanguage() const { return m_active; }
    // A number outside 1..3 selects Portuguese.
    void setActiveLanguage(int language);

signals:
    // Forms re-apply their captions and hints when this fires.
    void languageChanged(int language);

private:
    int m_active = kPortuguese;
};

} // namespace pcp063
