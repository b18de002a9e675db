/*
 * Reads the system clocks as plain numbers, with a floor under the wall-clock readings and a
 * second clock to fall back on when the boot clock can't be read.
 */
#include "base/clocks.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <string>

namespace wendle {

double now_unix_secs() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const double secs = std::chrono::duration<double>(since).count();
  return secs > 0.0 ? secs : 0.0;
}

std::uint64_t now_unix_nanos() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  // A negative count would wrap to a huge value in the cast; a count of exactly 0 gives 1 too, so
  // the result is never 0.
  return ns > 0 ? static_cast<std::uint64_t>(ns) : 1;
}

// steady_clock is CLOCK_MONOTONIC on Linux, which stops while the system is suspended.
double monotonic_secs() {
  timespec now {};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

void name_current_thread(std::string_view name) {
  // Linux refuses a longer name with ERANGE instead of cutting it, so it is cut here.
  const std::string shortened(name.substr(0, 15));
  pthread_setname_np(pthread_self(), shortened.c_str());
}

void minimise_own_console() {}

}  // namespace wendle
