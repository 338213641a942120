/*
 * Supplies what the module's forms share: the tool bar frame and its buttons, key preview,
 * movement by Enter, the hourglass and the progress window. Key presses reach a form through one
 * application-wide event filter, which lives as long as at least one KeyPreviewForm exists and
 * calls the form's previewKey. Forms answer there with moveOnEnter, while takeFocusOff lets them
 * run a field's exit handling before other work. A tool bar has to come from addToolBarFrame
 * before buttons or dividers are added to it.
 */
#include "forms/FormFrame.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Errors.h"
#include "host/ExceptionGuard.h"

namespace pcp063 {

namespace {

const QColor kNavy(0, 0, 128);

QWidget* whitePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // A plain child widget does not paint its palette's Window colour unless this is set.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

// Routes every key press to the key-preview form it is meant for before the
// control gets it. Installed on the application while such forms exist.
class KeyPreviewFilter : public QObject {
public:
    static void attach()
    {
        // Counts the living forms: the first one installs the filter, later ones share it, and the
        // last one to go deletes it in detach().
        if (s_forms++ == 0) {
            s_filter = new KeyPreviewFilter;
            qApp->installEventFilter(s_filter);
        }
    }
    static void detach()
    {
        if (--s_forms == 0) {
            // Qt drops a destroyed QObject from the application's event filters, so no separate
            // removal is needed.
            delete s_filter;
            s_filter = nullptr;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // A key a control ignores travels on to its parents: preview it once,
        // on its way to the control that has the focus.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != widget->window()->focusWidget())
            return false;
        auto* form = dynamic_cast<KeyPreviewForm*>(widget->window());
        if (!form)
            return false;
        // Stays false unless previewKey returns true, and the key then goes on to the control.
        bool consumed = false;
        guarded([&] { consumed = form->previewKey(*static_cast<QKeyEvent*>(event)); });
        return consumed;
    }

private:
    static inline int s_forms = 0;
    static inline KeyPreviewFilter* s_filter = nullptr;
};

} // namespace

QWidget* addToolBarFrame(QWidget& form, QVBoxLayout& formLayout)
{
    QWidget* panel = whitePanel(&form, QStringLiteral("Panel_ToolBar"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* top = whitePanel(panel, QStringLiteral("Panel_TopToolBar"));
    top->setFixedHeight(5);
    QWidget* toolBar = whitePanel(panel, QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(2, 0, 2, 2);
    row->setSpacing(0);
    QWidget* separator = whitePanel(toolBar, QStringLiteral("Panel_Separator_1"));
    separator->setFixedWidth(1);
    row->addWidget(separator);
    // The closing stretch keeps the buttons to the left and must remain the row's last item, since
    // new buttons are placed just before it.
    row->addStretch(1);
    auto* bevel = new QFrame(panel);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(3);
    column->addWidget(top);
    column->addWidget(toolBar);
    column->addWidget(bevel);
    formLayout.addWidget(panel);
    return toolBar;
}

QHBoxLayout& toolBarLayout(QWidget& toolBar)
{
    // The cast is unchecked: toolBar must carry the QHBoxLayout that addToolBarFrame gave it.
    return *static_cast<QHBoxLayout*>(toolBar.layout());
}

QToolButton* addToolBarButton(QWidget& toolBar, const QString& name, const QString& caption, const QString& hint,
                              QStyle::StandardPixmap picture)
{
    auto* button = new QToolButton(&toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(toolBar.style()->standardIcon(picture));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    // A click on the button leaves the focus in the edited field, so that field's exit handling
    // does not run by itself; takeFocusOff is there for that.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 65 pixels wide as on every screen of the ERP; tall enough for the
    // picture above the caption in this platform's font.
    button->setFixedWidth(65);
    button->setMinimumHeight(40);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, kNavy);
    button->setPalette(palette);
    QHBoxLayout& row = toolBarLayout(toolBar);
    // A new bar holds the separator and the stretch, so the first button goes in at index 1 and
    // the second at index 2, which keeps them in the order of the calls.
    row.insertWidget(row.count() - 1, button); // before the closing stretch
    return button;
}

void addToolBarDivider(QWidget& toolBar, const QString& name, int width)
{
    auto* divider = new QWidget(&toolBar);
    divider->setObjectName(name);
    divider->setFixedWidth(width);
    QHBoxLayout& row = toolBarLayout(toolBar);
    row.insertWidget(row.count() - 1, divider);
}

KeyPreviewForm::KeyPreviewForm()
{
    KeyPreviewFilter::attach();
}

KeyPreviewForm::~KeyPreviewForm()
{
    KeyPreviewFilter::detach();
}

bool moveOnEnter(QWidget& form, QKeyEvent& event)
{
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    QWidget* focused = form.focusWidget();
    if (!focused)
        return false;
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return false;
    if (auto* grid = qobject_cast<QAbstractItemView*>(focused)) {
        const QModelIndex current = grid->currentIndex();
        const int columns = grid->model() ? grid->model()->columnCount(current.parent()) : 0;
        // In a grid of three columns, column 2 leads to (2 + 1) % 3 = 0 in the same row. The test
        // for columns > 0 also keeps the remainder from dividing by zero.
        if (current.isValid() && columns > 0)
            grid->setCurrentIndex(current.sibling(current.row(), (current.column() + 1) % columns));
        return false;
    }
    // The focus chain is a ring, so the walk ends when it is back at the focused control. Hidden,
    // disabled and click-only controls are passed over; if none qualifies the focus stays, yet the
    // key is still consumed.
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused; next = next->nextInFocusChain()) {
        if (next->window() == &form && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

WaitCursor::WaitCursor()
{
    // Qt stacks override cursors, so nested WaitCursor objects work as long as each push here
    // meets its restore in the destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

WorkInProgress::WorkInProgress(QWidget* form, const QString& title) : m_form(form)
{
    if (m_form) {
        // Remembered so that a form that was already disabled stays so when the work ends.
        m_wasEnabled = m_form->isEnabled();
        m_form->setEnabled(false);
    }
    // A window of its own, not modal: the form is closed already, and a
    // modal window would take the place of the next dialog the form opens.
    m_window = std::make_unique<QProgressDialog>(title, QStringLiteral("Cancelar"), 0, 1);
    m_window->setObjectName(QStringLiteral("F_Progresso"));
    m_window->setWindowTitle(title);
    m_window->setWindowModality(Qt::NonModal);
    // Without these two, reaching the maximum would reset or hide the window while further steps
    // may still follow.
    m_window->setAutoClose(false);
    m_window->setAutoReset(false);
    m_window->setMinimumDuration(500);
    m_window->setValue(0);
}

WorkInProgress::~WorkInProgress()
{
    // The progress window goes first, then the form opens again. m_form is a QPointer and reads
    // null if the form was destroyed meanwhile.
    m_window.reset();
    if (m_form)
        m_form->setEnabled(m_wasEnabled);
}

void WorkInProgress::step(const QString& text, int done, int total) const
{
    // A maximum of 0 would turn the bar into a busy indicator, so it is at least 1. With total 5,
    // a done of 7 shows as 5.
    m_window->setMaximum(std::max(1, total));
    m_window->setLabelText(text);
    m_window->setValue(std::min(done, std::max(1, total)));
    // The click on the cancel button is handled in here, so wasCanceled() has to be asked
    // afterwards.
    QCoreApplication::processEvents();
    if (m_window->wasCanceled())
        throw Abort();
}

bool takeFocusOff(QWidget& form)
{
    QWidget* focused = form.focusWidget();
    // focusWidget() also names a control that would get the focus if its window became active;
    // without the real focus there is nothing to leave, and that counts as success.
    if (!focused || !focused->hasFocus())
        return true;
    // The watch must exist before clearFocus(), because the exit handling runs inside that call.
    const ExitWatch watch;
    focused->clearFocus();
    return !watch.failed();
}

} // namespace pcp063
