// A link at a mode's output in a folder that any user may write in and that has no sticky bit, through
// the real executable: one that another user (uid 65534) put there is refused with one line naming it,
// and nothing is written anywhere; one that the player made is followed, as README.md says.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/place.h"
#include "run_program.h"
#include "support/in_the_way.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::TempFolder;

struct Output {
  const char* mode;
  std::string out;  // under shared/
  std::vector<std::string> args;  // before the output's own
};

std::vector<std::string> args_for(const Output& o) {
  std::vector<std::string> args = o.args;
  const std::string out = "shared/" + o.out;
  if (o.mode == std::string("--video")) {
    args.insert(args.end(), {"--video", out});
  } else {
    args.insert(args.begin(), {o.mode, out});
  }
  return args;
}

const std::vector<Output>& outputs() {
  static const std::vector<Output> all{
      {"--snapshot", "out.png", {"--size", "64x32", "--ticks", "0", "--seed", "7"}},
      {"--icon", "icon.png", {"--size", "32", "--seed", "7"}},
      {"--write-save", "out.wdsave", {"--seed", "7"}},
      {"--video", "out.mp4", {"--replay", "play.rec", "--size", "64x32", "--to", "1"}},
  };
  return all;
}

// A home (0755) with the recording, the player's own folder `mine` (0700) and `shared` (the player's,
// 0777, not sticky), in which the other user has a file of their own.
struct SharedHome {
  TempFolder home;
  fs::path shared = home.path / "shared";
  fs::path mine = home.path / "mine";
  explicit SharedHome(testing::RunAs player = testing::RunAs::Tester) {
    fs::permissions(home.path, fs::perms(0755));
    std::ofstream(home.path / "play.rec") << "wd_rec 1\nbuild x\nstart new 3\n1 v 64 32\n";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0777));
    fs::create_directory(mine);
    fs::permissions(mine, fs::perms(0700));
    // A player who is not root has the home, the recording and the private folder as their own.
    if (player == testing::RunAs::Player) {
      for (const fs::path& p : {home.path, home.path / "play.rec", shared, mine}) give_to_player(p);
    }
  }
  static void give_to_player(const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), test::player_uid, test::player_gid), 0) << p; }
};

// Every file and its bytes and mode, links as where they point, the GPU driver's cache left out.
std::vector<std::string> everything_in(const fs::path& folder) {
  std::vector<std::string> seen;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), folder).string();
    if (name.starts_with(".cache")) continue;
    if (it->is_symlink()) {
      seen.push_back(name + " -> " + fs::read_symlink(it->path()).string());
    } else if (it->is_regular_file()) {
      struct stat st {};
      ::lstat(it->path().c_str(), &st);
      seen.push_back(fmt::format("{} {:o} {} {}", name, st.st_mode & 07777, st.st_uid, testing::file_bytes(it->path())));
    } else {
      seen.push_back(name + "/");
    }
  }
  std::sort(seen.begin(), seen.end());
  return seen;
}

int lines_with(const std::string& text, const std::string& part) {
  int n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

TEST(OutputLinksExe, AnotherUsersLinkAtTheOutputIsRefusedAndNothingIsWritten) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Target {
    const char* what;
    bool theirs;
  };
  struct Player {
    const char* who;
    testing::RunAs as;
  };
  for (const Player p : {Player{"root", testing::RunAs::Tester}, Player{"an ordinary player", testing::RunAs::Player}}) {
  for (const Output& o : outputs()) {
    for (const Target t : {Target{"the player's private file", false}, Target{"the other user's own file", true}}) {
      SCOPED_TRACE(fmt::format("{} as {} to {}", o.mode, p.who, t.what));
      SharedHome h(p.as);
      const fs::path target = t.theirs ? h.shared / "theirs" : h.mine / "private";
      if (t.theirs) {
        test::other_users_file(target, "theirs\n", 06777);
      } else {
        std::ofstream(target) << "the player's own\n";
        fs::permissions(target, fs::perms(0600));
        if (p.as == testing::RunAs::Player) SharedHome::give_to_player(target);
      }
      const fs::path link = h.shared / o.out;
      fs::create_symlink(target, link);
      test::give_to_other_user(link);
      const std::vector<std::string> before = everything_in(h.home.path);
      const ProgramResult r =
          testing::run_program(args_for(o), h.home.path, {{"WD_FFMPEG", "/nowhere/ffmpeg"}}, 60.0, p.as);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, 1) << r.err;
      const std::string named = another_users_link_text(fs::path("shared") / o.out);
      // The GPU driver may log before it: the one line is the last, and the only one that says fatal.
      EXPECT_TRUE(r.err.ends_with(named + "\n")) << r.err;
      EXPECT_EQ(lines_with(r.err, "fatal: "), 1) << r.err;
      EXPECT_EQ(lines_with(r.err, named), 1) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(everything_in(h.home.path), before);
    }
  }
  }
}

TEST(OutputLinksExe, ThePlayersOwnLinkAtTheOutputIsFollowed) {
  for (const Output& o : outputs()) {
    if (o.mode == std::string("--video")) continue;  // the video's own tests follow links (replay_exe_test.cpp)
    SCOPED_TRACE(o.mode);
    SharedHome h;
    const fs::path target = h.mine / o.out;
    std::ofstream(target) << "old\n";
    fs::create_symlink(target, h.shared / o.out);
    const ProgramResult r = testing::run_program(args_for(o), h.home.path, {}, 60.0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(h.shared / o.out));
    EXPECT_NE(testing::file_bytes(target), "old\n");
    EXPECT_GT(fs::file_size(target), 4u);
  }
}

}  // namespace
}  // namespace wendle
