/*
 * Sounds the application's beep, or runs the installed handler instead; setting an empty handler
 * brings the beep back.
 */
#include "controls/Beep.h"

#include <QApplication>

namespace pcp063 {

namespace {

std::function<void()>& handler()
{
    static std::function<void()> installed;
    return installed;
}

} // namespace

void beep()
{
    if (handler())
        handler()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> h)
{
    handler() = std::move(h);
}

} // namespace pcp063
