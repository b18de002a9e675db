// What another user can change between two steps of the file layer: a player's output link re-pointed
// once it has been read, and the umask that would narrow the folders made for the saves. The link is
// read once, and the one end it names is both checked and written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

    const FileWrite w = write_file_atomic(out, "new output", Placement::ReplaceFileOnly);
    set_file_calls({});

    ASSERT_GE(g_reads, 1) << "the link was never read through the seam";
    ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
    EXPECT_EQ(w.written, checked) << "the write says where the bytes went";
    EXPECT_EQ(test::InTheWay::bytes(checked), "new output");
    EXPECT_EQ(test::mode_of(other.at), other_mode);
    other.expect_untouched();
  }
}

// A umask that takes the owner's own bits would leave the game a folder it can't enter: what it makes for
// its saves is 0700 whatever the umask, and a folder that was there keeps its mode.
TEST_F(FileRaces, TheFoldersMadeForTheSavesAreTheOwnersWhateverTheUmask) {
  for (const mode_t mask : {mode_t{0777}, mode_t{0277}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    fs::remove_all(dir / "there");
    fs::create_directories(dir / "there");
    fs::permissions(dir / "there", fs::perms(0751));
    const mode_t before = ::umask(mask);
    const std::optional<std::string> err = make_own_folders(dir / "there" / "made" / "saves");
    ::umask(before);
    EXPECT_EQ(err, std::nullopt);
    EXPECT_EQ(test::mode_of(dir / "there"), 0751u);
    EXPECT_EQ(test::mode_of(dir / "there" / "made"), 0700u);
    EXPECT_EQ(test::mode_of(dir / "there" / "made" / "saves"), 0700u);
  }
}

}  // namespace
}  // namespace wendle
