// Some fixtures only root can make: a device node, a small file system mounted over a folder, a process
// of another user's. A test that needs one says which and skips when it is not run as root; the full
// run (scripts/test as root, as CI runs it) runs it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

namespace wendle::test {

inline bool running_as_root() { return ::geteuid() == 0; }

}  // namespace wendle::test

// In a test's body (or its fixture's SetUp), before anything that needs root: `what` says what the
// fixture is, such as "mount a small disk".
#define WD_SKIP_UNLESS_ROOT(what)                                                         \
  if (!::wendle::test::running_as_root())                                                 \
  GTEST_SKIP() << "needs root to " << (what) << " (a run as root, as CI's, runs it)"
