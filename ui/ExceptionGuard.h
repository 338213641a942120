#pragma once

#include <exception>
#include <functional>

#include "db/Errors.h"

namespace pcp063 {

// The module's exception handler: what every toolkit-called handler hands an
// unexpected exception to. Until one is installed, a plain message box shows
// the exception's text.
using ExceptionHandler = std::function<void(const std::exception&)>;
void setExceptionHandler(ExceptionHandler handler);
bool hasExceptionHandler();

// Shows `e` through the handler in force. Never throws: a handler that fails
// itself falls back to the plain message box.
void reportException(const std::exception& e) noexcept;

// Runs `action` for the toolkit: a silent abort ends it quietly, any other
// exception goes to the module's handler, and nothing reaches the event loop.
// Returns true when the action ran to its end.
template <typename Action> bool guarded(Action&& action) noexcept
{
    try {
        action();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        reportException(e);
        return false;
    } catch (...) {
        reportException(Error(QStringLiteral("Unknown error")));
        return false;
    }
}

// "Take the focus off the active control": a control whose exit handling
// ends in an error or an abort (or refuses to let the focus go) notes it
// here, so that the action that took the focus off can stop.
void noteExitFailure() noexcept;

// Watches the exit handling that runs while it lives.
class ExitWatch {
public:
    ExitWatch();
    bool failed() const;

private:
    unsigned long m_start;
};

} // namespace pcp063
