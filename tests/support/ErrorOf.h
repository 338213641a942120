#pragma once

#include <QString>

#include "db/Errors.h"

namespace pcp063::test {

// The message of the module's error that `f` raises; empty when it raises none.
template <typename F> QString errorOf(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace pcp063::test
