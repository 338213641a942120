#pragma once

#include <QDialog>

#include "forms/FormFrame.h"

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace pcp063 {

class FormTranslation;

// The frame of every screen: the white tool bar along the top and a body
// below it. Layout only.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* ToolBar1;
    // Where a derived form places its own controls, below the tool bar.
    QWidget* body() const { return m_body; }

private:
    QWidget* m_body;
};

// A screen with an exit button (also on Esc, through its pop-up menu) on
// which Enter moves to the next field.
class TF_Single_Form5 : public TF_Global_Form5, public KeyPreviewForm {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    FormTranslation* siLang_F_Single_Form5;

    bool previewKey(QKeyEvent& event) override;

protected:
    virtual void B_SairClick();
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace pcp063
