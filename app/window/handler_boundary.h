#pragma once

#include <functional>

namespace pemra {

// Runs one event handler; a failure inside it stops it and ends in the error box. The one
// error boundary of the window's handlers.
void RunHandler(const std::function<void()>& handler);

}  // namespace pemra
