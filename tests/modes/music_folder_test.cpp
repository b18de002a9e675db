// --music-wav's folder in a folder that any user may write in and that has no sticky bit: another user
// (uid 65534) who swaps the folder the run has just made, or has written its first tune in, for a link
// to the player's own folder, or for a folder of theirs (one that anyone may write in too), gets no tune
// of the player's into it, and the run tells only what it wrote; a link at a tune's name is followed
// only when it is the player's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/file_calls.h"
#include "base/output_folder.h"
#include "base/place.h"
#include "run_program.h"
#include "shell/modes/mode_files.h"
#include "sound/music/tunes.h"
#include "support/death.h"
#include "support/in_the_way.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

enum class Swap : std::uint8_t { ALinkToThePlayersFolder, AFolderOfTheirs, AnOpenFolderOfTheirs };

Swap g_swap = Swap::ALinkToThePlayersFolder;
fs::path g_mine;
int g_made = 0;

// The other user moves the folder `name` in `parent` aside, to "moved", and puts their own thing (g_swap)
// at its name.
void swap_as_the_other_user(int parent, const char* name) {
  const std::string said = test::as_other_user([parent, name] {
    if (::renameat(parent, name, parent, "moved") != 0) return std::string("not moved");
    if (g_swap == Swap::ALinkToThePlayersFolder) {
      return std::string(::symlinkat(g_mine.c_str(), parent, name) == 0 ? "swapped" : "not swapped");
    }
    if (::mkdirat(parent, name, 0777) != 0) return std::string("not swapped");
    // One that anyone may write in, whatever the umask left of it: the run could write its tunes there.
    const bool open = g_swap != Swap::AnOpenFolderOfTheirs || ::fchmodat(parent, name, 0777, 0) == 0;
    return std::string(open ? "swapped" : "not swapped");
  });
  EXPECT_EQ(said, "swapped");
}

// The folder is made, and at once the other user swaps it.
int make_then_swap(int parent, const char* name, unsigned mode) {
  const int made = ::mkdirat(parent, name, mode);
  if (made != 0 || g_made++ != 0) return made;
  swap_as_the_other_user(parent, name);
  return made;
}

// The shared folder the run makes its folder "tunes" in.
fs::path g_shared;

// The first tune is written, and the other user swaps the folder before the second one's private
// folder is made in it.
int swap_before_the_second_tune(int parent, const char* name, unsigned mode) {
  if (std::string_view(name).starts_with(".2 - ")) {
    const int shared = ::open(g_shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    swap_as_the_other_user(shared, "tunes");
    ::close(shared);
  }
  return ::mkdirat(parent, name, mode);
}

// The shared folder, 0777 and the other user's where `theirs`, in the test's `home`, and the player's own
// folder beside it (g_mine).
fs::path shared_folder_beside_mine(const fs::path& home, bool theirs) {
  fs::permissions(home, fs::perms(0755));
  const fs::path shared = home / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(0777));
  if (theirs) test::give_to_other_user(shared);
  g_mine = home / "mine";
  fs::create_directory(g_mine);
  fs::permissions(g_mine, fs::perms(0700));
  return shared;
}

// In a child: --music-wav into `dir` with `calls` in place, its lines written to `lines`; it ends as the
// mode ends it, or with 0 when the mode comes back.
void music_wav_with(const FileCalls& calls, const fs::path& dir, const fs::path& lines) {
  set_file_calls(calls);
  if (std::freopen(lines.c_str(), "w", stdout) == nullptr) std::_Exit(3);
  run_music_wav_mode(CommandLine{{"--music-wav", dir.string()}}, 0);
  std::exit(0);
}

TEST(MusicWavFolder, AFolderSwappedOnceMadeGetsNoTune) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Case {
    const char* what;
    Swap swap;
    bool folder_theirs;  // the shared folder's owner, whose links the walk would follow
  };
  const std::vector<Case> cases{
      {"a link to the player's folder, in the other user's folder", Swap::ALinkToThePlayersFolder, true},
      {"a folder of theirs, in the player's folder", Swap::AFolderOfTheirs, false},
      {"a 0777 folder of theirs, in the player's folder", Swap::AnOpenFolderOfTheirs, false},
      {"a 0777 folder of theirs, in the other user's folder", Swap::AnOpenFolderOfTheirs, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder home;
    const fs::path shared = shared_folder_beside_mine(home.path, c.folder_theirs);
    g_swap = c.swap;
    g_made = 0;
    const fs::path dir = shared / "tunes";
    const fs::path lines = home.path / "lines.txt";
    WD_EXPECT_EXIT(music_wav_with(FileCalls{.make_folder = make_then_swap}, dir, lines), 1,
                   "^fatal: 4 of 4 tunes not written\n$");
    const std::string replaced = fmt::format("{} was replaced after it was made", dir.string());
    std::string expected;
    for (const char* name : {"1 - Buckeye Hoedown", "2 - Firefly Waltz", "3 - Bubble Bop", "4 - Sunny Shuffle"}) {
      expected += fmt::format("couldn't write {}/{}.wav: {}\n", dir.string(), name, replaced);
    }
    EXPECT_EQ(testing::file_bytes(lines), expected);
    EXPECT_EQ(test::names_in(g_mine), std::vector<std::string>{});
    EXPECT_EQ(test::names_in(shared / "moved"), std::vector<std::string>{});
    if (c.swap != Swap::ALinkToThePlayersFolder) {
      EXPECT_EQ(test::names_in(dir), std::vector<std::string>{});
      EXPECT_EQ(fs::symlink_status(dir).type(), fs::file_type::directory);
    }
  }
}

// Once the first tune is written, the other user swaps the run's folder for a folder of theirs that
// anyone may write in, or for a link to a folder of the player's: every tune still goes to the folder the
// run made and holds, wherever it now is, and nothing to what stands at its name.
TEST(MusicWavFolder, AFolderSwappedAfterTheFirstTuneGetsNone) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Case {
    const char* what;
    Swap swap;
    bool folder_theirs;  // the shared folder's owner
  };
  const std::vector<Case> cases{
      {"a 0777 folder of theirs, in the player's folder", Swap::AnOpenFolderOfTheirs, false},
      {"a link to the player's folder, in the other user's folder", Swap::ALinkToThePlayersFolder, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder home;
    g_shared = shared_folder_beside_mine(home.path, c.folder_theirs);
    g_swap = c.swap;
    const fs::path dir = g_shared / "tunes";
    const fs::path lines = home.path / "lines.txt";
    WD_EXPECT_EXIT(music_wav_with(FileCalls{.make_folder = swap_before_the_second_tune}, dir, lines), 0, "^$");
    std::string expected;
    std::vector<std::string> tunes;
    for (std::size_t t = 0; t < tune_count; ++t) {
      tunes.push_back(fmt::format("{} - {}.wav", t + 1, tune_table()[t].name));
      expected += fmt::format("wrote {}/{}\n", dir.string(), tunes.back());
    }
    EXPECT_EQ(testing::file_bytes(lines), expected);
    EXPECT_EQ(test::names_in(g_shared / "moved"), tunes);
    EXPECT_EQ(test::names_in(g_mine), std::vector<std::string>{});
    if (c.swap == Swap::ALinkToThePlayersFolder) {
      EXPECT_EQ(fs::symlink_status(dir).type(), fs::file_type::symlink);
    } else {
      EXPECT_EQ(fs::symlink_status(dir).type(), fs::file_type::directory);
      EXPECT_EQ(test::names_in(dir), std::vector<std::string>{});
    }
  }
}

// A link at a tune's name in the run's folder (a folder any user may write in, the player's): the
// player's own is followed, and the file it leads to gets the tune; another user's is refused with the
// one line naming it, and the file it leads to is left as it was. The other tunes are written either
// way, through the real program, as root and as a player who is not root.
TEST(MusicWavFolder, ALinkAtATunesNameIsFollowedOnlyWhenThePlayersOwn) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Player {
    const char* who;
    testing::RunAs as;
  };
  struct Link {
    const char* whose;
    bool theirs;
  };
  const std::string first = fmt::format("1 - {}.wav", tune_table()[0].name);
  for (const Player p : {Player{"root", testing::RunAs::Tester}, Player{"an ordinary player", testing::RunAs::Player}}) {
    for (const Link l : {Link{"the player's own link", false}, Link{"another user's link", true}}) {
      SCOPED_TRACE(fmt::format("{} as {}", l.whose, p.who));
      testing::TempFolder home;
      fs::permissions(home.path, fs::perms(0755));
      const fs::path mine = home.path / "mine";
      const fs::path tunes = home.path / "tunes";
      fs::create_directory(mine);
      fs::permissions(mine, fs::perms(0700));
      test::InTheWay::put(mine / "first.wav", "old\n");
      fs::create_directory(tunes);
      fs::permissions(tunes, fs::perms(0777));
      fs::create_symlink("../mine/first.wav", tunes / first);
      if (p.as == testing::RunAs::Player) {
        for (const fs::path& f : {home.path, mine, mine / "first.wav", tunes, tunes / first}) {
          ASSERT_EQ(::lchown(f.c_str(), test::player_uid, test::player_gid), 0) << f;
        }
      }
      if (l.theirs) test::give_to_other_user(tunes / first);
      const testing::ProgramResult r = testing::run_program({"--music-wav", "tunes"}, home.path, {}, 60.0, p.as);
      EXPECT_FALSE(r.timed_out);
      EXPECT_TRUE(fs::is_symlink(tunes / first));
      EXPECT_EQ(test::names_in(mine), std::vector<std::string>{"first.wav"});
      EXPECT_EQ(test::names_in(tunes).size(), tune_count);
      const std::string refused =
          fmt::format("couldn't write tunes/{}: {}\n", first, another_users_link_text(fs::path("tunes") / first));
      if (l.theirs) {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(r.out.starts_with(refused)) << r.out;
        EXPECT_TRUE(r.err.ends_with("fatal: 1 of 4 tunes not written\n")) << r.err;
        EXPECT_EQ(test::InTheWay::bytes(mine / "first.wav"), "old\n");
      } else {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out.starts_with(fmt::format("wrote tunes/{}\n", first))) << r.out;
        EXPECT_TRUE(test::InTheWay::bytes(mine / "first.wav").starts_with("RIFF"));
      }
    }
  }
}

}  // namespace
}  // namespace wendle
