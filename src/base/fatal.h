// The one fatal stop: for set-up failures of the window and GPU and for the developer modes' failures.
// Lines already printed on standard output are kept; nothing is saved; the status says it failed.
#pragma once

#include <string_view>

namespace wendle {

// Flushes standard output, runs the cleanup set below, writes "fatal: {message}" to standard error (as
// much of it as goes: a closed or full one takes none, and that stops nothing) and ends the process with
// status 1 at once (no unwinding, no handlers, no signal). It never throws.
[[noreturn]] void fatal_stop(std::string_view message);

// What a fatal stop undoes first, for a mode that has begun a file it must not leave behind (the stop
// may come from a lower library, which knows nothing of the file). One at a time; null takes it away.
using FatalCleanup = void (*)();
void set_fatal_cleanup(FatalCleanup cleanup);

// Writes as much of `text` to standard error as it takes, by write(2) alone: safe in a signal handler, and
// a stream that is closed, full or gone takes nothing, which stops nothing (there is nowhere left to tell
// it).
void write_standard_error(std::string_view text);

}  // namespace wendle
