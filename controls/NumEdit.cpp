#include "controls/NumEdit.h"

#include <memory>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTimer>

#include "controls/Beep.h"
#include "db/ValueText.h"
#include "report/DisplayFormat.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

QChar decimalSeparator()
{
    return formatSettings().decimalSeparator;
}

bool isClipboardKey(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
           event->matches(QKeySequence::Cut);
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    setText(fixedText(0));
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(int decimals)
{
    m_decimals = std::clamp(decimals, 0, 255);
    setText(fixedText(value()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

double TNumEdit::value() const
{
    const QString t = text();
    QString reduced = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : t) {
        if (c >= u'0' && c <= u'9') {
            reduced += c;
        } else if (c == decimalSeparator() && !separatorSeen) {
            reduced += u'.';
            separatorSeen = true;
        }
    }
    const double number = reduced.toDouble();
    if (reduced != QStringLiteral("0") && t.startsWith(u'-') && number != 0)
        return -number;
    return number;
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

bool TNumEdit::inRange() const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double v = value();
    return m_minValue <= v && v <= m_maxValue;
}

QString TNumEdit::fixedText(double value) const
{
    if (value == 0)
        value = 0; // no "-0"
    QString text = QString::number(value, 'f', m_decimals);
    text.replace(u'.', decimalSeparator());
    return text;
}

QString TNumEdit::separatedText(double value) const
{
    QString format = QStringLiteral("#,0");
    if (m_decimals > 0)
        format += u'.' + QString(m_decimals, u'0');
    return formatFloat(format, value);
}

bool TNumEdit::wholeTextSelected() const
{
    return selectedText().size() == text().size();
}

bool TNumEdit::event(QEvent* event)
{
    // Of the edit's own Ctrl shortcuts only copy, paste and cut belong to a
    // number field; the others (undo among them) are left to the window's
    // shortcuts, as a form's menu shortcuts come first.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) && !isClipboardKey(key)) {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

// The window losing or regaining activation (another program, a dialog
// opened over the form, a pop-up menu) moves no focus between the form's
// controls: no enter or exit handling, no range check.
static bool isWindowActivation(const QFocusEvent* event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // Back in a field the window's deactivation left: the user never left it.
    // (A window shown or activated for the first time does enter its field.)
    const bool returning = m_leftByDeactivation && isWindowActivation(event);
    m_leftByDeactivation = false;
    if (returning) {
        QLineEdit::focusInEvent(event);
        return;
    }
    setText(fixedText(value()));
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        guarded(OnEnter);
    selectAll();
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects the whole text.
    if (m_focusedByMouse)
        selectAll();
    m_focusedByMouse = false;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isWindowActivation(event)) {
        m_leftByDeactivation = true;
        update();
        return;
    }
    m_focusedByMouse = false;
    if (inRange()) {
        update();
        if (OnExit && !guarded(OnExit))
            noteExitFailure();
        return;
    }
    noteExitFailure(); // the focus comes back here
    if (OnOutOfRange)
        guarded(OnOutOfRange);
    else
        beep();
    selectAll();
    // Qt is still moving the focus away: take it back once that is done.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        int key = event->key();
        guarded([&] { OnKeyDown(key, event->modifiers()); });
        if (key == 0) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        beep();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteIfItFits();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Ctrl with a letter (undo, redo, select all, ...) types a control
    // character, which a number field refuses like any other but copy, paste
    // and cut; the window's shortcuts have had their turn before.
    const bool controlLetter =
        (event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z;
    if (controlLetter && !isClipboardKey(event)) {
        beep();
        event->accept();
        return;
    }
    if (isClipboardKey(event) || event->key() == Qt::Key_Backspace || typed.isEmpty() || !typed[0].isPrint() ||
        (event->modifiers() & Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar c = typed[0];
    if (!filterCharacter(c))
        insertIfItFits(QString(c));
    event->accept();
}

// The edit's own menu, held to the rules of the keyboard: no undo or redo
// (the field refuses them), and Paste goes through the same check as Ctrl+V.
void TNumEdit::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createNumberMenu());
    menu->exec(event->globalPos());
}

QMenu* TNumEdit::createNumberMenu()
{
    auto* menu = createStandardContextMenu();
    // The edit names its actions only by their captions (and their keys).
    const auto is = [](const QAction* action, const char* caption) {
        return action->text().section(u'\t', 0, 0) == QLineEdit::tr(caption);
    };
    for (QAction* action : menu->actions()) {
        if (is(action, "&Undo") || is(action, "&Redo")) {
            menu->removeAction(action);
        } else if (is(action, "&Paste")) {
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { pasteIfItFits(); });
        }
    }
    // A separator left at the top by the removed actions.
    if (!menu->actions().isEmpty() && menu->actions().constFirst()->isSeparator())
        menu->removeAction(menu->actions().constFirst());
    return menu;
}

int TNumEdit::visibleTextWidth() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    constexpr int kLineEditMargin = 2; // each side, as QLineEdit draws its text
    return area.marginsRemoved(textMargins()).width() - 2 * kLineEditMargin;
}

bool TNumEdit::fits(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text) <= visibleTextWidth();
}

// The field does not scroll: what is typed must stay within what it shows.
void TNumEdit::insertIfItFits(const QString& typed)
{
    QString after = text();
    if (hasSelectedText())
        after.replace(selectionStart(), selectedText().size(), typed);
    else
        after.insert(cursorPosition(), typed);
    if (!fits(after)) {
        beep();
        return;
    }
    insert(typed);
}

void TNumEdit::pasteIfItFits()
{
    if (isReadOnly())
        return;
    QString pasted = QGuiApplication::clipboard()->text();
    pasted.remove(u'\n').remove(u'\r');
    insertIfItFits(pasted);
}

bool TNumEdit::filterCharacter(QChar& c)
{
    if (c == u',' || c == u'.')
        c = decimalSeparator();
    const bool accepted = c == decimalSeparator() || c == u'-' || (c >= u'0' && c <= u'9');
    const bool beforeMinus = value() < 0 && cursorPosition() == 0 && !hasSelectedText() && c != u'-';
    if (!accepted || beforeMinus || (c == decimalSeparator() && m_decimals == 0)) {
        beep();
        return true;
    }
    if (c == u'-')
        return !wholeTextSelected() && toggleSign();
    if (c == decimalSeparator())
        return placeDecimalSeparator();
    return makeRoomInDecimals();
}

bool TNumEdit::toggleSign()
{
    const double v = value();
    const int position = cursorPosition();
    if (v < 0) {
        setText(text().mid(1));
        setCursorPosition(std::max(0, position - 1));
    } else if (v > 0) {
        if (!fits(u'-' + text())) {
            beep();
            return true;
        }
        setText(u'-' + text());
        setCursorPosition(position + 1);
    }
    return true;
}

bool TNumEdit::placeDecimalSeparator()
{
    const QString t = text();
    const qsizetype separator = t.indexOf(decimalSeparator());
    if (wholeTextSelected())
        return false;
    if (separator >= 0) {
        setCursorPosition(static_cast<int>(separator) + 1);
        return true;
    }
    const int position = cursorPosition();
    if (t.size() > position + m_decimals) {
        setText(t.left(position + m_decimals));
        setCursorPosition(position);
    }
    return false;
}

bool TNumEdit::makeRoomInDecimals()
{
    const QString t = text();
    const qsizetype separator = t.indexOf(decimalSeparator());
    const int position = cursorPosition();
    if (separator < 0 || position <= separator || hasSelectedText() || t.size() - separator - 1 < m_decimals)
        return false;
    if (position < t.size()) {
        setText(t.left(t.size() - 1));
        setCursorPosition(position);
        return false;
    }
    beep();
    return true;
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    const QString shown = m_showSeparator ? separatedText(value()) : fixedText(value());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setFont(font());
    painter.drawText(area, static_cast<int>(m_alignment | Qt::AlignVCenter), shown);
}

} // namespace pcp063
