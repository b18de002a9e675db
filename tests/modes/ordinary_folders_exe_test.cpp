// What an ordinary player does with the real executable, as root and as a player who is not root: every
// output written into a group's shared folder (set-group-id, 2775), whose new folders carry that bit,
// and every output written where /proc is not mounted. Each exits 0, writes its files whole and leaves
// none of its hidden folders behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/temporary_file.h"
#include "run_program.h"
#include "support/in_the_way.h"
#include "support/other_user.h"
#include "support/umask_for.h"
#include "support/without_proc.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::RunAs;
using testing::TempFolder;

struct Output {
  const char* mode;
  std::string out;                 // in the folder the case gives
  std::vector<std::string> args;   // besides the output's own
  std::vector<std::string> files;  // what it writes there
};

const std::vector<Output>& outputs() {
  static const std::vector<Output> all{
      {"--write-save", "a.wdsave", {"--seed", "7"}, {"a.wdsave"}},
      {"--snapshot", "a.png", {"--size", "64x32", "--ticks", "0", "--seed", "7"}, {"a.png"}},
      {"--icon", "a.png", {"--size", "32", "--seed", "7"}, {"a-fg.png", "a.png"}},
      {"--video", "a.mp4", {"--replay", "play.rec", "--size", "64x32", "--to", "1"}, {"a.mp4"}},
      {"--music-wav",
       "tunes",
       {},
       {"tunes/1 - Buckeye Hoedown.wav", "tunes/2 - Firefly Waltz.wav", "tunes/3 - Bubble Bop.wav",
        "tunes/4 - Sunny Shuffle.wav"}},
  };
  return all;
}

// The replay comes first and names its video; every other mode is named first.
std::vector<std::string> args_for(const Output& o, const std::string& folder) {
  std::vector<std::string> args = o.args;
  const std::vector<std::string> output{o.mode, folder + "/" + o.out};
  args.insert(o.mode == std::string("--video") ? args.end() : args.begin(), output.begin(), output.end());
  return args;
}

struct Player {
  const char* who;
  RunAs as;
};

const Player players[] = {{"root", RunAs::Tester}, {"an ordinary player", RunAs::Player}};

void give_to_player(const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), test::player_uid, test::player_gid), 0) << p; }

// A home with the recording and an encoder that writes what it is fed into the name it is given (its
// last argument), the home and `folder` in it being the player's when the player is not root.
struct Home {
  TempFolder home;
  fs::path folder;
  Home(const std::string& name, RunAs as) : folder(home.path / name) {
    fs::permissions(home.path, fs::perms(0755));
    std::ofstream(home.path / "play.rec") << "wd_rec 1\nbuild x\nstart new 3\n1 v 64 32\n";
    std::ofstream(home.path / "encoder") << "#!/bin/sh\nfor out; do :; done\ncat > \"$out\"\n";
    fs::permissions(home.path / "encoder", fs::perms(0755));
    fs::create_directory(folder);
    if (as == RunAs::Player) {
      for (const fs::path& p : {home.path, home.path / "play.rec", folder}) give_to_player(p);
    }
  }
  std::vector<testing::EnvChange> env() const { return {{"WD_FFMPEG", (home.path / "encoder").string()}}; }
};

// Every name under `folder`, folders too, none followed.
std::vector<std::string> names_under(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    names.push_back(fs::relative(it->path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The output's files, each whole (more than a few bytes), and nothing else in its folder: no hidden
// folder of the run's own, emptied or not.
void expect_written(const ProgramResult& r, const Output& o, const fs::path& folder) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected = o.files;
  if (o.mode == std::string("--music-wav")) expected.insert(expected.begin(), "tunes");
  EXPECT_EQ(names_under(folder), expected) << r.err;
  for (const std::string& f : o.files) {
    std::error_code ec;
    EXPECT_GT(fs::file_size(folder / f, ec), 16u) << f;
  }
}

// The output of this mode.
const Output& output_of(const std::string& mode) {
  return *std::find_if(outputs().begin(), outputs().end(), [&](const Output& o) { return o.mode == mode; });
}

// Each of `which` (every output when none is given) as root and as an ordinary player, each in a home
// of its own with `folder` in it.
template <typename Check>
void for_every_case(const std::string& folder, Check check, const std::vector<Output>& which = outputs()) {
  for (const Player& p : players) {
    for (const Output& o : which) {
      SCOPED_TRACE(fmt::format("{} as {}", o.mode, p.who));
      const Home h(folder, p.as);
      check(p, o, h);
    }
  }
}

// The group's folder is the player's, its group the player's, 2775: every folder made in it gets the
// set-group-id bit, the run's own private folder too, which must still count as the one it made, and
// every file written takes the folder's group, root's outputs too. Under a umask that takes the
// owner's write, the run's private folder is given its mode back, and keeps the bit.
TEST(OrdinaryFoldersExe, EveryOutputIsWrittenInAGroupsSharedFolder) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const auto check = [](const Player& p, const Output& o, const Home& h) {
    give_to_player(h.folder);
    ASSERT_EQ(::chmod(h.folder.c_str(), 02775), 0);
    const ProgramResult r = testing::run_program(args_for(o, "sg"), h.home.path, h.env(), 60.0, p.as);
    expect_written(r, o, h.folder);
    for (const std::string& f : o.files) {
      struct stat st {};
      ASSERT_EQ(::stat((h.folder / f).c_str(), &st), 0) << f;
      EXPECT_EQ(st.st_gid, test::player_gid) << f;
    }
    if (o.mode != std::string("--music-wav")) return;
    struct stat st {};
    ASSERT_EQ(::stat((h.folder / "tunes").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_ISGID, 0u);
    EXPECT_EQ(st.st_gid, test::player_gid);
  };
  for_every_case("sg", check);
  SCOPED_TRACE("umask 0277");
  const test::UmaskFor narrowed(0277);
  for_every_case("sg", check, {output_of("--write-save")});
}

// Where /proc is not mounted, nothing a player writes needs it. The umask is read where /proc is not, so
// a new file gets the mode it gets anywhere else, under the usual umask and under a player's narrower one.
TEST(OrdinaryFoldersExe, EveryOutputIsWrittenWithoutProc) {
  WD_SKIP_UNLESS_ROOT(test::hide_proc);
  const auto check = [](const Player& p, const Output& o, const Home& h) {
    const ProgramResult r =
        testing::run_program(args_for(o, "plain"), h.home.path, h.env(), 60.0, p.as, testing::Proc::Hidden);
    expect_written(r, o, h.folder);
    EXPECT_EQ(r.err.find("/proc"), std::string::npos) << r.err;
    for (const std::string& f : o.files) EXPECT_EQ(test::mode_of(h.folder / f), new_file_mode()) << f;
  };
  for_every_case("plain", check);
  SCOPED_TRACE("umask 077");
  const test::UmaskFor narrowed(077);
  for_every_case("plain", check, {output_of("--write-save")});
}

}  // namespace
}  // namespace wendle
