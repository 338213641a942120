#pragma once

#include <memory>

#include <QPointer>

#include <QString>
#include <QStyle>

#include "db/StatementWait.h"

class QHBoxLayout;
class QKeyEvent;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace pcp063 {

// The frame every screen of the module shares: a white tool bar along the
// top (Panel_ToolBar with Panel_TopToolBar, ToolBar1 and the Bevel_Panel
// line) whose buttons are flat, navy and bold with the picture above the
// caption. Returns ToolBar1; its layout takes the buttons.
QWidget* addToolBarFrame(QWidget& form, QVBoxLayout& formLayout);
QToolButton* addToolBarButton(QWidget& toolBar, const QString& name, const QString& caption, const QString& hint,
                              QStyle::StandardPixmap picture);
void addToolBarDivider(QWidget& toolBar, const QString& name, int width);
QHBoxLayout& toolBarLayout(QWidget& toolBar);

// A form that sees keys before its controls do ("key preview").
class KeyPreviewForm {
public:
    virtual ~KeyPreviewForm();
    // True when the form consumed the key.
    virtual bool previewKey(QKeyEvent& event) = 0;

protected:
    KeyPreviewForm();
};

// Enter moves on: in a grid to its next column (wrapping, the key goes on
// to the grid), in a memo nowhere (the key starts a new line), elsewhere to
// the next control in tab order (the key is consumed). True when consumed.
bool moveOnEnter(QWidget& form, QKeyEvent& event);

// The hourglass for the whole screen while it lives (also when what it
// covers fails).
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Long work of a form that lets the window's events through as it goes:
// while it lives the form is closed to input and shows the hourglass, and
// after a moment a window of its own (F_Progresso) tells each step, with a
// button that cancels the work; Escape and the window's close box cancel it
// too. The window keeps its size and its button where they are whatever the
// step's text, and it is the statement wait while it lives: the events go
// through while a statement runs too (no other wait window opens), and a
// cancel asks the server to cancel the statement in flight.
class ProgressWindow;
class WorkInProgress : private StatementWait {
public:
    WorkInProgress(QWidget* form, const QString& title);
    ~WorkInProgress() override;
    WorkInProgress(const WorkInProgress&) = delete;
    WorkInProgress& operator=(const WorkInProgress&) = delete;

    // Tells the step and lets the events through; throws Abort once the
    // user has cancelled.
    void step(const QString& text, int done, int total) const;

private:
    bool keepWaiting(std::chrono::milliseconds elapsed) override;
    void finished() override {}

    QPointer<QWidget> m_form;
    bool m_wasEnabled = true;
    StatementWait* m_previousWait = nullptr;
    // The cancel went to the server once; the statements that clean up
    // after it (a rollback) must run to their end.
    bool m_cancelSent = false;
    std::unique_ptr<ProgressWindow> m_window;
    WaitCursor m_cursor;
};

// Takes the focus off the form's focused control, so that its exit handling
// runs now. False when that handling failed, aborted or kept the focus.
bool takeFocusOff(QWidget& form);

} // namespace pcp063
