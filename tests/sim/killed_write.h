// A write of the game's own writer killed for real while its temporary file exists, as a game killed
// while it saves leaves it: a child process runs write_atomic, holds still inside it right after its
// temporary file is made, and is killed with SIGKILL.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "sim/save/save_disk.h"
#include "support/open_seam.h"

namespace wendle::test {

namespace killed_write {

inline int g_tell = -1;  // the child writes the temporary file's name here
inline int g_hold = -1;  // and reads from here, which never gives a byte

// The system's open; for the writer's hidden temporary file, the parent is told its name, and the
// child waits there until the kill.
inline int open_then_hold(int folder, const char* name, int flags, int mode) {
  if (test::only_a_look(flags)) return ::openat(folder, name, flags, mode);
  const int fd = ::openat(folder, name, flags, mode);
  if (fd >= 0 && std::string_view(name).starts_with(".")) {
    const std::string told = std::string(name) + "\n";
    if (::write(g_tell, told.data(), told.size()) == static_cast<ssize_t>(told.size())) {
      char never = 0;
      while (::read(g_hold, &never, 1) < 0) {
      }
    }
    ::_exit(3);
  }
  return fd;
}

}  // namespace killed_write

// Kills a child in the middle of write_atomic({}, target, bytes), once its temporary file is made: the path
// of that temporary file, which the kill leaves behind, or an empty path when the child got no further.
inline std::filesystem::path kill_a_write(const std::filesystem::path& target, std::string_view bytes) {
  int tell[2];
  int hold[2];
  if (::pipe2(tell, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(tell[0]);
    ::close(hold[1]);
    killed_write::g_tell = tell[1];
    killed_write::g_hold = hold[0];
    set_file_calls(FileCalls{.open = killed_write::open_then_hold});
    (void)write_atomic({}, target, bytes);
    ::_exit(2);
  }
  ::close(tell[1]);
  ::close(hold[0]);
  std::string told;
  char c = 0;
  while (::read(tell[0], &c, 1) == 1 && c != '\n') told.push_back(c);
  ::close(tell[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write was not killed";
  }
  ::close(hold[1]);
  EXPECT_FALSE(told.empty()) << "the write of " << target << " made no temporary file";
  if (told.empty()) return {};
  return target.parent_path() / told;
}

}  // namespace wendle::test
