#pragma once

#include <deque>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace pcp063 {
class DialogService;
}

namespace pcp063::test {

// Drives the real modal windows of the module (QDialog::exec, message boxes,
// Qt's print and file dialogs) from a timer that turns inside their loops,
// with the module's real dialog service in force. Each step runs on the next
// modal window that appears, the statement wait aside. A watchdog notices a loop that goes on with no
// modal window on screen, or a window that no step ends, and then ends every
// dialog so that the test can go on and fail.
class ModalDriver : public QObject {
public:
    explicit ModalDriver(int timeoutMs = 8000);
    ~ModalDriver() override;

    // The next step: runs once on the next modal window shown.
    ModalDriver& then(std::function<void(QWidget& window)> step);

    // True when the watchdog had to end a loop.
    bool hung() const { return m_hung; }
    int stepsLeft() const { return static_cast<int>(m_steps.size()); }
    // Object names of the windows the steps ran on, in order.
    QStringList windowsSeen;

private:
    void tick();
    void endEveryDialog();

    DialogService* m_previous;
    std::deque<std::function<void(QWidget&)>> m_steps;
    QPointer<QWidget> m_last;
    QTimer m_timer;
    QElapsedTimer m_sinceActivity;
    int m_timeoutMs;
    bool m_hung = false;
};

// Closes whatever modal window is on screen as its user would: Escape.
void pressEscape(QWidget& window);
// Clicks the child button named `name` of `window`.
void clickChild(QWidget& window, const QString& name);

} // namespace pcp063::test
