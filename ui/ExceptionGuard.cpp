/*
 * Reports exceptions through a replaceable handler, with a message box and then the log as
 * fallbacks, and counts exit failures in a process-wide counter that ExitWatch compares against.
 */
#include "ui/ExceptionGuard.h"

#include <QApplication>
#include <QtGlobal>

#include "ui/DialogService.h"

namespace pcp063 {

namespace {

ExceptionHandler& handlerInForce()
{
    static ExceptionHandler handler;
    return handler;
}

void showPlainMessage(const std::exception& e) noexcept
{
    try {
        const QString title = QApplication::applicationDisplayName();
        dialogs().message(MessageKind::Error, title, QString::fromUtf8(e.what()), Ok);
    } catch (...) {
        qWarning("pcp063: %s", e.what());
    }
}

} // namespace

void setExceptionHandler(ExceptionHandler handler)
{
    handlerInForce() = std::move(handler);
}

bool hasExceptionHandler()
{
    return static_cast<bool>(handlerInForce());
}

void reportException(const std::exception& e) noexcept
{
    if (!handlerInForce()) {
        showPlainMessage(e);
        return;
    }
    try {
        handlerInForce()(e);
    } catch (const Abort&) {
    } catch (const std::exception& failure) {
        // The handler's own failure is shown here, in place of the exception it was given.
        showPlainMessage(failure);
    } catch (...) {
        showPlainMessage(e);
    }
}

namespace {

unsigned long& exitFailures()
{
    static unsigned long failures = 0;
    return failures;
}

} // namespace

void noteExitFailure() noexcept
{
    ++exitFailures();
}

ExitWatch::ExitWatch() : m_start(exitFailures())
{
}

bool ExitWatch::failed() const
{
    // The counter is never reset, so watches can nest: one made at 4 reports failure once the
    // count reaches 5.
    return exitFailures() != m_start;
}

} // namespace pcp063
