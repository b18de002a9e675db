// Some fixtures only root can make: a device node, a small file system mounted over a folder, a process
// of another user's. A test that needs one says which and skips when it is not run as root, so that a
// contributor's own run passes; the full run (scripts/test as root, as CI runs it) runs it. Each fixture
// names what it needs (`test::mount_a_small_disk`, `test::make_a_device_node`, `test::be_another_user`),
// and a fixture made without root fails with that name, so a test that forgot the skip never passes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

namespace wendle::test {

inline bool running_as_root() { return ::geteuid() == 0; }

}  // namespace wendle::test

// In a test's body (or its fixture's SetUp), before anything that needs root: `what` says what the
// fixture is, such as "mount a small disk". At the end of a table test whose rows that need root were
// left out without root, after the others were checked, it tells which were left out; a failure of those
// others still fails the test. Written as an else, so that it is safe within an if of the caller's.
#define WD_SKIP_UNLESS_ROOT(what)                  \
  if (::wendle::test::running_as_root()) {         \
  } else                                           \
    GTEST_SKIP() << "needs root to " << (what) << " (a run as root, as CI's, runs it)"
