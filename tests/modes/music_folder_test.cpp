// --music-wav's folder in a folder that any user may write in and that has no sticky bit: another user
// (uid 65534) who swaps the folder the run has just made for a link to the player's own folder, or for
// a folder of theirs, gets no tune of the player's into it, and the run tells only what it wrote.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/file_calls.h"
#include "base/output_folder.h"
#include "run_program.h"
#include "shell/modes/mode_files.h"
#include "support/death.h"
#include "support/in_the_way.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

enum class Swap : std::uint8_t { ALinkToThePlayersFolder, AFolderOfTheirs };

Swap g_swap = Swap::ALinkToThePlayersFolder;
fs::path g_mine;
int g_made = 0;

// The folder is made, and at once the other user moves it aside and puts their own thing at its name.
int make_then_swap(int parent, const char* name, unsigned mode) {
  const int made = ::mkdirat(parent, name, mode);
  if (made != 0 || g_made++ != 0) return made;
  const std::string said = test::as_other_user([parent, name] {
    if (::renameat(parent, name, parent, "moved") != 0) return std::string("not moved");
    const int put = g_swap == Swap::AFolderOfTheirs ? ::mkdirat(parent, name, 0777) : ::symlinkat(g_mine.c_str(), parent, name);
    return std::string(put == 0 ? "swapped" : "not swapped");
  });
  EXPECT_EQ(said, "swapped");
  return made;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder home;
    fs::permissions(home.path, fs::perms(0755));
    const fs::path shared = home.path / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0777));
    if (c.folder_theirs) test::give_to_other_user(shared);
    g_mine = home.path / "mine";
    fs::create_directory(g_mine);
    fs::permissions(g_mine, fs::perms(0700));
    g_swap = c.swap;
    g_made = 0;
    const fs::path dir = shared / "tunes";
    const fs::path lines = home.path / "lines.txt";
    WD_EXPECT_EXIT(
        {
          set_file_calls(FileCalls{.make_folder = make_then_swap});
          if (std::freopen(lines.c_str(), "w", stdout) == nullptr) std::_Exit(3);
          run_music_wav_mode(CommandLine{{"--music-wav", dir.string()}}, 0);
        },
        1, "^fatal: 4 of 4 tunes not written\n$");
    const std::string replaced = fmt::format("{} was replaced after it was made", dir.string());
    std::string expected;
    for (const char* name : {"1 - Buckeye Hoedown", "2 - Firefly Waltz", "3 - Bubble Bop", "4 - Sunny Shuffle"}) {
      expected += fmt::format("couldn't write {}/{}.wav: {}\n", dir.string(), name, replaced);
    }
    EXPECT_EQ(testing::file_bytes(lines), expected);
    EXPECT_EQ(test::names_in(g_mine), std::vector<std::string>{});
    EXPECT_EQ(test::names_in(shared / "moved"), std::vector<std::string>{});
    if (c.swap == Swap::AFolderOfTheirs) {
      EXPECT_EQ(test::names_in(dir), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace wendle
