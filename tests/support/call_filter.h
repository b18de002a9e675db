// The real program where the system refuses the calls that act on a descriptor itself (faccessat2 and
// fchmodat2), as a container runtime whose system-call filter predates them does (EPERM), or as an
// older kernel that lacks them (ENOSYS): a seccomp filter installed in the child between its fork and
// its exec. Any user may install one for itself, so no root is needed.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace wendle::test {

// The calls' numbers, the same on every architecture that has one table for all (older headers lack
// fchmodat2's).
inline constexpr std::uint32_t faccessat2_number = 439;
inline constexpr std::uint32_t fchmodat2_number = 452;

#if defined(__x86_64__)
inline constexpr std::uint32_t filtered_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t filtered_arch = AUDIT_ARCH_AARCH64;
#else
inline constexpr std::uint32_t filtered_arch = 0;
#endif

// In a forked child before it execs: from here on (through the exec too) faccessat2 and fchmodat2 fail
// with `answer` (EPERM or ENOSYS) and every other call is the system's. False when it can't be done.
inline bool refuse_descriptor_calls_here(int answer) {
  if (filtered_arch == 0) return false;
  const auto refused = static_cast<std::uint32_t>(SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(answer) & SECCOMP_RET_DATA));
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, filtered_arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, faccessat2_number, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fchmodat2_number, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, refused),
  };
  const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

}  // namespace wendle::test
