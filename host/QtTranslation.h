#pragma once

#include <memory>

#include <QObject>

class QTranslator;

namespace pcp063 {

class LangDispatcher;

// Qt's own texts (its print and file dialogs, the standard buttons of a
// message box or a button box, the progress dialog's) in the module's
// language: while the dispatcher's language is Portuguese, Qt's Brazilian
// translation is installed on the application, and it is taken away when the
// language turns to another and when this goes (the module stops or is
// unloaded), so that the host gets back the texts it had.
class QtOwnTexts : public QObject {
public:
    explicit QtOwnTexts(LangDispatcher& dispatcher);
    ~QtOwnTexts() override;
    QtOwnTexts(const QtOwnTexts&) = delete;
    QtOwnTexts& operator=(const QtOwnTexts&) = delete;

    // True while Qt's translation is installed.
    bool installed() const { return m_installed; }

private:
    void follow(int language);

    std::unique_ptr<QTranslator> m_translator;
    bool m_installed = false;
};

} // namespace pcp063
