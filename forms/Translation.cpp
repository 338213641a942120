/*
 * Puts the texts of one language on a form's components. apply() walks the table, finds each
 * component by object name and passes the text to setCaption() or setHint(), which choose the
 * setter by the component's class. The constructor connects apply() to the dispatcher's
 * languageChanged, so a later change of language runs the same path.
 */
#include "forms/Translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QWidget>

#include "ui/TDataModule_Library.h"

namespace pcp063 {

namespace {

void setCaption(QObject* component, const QString& text)
{
    // Buttons and labels are widgets too, so the QWidget case must stay last; placed earlier, it
    // would set their window title instead of the visible text.
    if (auto* button = qobject_cast<QAbstractButton*>(component))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(component))
        label->setText(text);
    else if (auto* action = qobject_cast<QAction*>(component))
        action->setText(text);
    else if (auto* widget = qobject_cast<QWidget*>(component))
        widget->setWindowTitle(text);
}

void setHint(QObject* component, const QString& text)
{
    if (auto* widget = qobject_cast<QWidget*>(component))
        widget->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(component))
        action->setToolTip(text);
}

// A derived form has its own caption: the base's entry for the form itself
// applies only to a form of exactly that class.
bool formIsExactly(const QWidget& form, const QString& formClass)
{
    // className() includes the namespace: "pcp063::TF_Erro" is cut to "TF_Erro" before the
    // comparison.
    return QString::fromLatin1(form.metaObject()->className()).section(QStringLiteral("::"), -1) == formClass;
}

} // namespace

int activeLanguage()
{
    return DataModule_Library ? DataModule_Library->siLangDispatcher_Main.activeLanguage()
                              : LangDispatcher::kPortuguese;
}

// The form owns this object, so the connection ends with it. Nothing is applied here: the first
// texts need a call to apply().
FormTranslation::FormTranslation(QWidget& form, const QString& formClass, std::vector<TranslatedText> table)
    : QObject(&form), m_form(form), m_formClass(formClass), m_table(std::move(table))
{
    if (DataModule_Library)
        connect(&DataModule_Library->siLangDispatcher_Main, &LangDispatcher::languageChanged, this,
                &FormTranslation::apply);
}

void FormTranslation::apply(int language)
{
    // Languages 1 to 3 become indexes 0 to 2; any other number, such as 0 or 7, falls back to
    // index 0, Portuguese.
    const int index = (language >= 1 && language <= 3 ? language : 1) - 1;
    for (const TranslatedText& entry : m_table) {
        const QString name = QString::fromUtf16(entry.component);
        QObject* component = name == m_formClass ? (formIsExactly(m_form, m_formClass) ? &m_form : nullptr)
                                                 : m_form.findChild<QObject*>(name);
        if (!component)
            continue;
        const QString text = QString::fromUtf16(entry.texts[index]);
        if (entry.property == TranslatedText::Property::Caption)
            setCaption(component, text);
        else
            setHint(component, text);
    }
    emit applied(language);
}

} // namespace pcp063
