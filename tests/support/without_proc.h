// The real program where /proc is not mounted, as in a chroot or some sandboxes: its child is given a
// mount namespace of its own, in which an empty tmpfs hides /proc, before it drops to the user it runs
// as and execs. Only root may make one: a test that does starts with WD_SKIP_UNLESS_ROOT(test::hide_proc),
// so that it skips without root and runs as root (as CI's run is).
#pragma once

#include <sched.h>
#include <sys/mount.h>

namespace wendle::test {

inline constexpr const char* hide_proc =
    "hide /proc from the program in a mount namespace of its own (tests/support/without_proc.h)";

// In a forked child before it execs: its mounts from here on reach no other process (the namespace's
// root made private first, or the tmpfs would show through to the namespace it came from), and /proc is
// an empty folder. False when it can't be done.
inline bool hide_proc_here() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16k,mode=0555") == 0;
}

}  // namespace wendle::test
