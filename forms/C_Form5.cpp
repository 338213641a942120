/*
 * Builds the frame the screens share, a tool bar over a body, and on it a screen that can be left
 * by button, pop-up menu or Esc. The three ways out meet in the exit button's click, which calls
 * B_SairClick() under the exception guard. Derived constructors run after these, so they find the
 * tool bar ready and add their buttons to it.
 */
#include "forms/C_Form5.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/Translation.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

using P = TranslatedText::Property;

std::vector<TranslatedText> singleFormTexts()
{
    // The first entry bears the name given to FormTranslation below, not an object name: the form
    // itself is called F_Single_Form5.
    return {
        {u"TF_Single_Form5", P::Caption, {u"<Inserir um Título>", u"<Insertar un Título>", u"<Insert a Title>"}},
        {u"B_Sair", P::Caption, {u"&Sair", u"&Salir", u"E&xit"}},
        {u"B_Sair", P::Hint, {u"Fechar a tela", u"Cierre la pantalla", u"Close the screen"}},
        {u"Sair1", P::Caption, {u"&Sair", u"&Salir", u"E&xit"}},
    };
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = addToolBarFrame(*this, *layout);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("Body"));
    // The stretch of 1 gives the body the spare height when the window grows.
    layout->addWidget(m_body, 1);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Replaces the whole set of flags, so the window has no maximize button unless a derived form
    // adds one.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    B_Sair = addToolBarButton(*ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a tela"), QStyle::SP_DialogCloseButton);
    // B_SairClick() is virtual and looked up at the click, so a derived form's version is the one
    // that runs.
    connect(B_Sair, &QToolButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    QAction* sair = PopupMenu3->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("Sair1"));
    // Taken as a shortcut, Esc does not reach QDialog's own handling, which would reject the
    // dialog and pass B_SairClick() by.
    sair->setShortcut(QKeySequence(Qt::Key_Escape));
    sair->setShortcutContext(Qt::WindowShortcut);
    addAction(sair); // the shortcut works anywhere in the window
    // click() does nothing on a disabled button, so disabling B_Sair also stops the menu entry and
    // Esc.
    connect(sair, &QAction::triggered, this, [this] { B_Sair->click(); });

    siLang_F_Single_Form5 = new FormTranslation(*this, QStringLiteral("TF_Single_Form5"), singleFormTexts());
    siLang_F_Single_Form5->setObjectName(QStringLiteral("siLang_F_Single_Form5"));
    siLang_F_Single_Form5->apply(activeLanguage());
    // FormCreate: let pending window messages through once.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

bool TF_Single_Form5::previewKey(QKeyEvent& event)
{
    return moveOnEnter(*this, event);
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, leaving the menu open; PopupMenu3 must therefore be a lasting
    // object.
    PopupMenu3->popup(event->globalPos());
}

} // namespace pcp063
