// The clocks, and the two things the start asks of its own process: a name for each thread, and the
// console window.
#pragma once

#include <cstdint>
#include <string_view>

namespace wendle {

// Seconds since 1970-01-01 UTC with the fraction; 0 for a clock before 1970.
double now_unix_secs();

// Nanoseconds since 1970 kept to 64 bits; 1 when the clock reads before 1970.
std::uint64_t now_unix_nanos();

// Seconds on a clock that never goes back and keeps counting while the machine sleeps (the boot clock
// on Linux), since an arbitrary start; for durations only. A lid closed with the game open is a gap the
// frame loop must see, so that the time is credited as time away.
double monotonic_secs();

// Names the calling thread (Linux keeps at most 15 bytes of it).
void name_current_thread(std::string_view name);

// Does nothing: a console window that a program owns alone, to be minimised at the start, is a thing of
// Windows only, and the game is built for Linux. The start still calls it, where a Windows build would.
void minimise_own_console();

}  // namespace wendle
