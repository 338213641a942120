#pragma once

#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace pcp063 {

// One translated text of a form: a component (by object name; the form's
// class name stands for the form itself), its caption or hint, in
// Portuguese, Spanish and English.
struct TranslatedText {
    enum class Property { Caption, Hint };
    const char16_t* component;
    Property property;
    const char16_t* texts[3];
};

// A form's translation table. It applies the active language of the
// module's dispatcher when the form is made, and again whenever the
// language changes. Only captions and hints are translated.
class FormTranslation : public QObject {
    Q_OBJECT
public:
    FormTranslation(QWidget& form, const QString& formClass, std::vector<TranslatedText> table);
    void apply(int language);

signals:
    void applied(int language);

private:
    QWidget& m_form;
    QString m_formClass;
    std::vector<TranslatedText> m_table;
};

// The language the module's dispatcher has active (Portuguese without one).
int activeLanguage();

} // namespace pcp063
