#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QThread>

#include "ui/DialogService.h"

namespace pcp063::test {

ModalDriver::ModalDriver(int timeoutMs) : m_previous(&dialogs()), m_timeoutMs(timeoutMs)
{
    setDialogService(nullptr); // the real dialogs
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start();
    m_sinceActivity.start();
}

ModalDriver::~ModalDriver()
{
    setDialogService(m_previous);
}

ModalDriver& ModalDriver::then(std::function<void(QWidget&)> step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalDriver::tick()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activePopupWidget();
    // The statement wait comes and goes at the server's pace, not the
    // test's: on a busy server it shows before the dialog a step is for,
    // and no step is for it.
    if (window && window->objectName() == QStringLiteral("F_Aguarde")) {
        m_sinceActivity.restart();
        return;
    }
    const bool newWindow = window && window->isVisible() && window != m_last;
    if (newWindow && !m_steps.empty()) {
        m_last = window;
        m_sinceActivity.restart();
        windowsSeen << window->objectName();
        const auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step(*window);
        return;
    }
    // A loop that turns with no modal window on screen waits for nothing the
    // user can do; a window that no step ends waits for ever too.
    const bool loopWithoutWindow = !window && QThread::currentThread()->loopLevel() > 0;
    const bool idleWindow = window && m_steps.empty();
    if ((loopWithoutWindow || idleWindow || !m_steps.empty()) && m_sinceActivity.elapsed() > m_timeoutMs) {
        m_hung = true;
        m_sinceActivity.restart();
        endEveryDialog();
    }
}

void ModalDriver::endEveryDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top))
            menu->close();
        else if (auto* dialog = qobject_cast<QDialog*>(top); dialog && (dialog->isVisible() || dialog->isModal())) {
            // A dialog that ended before its loop ran is hidden: shown again,
            // ending it ends the loop too.
            dialog->show();
            dialog->done(QDialog::Rejected);
        }
    }
}

void pressEscape(QWidget& window)
{
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_Escape);
}

void clickChild(QWidget& window, const QString& name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    if (button)
        button->click();
}

} // namespace pcp063::test
