// The process's umask for as long as this lives, for a program a test starts (which inherits it) or a
// piece it runs: the umask is the process's, so only while no other thread of the test makes files.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace wendle::test {

struct UmaskFor {
  mode_t before;
  explicit UmaskFor(mode_t mask) : before(::umask(mask)) {}
  ~UmaskFor() { ::umask(before); }
  UmaskFor(const UmaskFor&) = delete;
  UmaskFor& operator=(const UmaskFor&) = delete;
};

}  // namespace wendle::test
