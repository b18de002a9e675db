#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace wendle {
namespace {

FatalCleanup g_cleanup = nullptr;

}  // namespace

void set_fatal_cleanup(FatalCleanup cleanup) { g_cleanup = cleanup; }

void fatal_stop(std::string_view message) {
  std::fflush(stdout);
  if (g_cleanup != nullptr) g_cleanup();
  fmt::print(stderr, "fatal: {}\n", message);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace wendle
