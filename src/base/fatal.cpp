#include "base/fatal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace wendle {
namespace {

FatalCleanup g_cleanup = nullptr;

}  // namespace

void set_fatal_cleanup(FatalCleanup cleanup) { g_cleanup = cleanup; }

void write_standard_error(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Nothing here may throw: a throw would end the process by abort, a signal, where the status must say
// that the run failed.
void fatal_stop(std::string_view message) {
  std::fflush(stdout);
  try {
    if (g_cleanup != nullptr) g_cleanup();
  } catch (...) {
  }
  std::fflush(stderr);
  try {
    const std::string line = fmt::format("fatal: {}\n", message);
    write_standard_error(line);
  } catch (...) {
  }
  std::_Exit(1);
}

}  // namespace wendle
