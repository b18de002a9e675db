// What another user can change between two steps of the file layer: a player's output link re-pointed
// once it has been read, and the umask that would narrow the folders made for the saves. The link is
// read once, and the one end it names is both checked and written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/platform.h"
#include "support/in_the_way.h"
#include "support/open_seam.h"
#include "support/other_user.h"
#include "support/removed_at_end.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

struct FileRaces : ::testing::Test {
  test::RemovedAtEnd own_folder = test::fresh_test_folder("wd_races_");
  fs::path dir = own_folder.path;
  void TearDown() override { set_file_calls({}); }
};

// The link the test watches and where it is pointed once the writer has read it, as another user who
// can write the link's folder would point it; how often it was read.
fs::path g_watched;
fs::path g_repointed_to;
int g_reads = 0;

ssize_t read_then_repoint(int folder, const char* name, char* into, std::size_t size) {
  const ssize_t n = ::readlinkat(folder, name, into, size);
  if (test::is_at(folder, name, g_watched) && g_reads++ == 0) {
    const fs::path swap = g_watched.parent_path() / "swap.link";
    fs::create_symlink(g_repointed_to, swap);
    fs::rename(swap, g_watched);
  }
  return n;
}

TEST_F(FileRaces, AnOutputLinkRepointedAfterItsCheckLeavesWhatItNowLeadsTo) {
  for (const test::Standing then : {test::Standing::File, test::Standing::Fifo}) {
    SCOPED_TRACE(test::standing_name(then));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    const fs::path checked = dir / "checked.txt";
    test::InTheWay::put(checked, "old output");
    const test::InTheWay other(then, dir / "other");
    const unsigned other_mode = test::mode_of(other.at);
    fs::create_symlink("checked.txt", out);
    g_watched = out;
    g_repointed_to = "other";
    g_reads = 0;
    set_file_calls(FileCalls{.read_link = read_then_repoint});

    const FileWrite w = write_file_atomic(walk_start(out), out, "new output", Placement::ReplaceFileOnly);
    set_file_calls({});

    ASSERT_GE(g_reads, 1) << "the link was never read through the seam";
    ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
    EXPECT_EQ(w.written, checked) << "the write says where the bytes went";
    EXPECT_EQ(test::InTheWay::bytes(checked), "new output");
    EXPECT_EQ(test::mode_of(other.at), other_mode);
    other.expect_untouched();
  }
}

// What make_own_folders made of `dir`/there/made/saves under `mask`: its reason, if any, then the mode of
// each folder ("none 0751 0700 0700"; "-" for one that can't be looked at).
std::string own_folders_under(const fs::path& dir, mode_t mask) {
  const mode_t before = ::umask(mask);
  const std::variant<HeldFolder, std::string> made = make_own_folders(dir / "there" / "made" / "saves");
  ::umask(before);
  const std::string* err = std::get_if<std::string>(&made);
  const auto mode = [](const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? fmt::format("{:04o}", st.st_mode & 07777) : std::string("-");
  };
  return fmt::format("{} {} {} {}", err != nullptr ? *err : std::string("none"), mode(dir / "there"), mode(dir / "there" / "made"),
                     mode(dir / "there" / "made" / "saves"));
}

// A umask that takes the owner's own bits would leave the game a folder it can't enter, or, as an
// ordinary player, one it can't even list to see that it is the one made: what it makes for its saves is
// 0700 whatever the umask, and a folder that was there keeps its mode. Root reads any folder, so the
// rows run as the ordinary player too; without root, as the user the test runs as.
TEST_F(FileRaces, TheFoldersMadeForTheSavesAreTheOwnersWhateverTheUmask) {
  struct Who {
    const char* who;
    bool player;
  };
  std::vector<Who> whos{{"the user the test runs as", false}};
  if (test::running_as_root()) whos.push_back({"an ordinary player", true});
  for (const Who& w : whos) {
    for (const mode_t mask : {mode_t{0777}, mode_t{0477}, mode_t{0377}, mode_t{0277}, mode_t{0177}, mode_t{077},
                              mode_t{022}, mode_t{0}}) {
      SCOPED_TRACE(fmt::format("umask {:04o}, as {}", mask, w.who));
      test::remove_everything(dir / "there");
      fs::create_directories(dir / "there");
      fs::permissions(dir / "there", fs::perms(0751));
      if (w.player) {
        ASSERT_EQ(::chown((dir / "there").c_str(), test::player_uid, test::player_gid), 0);
      }
      const std::string made = w.player ? test::as_player([&] { return own_folders_under(dir, mask); })
                                        : own_folders_under(dir, mask);
      EXPECT_EQ(made, "none 0751 0700 0700");
    }
  }
}

}  // namespace
}  // namespace wendle
