// Who may open what the writer writes: its temporary file is its own user's alone from the moment it is
// made, and the finished file gets its mode only once its bytes are in; the temporary file is only ever
// a new one, whatever stands at the name first drawn for it; and a player's file that its owner keeps
// from being written is refused to that owner as well. Another user's process checks each from outside
// (root would be let in everywhere).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/platform.h"
#include "support/in_the_way.h"
#include "support/open_seam.h"
#include "support/other_user.h"
#include "support/removed_at_end.h"
#include "support/umask_for.h"
#include "support/without_proc.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

struct FileRights : ::testing::Test {
  test::RemovedAtEnd own_folder = test::fresh_test_folder("wd_rights_");
  fs::path dir = own_folder.path;
  void SetUp() override {
    fs::permissions(dir, fs::perms(0755));  // another user may enter it, and not write in it
  }
  void TearDown() override {
    set_file_calls({});
    set_file_calls({});
  }
};

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using test::names_in;

// What another user's open of each new file got, tried right after the writer's own open made it.
std::vector<std::string> g_others_open;

// The other user opens the very file made, through the folder it was made in.
int open_then_let_another_user_try(int folder, const char* name, int flags, int mode) {
  if (test::only_a_look(flags)) return ::openat(folder, name, flags, mode);
  const int fd = ::openat(folder, name, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) != 0) {
    g_others_open.push_back(test::as_other_user([folder, name] {
      const int theirs = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
      if (theirs < 0) return os_error_text(errno);
      ::close(theirs);
      return std::string("opened");
    }));
  }
  return fd;
}

// A file the others may not read is never open to them while it is written, and one they may read only
// once it is whole; it ends with the mode it had. A new file has 0666 less the umask, and the game's own
// files keep their owner's read and write whatever the umask.
TEST_F(FileRights, TheTemporaryFileIsTheUsersAloneUntilItIsWhole) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Case {
    std::optional<unsigned> old_mode;  // none: a new file
    mode_t umask;
    Placement placement;
    unsigned mode;
  };
  const Case cases[] = {
      {0600, 022, Placement::ReplaceFileOnly, 0600}, {0600, 022, Placement::Replace, 0600},
      {0644, 022, Placement::ReplaceFileOnly, 0644}, {0640, 022, Placement::Replace, 0640},
      {std::nullopt, 027, Placement::ReplaceFileOnly, 0640}, {std::nullopt, 002, Placement::Replace, 0664},
      {std::nullopt, 0277, Placement::ReplaceFileOnly, 0400}, {std::nullopt, 0277, Placement::Replace, 0600},
      {std::nullopt, 0277, Placement::New, 0600},
  };
  const fs::path p = dir / "save.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} umask {:o}", c.old_mode ? fmt::format("{:o}", *c.old_mode) : "new", c.umask));
    fs::remove(p);
    if (c.old_mode) {
      std::ofstream(p) << "old";
      fs::permissions(p, fs::perms(*c.old_mode));
    }
    g_others_open.clear();
    const test::UmaskFor mask(c.umask);
    set_file_calls(FileCalls{.open = open_then_let_another_user_try});
    const FileWrite w = write_file_atomic(walk_start(p), p, "new", c.placement);
    set_file_calls({});
    ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
    EXPECT_EQ(g_others_open, std::vector<std::string>{"Permission denied"});
    EXPECT_EQ(bytes_of(p), "new");
    EXPECT_EQ(test::mode_of(p), c.mode);
  }
}

// The unique parts the writer draws: "first0" first, which the test has taken, then fresh ones.
int g_draws = 0;

std::string first_then_fresh() { return g_draws++ == 0 ? std::string("first0") : fmt::format("fresh{}", g_draws); }

// The writer's own open, for real: whatever stands at the first name it draws (a file, a FIFO with a
// reader, a link to another file, a folder) is neither opened, followed nor replaced; the write takes
// the next name.
TEST_F(FileRights, WhatStandsAtTheFirstNameDrawnIsLeftAsItIs) {
  const Placement placements[] = {Placement::Replace, Placement::ReplaceFileOnly, Placement::New};
  for (const test::Standing standing : test::every_standing) {
    for (const Placement placement : placements) {
      SCOPED_TRACE(fmt::format("{}, placement {}", test::standing_name(standing), static_cast<int>(placement)));
      fs::remove_all(dir);
      fs::create_directories(dir);
      const fs::path target = dir / "save.txt";
      const fs::path first = temporary_path(target, "first0", name_limit(dir));
      const test::InTheWay thing(standing, first);
      g_draws = 0;
      set_file_calls(FileCalls{.unique_name = first_then_fresh});
      const FileWrite w = write_file_atomic(walk_start(target), target, "new", placement);
      set_file_calls({});
      EXPECT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
      EXPECT_EQ(w.written, target);
      EXPECT_EQ(g_draws, 2);
      EXPECT_EQ(bytes_of(target), "new");
      thing.expect_untouched();
      std::vector<std::string> expected{first.filename().string(), "save.txt"};
      if (standing == test::Standing::Link) expected.push_back("victim.txt");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names_in(dir), expected);
    }
  }
}

// A file that its owner made read-only, in a folder of theirs: a player's file (ReplaceFileOnly) is
// refused to them as it is to anyone, before anything is made, and stays as it was; the game's own file
// (Replace) is theirs to replace.
TEST_F(FileRights, AReadOnlyFileIsRefusedToItsOwnerAsAPlayersFile) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path p = dir / "f.txt";
  test::other_users_folder(dir);
  test::other_users_file(p, "theirs", 0444);
  const auto write_as_owner = [&](Placement placement) {
    return test::as_other_user([&] {
      const FileWrite w = write_file_atomic(walk_start(p), p, "mine", placement);
      if (w.outcome == NewFileOutcome::Written) return std::string("written");
      return fmt::format("{}{}", w.error, w.made ? " (made)" : "");
    });
  };
  EXPECT_EQ(write_as_owner(Placement::ReplaceFileOnly), "Permission denied");
  EXPECT_EQ(bytes_of(p), "theirs");
  EXPECT_EQ(test::mode_of(p), 0444u);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"f.txt"});
  EXPECT_TRUE(std::holds_alternative<CheckedOutput>(check_output(p)));  // root may write it

  EXPECT_EQ(write_as_owner(Placement::Replace), "written");
  EXPECT_EQ(bytes_of(p), "mine");
  EXPECT_EQ(test::mode_of(p), 0644u);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"f.txt"});
}

// A mode this user may not give (root's file) is refused with the call's own reason, also where /proc is
// not mounted: the call was there and answered, so it is no missing way through /proc.
TEST_F(FileRights, AModeRefusedToThePlayerIsToldSoWhereProcIsMissing) {
  WD_SKIP_UNLESS_ROOT(test::hide_proc);
  const fs::path p = dir / "f.txt";
  std::ofstream(p) << "root's";
  fs::permissions(p, fs::perms(0644));
  const std::string said = test::as_player(
      [&] {
        const HeldFd held(::open(p.c_str(), O_PATH | O_CLOEXEC));
        return change_mode(held.fd, 0666).value_or("given");
      },
      test::hide_proc_here);
  EXPECT_EQ(said, "Operation not permitted");
  EXPECT_EQ(test::mode_of(p), 0644u);
}

}  // namespace
}  // namespace wendle
