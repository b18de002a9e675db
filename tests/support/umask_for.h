// A umask for as long as the record lives, for a test's own files or a program it starts (which inherits
// it); the tests' process is single-threaded where it is set.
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
