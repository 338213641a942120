#include "forms/FormFrame.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Errors.h"
#include "ui/ExceptionGuard.h"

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

// The window of a form's long work. Its width is fixed and a step's text
// is cut to it, so that nothing moves under the pointer on its way to the
// button; Escape and the close box ask to cancel as the button does. It
// stays up until the work ends, saying that it is being cancelled.
class ProgressWindow : public QDialog {
public:
    ProgressWindow(const QString& title, QWidget* form) : QDialog(form ? form->window() : nullptr)
    {
        setObjectName(QStringLiteral("F_Progresso"));
        setWindowTitle(title);
        setWindowModality(Qt::NonModal);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto* column = new QVBoxLayout(this);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("lbPasso"));
        m_label->setFixedWidth(kTextWidth);
        m_label->setTextFormat(Qt::PlainText);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("pbProgresso"));
        m_bar->setFixedWidth(kTextWidth);
        m_bar->setRange(0, 1);
        m_bar->setValue(0);
        m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
        m_cancel->setObjectName(QStringLiteral("B_Cancelar"));
        m_cancel->setAutoDefault(false);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_cancel);
        column->addWidget(m_label);
        column->addWidget(m_bar);
        column->addLayout(row);
        column->setSizeConstraint(QLayout::SetFixedSize);
        connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
        tell(title, 0, 1);
        m_showTimer.setSingleShot(true);
        connect(&m_showTimer, &QTimer::timeout, this, [this] { appear(); });
        m_showTimer.start(kShowAfterMs);
    }

    bool cancelled() const { return m_cancelled; }

    void tell(const QString& text, int done, int total)
    {
        m_bar->setMaximum(std::max(1, total));
        m_bar->setValue(std::clamp(done, 0, std::max(1, total)));
        if (m_cancelled)
            return;
        m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, kTextWidth));
        m_label->setToolTip(text);
    }

    void reject() override { cancel(); }

private:
    // Wide enough for a map's title and its step in the platform's font;
    // longer texts are cut, never the window widened.
    static constexpr int kTextWidth = 440;
    // Work shorter than this shows no window at all.
    static constexpr int kShowAfterMs = 500;

    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        m_cancel->setEnabled(false);
        m_label->setText(QStringLiteral("Cancelando..."));
        m_label->setToolTip(QString());
    }

    // Shown, it takes the keyboard, so that Escape reaches it; and the
    // pointer over it is an arrow with the hourglass, the sign that it
    // still clicks.
    void appear()
    {
        show();
        raise();
        activateWindow();
        m_cancel->setFocus(Qt::OtherFocusReason);
        QApplication::changeOverrideCursor(Qt::BusyCursor);
    }

    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QTimer m_showTimer;
    bool m_cancelled = false;
};

WorkInProgress::WorkInProgress(QWidget* form, const QString& title) : m_form(form)
{
    if (m_form) {
        m_wasEnabled = m_form->isEnabled();
        m_form->setEnabled(false);
    }
    // A window of its own, not modal: the form is closed already, and a
    // modal window would take the place of the next dialog the form opens.
    // The form's child all the same: the ERP opens the form modally, and a
    // window that is not the modal form's own gets none of the user's
    // input. A window may take input while its parent is closed to it.
    m_window = std::make_unique<ProgressWindow>(title, m_form);
    m_window->setEnabled(true);
    m_previousWait = statementWait();
    setStatementWait(this);
}

WorkInProgress::~WorkInProgress()
{
    setStatementWait(m_previousWait);
    m_window.reset();
    if (m_form)
        m_form->setEnabled(m_wasEnabled);
}

void WorkInProgress::step(const QString& text, int done, int total) const
{
    m_window->tell(text, done, total);
    QCoreApplication::processEvents();
    if (m_window->cancelled())
        throw Abort();
}

// The form is closed to input, so the events can go through from the
// statement's first tick: a click on Cancelar stops the statement then,
// not when the step ends.
bool WorkInProgress::keepWaiting(std::chrono::milliseconds)
{
    QCoreApplication::processEvents();
    if (!m_window->cancelled() || m_cancelSent)
        return true;
    m_cancelSent = true;
    return false;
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
