// The process's umask set for as long as this lives and given back after, however the test ends (the
// tests' process is single-threaded where it is used); a program a test starts meanwhile inherits it.
#pragma once

#include <sys/stat.h>

namespace wendle::test {

struct UmaskFor {
  mode_t before;
  explicit UmaskFor(mode_t mask) : before(::umask(mask)) {}
  ~UmaskFor() { ::umask(before); }
  UmaskFor(const UmaskFor&) = delete;
  UmaskFor& operator=(const UmaskFor&) = delete;
};

}  // namespace wendle::test
