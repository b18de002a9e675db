#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace wendle {

void fatal_stop(std::string_view message) {
  std::fflush(stdout);
  fmt::print(stderr, "fatal: {}\n", message);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace wendle
