#pragma once

#include <functional>

namespace pcp063 {

// The system beep of a refused key. Tests install a counter in its place.
void beep();
void setBeepHandler(std::function<void()> handler);

} // namespace pcp063
