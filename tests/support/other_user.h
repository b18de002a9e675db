// Another user's process: a forked child that drops to uid and gid 65534 (nobody) and runs a piece of
// the test, for what root is never refused (a file's mode, access(2)). Only root may become another user
// and give files to them: a test that does starts with WD_SKIP_UNLESS_ROOT(test::be_another_user), so
// that it skips without root and runs as root (as CI's run is).
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "support/needs_root.h"

namespace wendle::test {

inline constexpr const char* be_another_user =
    "run as another user (uid 65534) and give files to them (tests/support/other_user.h)";

inline constexpr uid_t other_uid = 65534;
inline constexpr gid_t other_gid = 65534;

// Gives `p` to the other user, so that its process may write there.
inline void give_to_other_user(const std::filesystem::path& p) {
  ASSERT_EQ(::lchown(p.c_str(), other_uid, other_gid), 0) << p;
}

// Makes `folder` the other user's, 0755, so that any user may enter it and only its owner write in it.
inline void other_users_folder(const std::filesystem::path& folder) {
  std::filesystem::permissions(folder, std::filesystem::perms(0755));
  give_to_other_user(folder);
}

// A file of the other user's at `p`, holding `bytes`, with `mode`.
inline void other_users_file(const std::filesystem::path& p, std::string_view bytes, unsigned mode) {
  std::ofstream(p, std::ios::binary) << bytes;
  give_to_other_user(p);
  std::filesystem::permissions(p, std::filesystem::perms(mode));
}

// The permission bits of what `p` names (a link followed).
inline unsigned mode_of(const std::filesystem::path& p) {
  return static_cast<unsigned>(std::filesystem::status(p).permissions() & std::filesystem::perms::mask);
}

// An ordinary player who is not root, beside the other user: uid and gid 4242, which no account holds.
inline constexpr uid_t player_uid = 4242;
inline constexpr gid_t player_gid = 4242;

// Makes this (forked) process the user `uid`, with no groups of the tester's; false when it can't.
inline bool become_user(uid_t uid, gid_t gid) {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

// Makes this (forked) process the other user; false when it can't.
inline bool become_other_user() { return become_user(other_uid, other_gid); }

// Runs `body` as the user `uid` and gives back the text it returned; "(the child failed)" when it could
// not become that user or did not end by itself. `while_root`, where given, is done first, before the
// child drops root (hide_proc_here of support/without_proc.h, say), and fails it the same way.
inline std::string as_user(uid_t uid, gid_t gid, const std::function<std::string()>& body,
                           bool (*while_root)() = nullptr) {
  if (!running_as_root()) {
    ADD_FAILURE() << "without root the test must start with WD_SKIP_UNLESS_ROOT(test::be_another_user)";
  }
  int ends[2];
  if (::pipe(ends) != 0) return "(no pipe)";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    if ((while_root != nullptr && !while_root()) || !become_user(uid, gid)) ::_exit(2);
    const std::string said = body();
    const ssize_t n = ::write(ends[1], said.data(), said.size());
    ::_exit(n == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  std::string said;
  char chunk[4096];
  for (ssize_t n = 0; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the child failed)";
  return said;
}

inline std::string as_other_user(const std::function<std::string()>& body) { return as_user(other_uid, other_gid, body); }

// Runs `body` as the ordinary player (player_uid), for what a player who is not root meets.
inline std::string as_player(const std::function<std::string()>& body, bool (*while_root)() = nullptr) {
  return as_user(player_uid, player_gid, body, while_root);
}

}  // namespace wendle::test
