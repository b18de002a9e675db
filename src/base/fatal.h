// The one fatal stop: for set-up failures of the window and GPU and for the developer modes' failures.
// Lines already printed on standard output are kept; nothing is saved; the status says it failed.
#pragma once

#include <string_view>

namespace wendle {

// Flushes standard output, writes "fatal: {message}" to standard error and ends the process with
// status 1 at once (no unwinding, no handlers, no signal).
[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace wendle
