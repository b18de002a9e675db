// A kept copy gets its owner's read and write on the very file that was looked at: a link at the kept
// name, there before or put there in between, as someone who can write the folder could put it, is never
// followed, so the file it leads to keeps its mode.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/owner_access.h"
#include "sim/save/save_files.h"
#include "sim/save_folder_fixture.h"
#include "support/open_seam.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// The kept name; once the file layer holds what stands there, the kept copy is moved on to taken.txt
// and a link to diary.txt takes its name.
fs::path g_kept;
bool g_swapped = false;
int g_looks = 0;

// The walk looks at the kept name first; the second look is the hold that its mode is given through.
int open_then_swap(int folder, const char* name, int flags, int mode) {
  const int fd = ::openat(folder, name, flags, mode);
  if (test::is_at(folder, name, g_kept) && (flags & O_PATH) != 0 && fd >= 0 && ++g_looks == 2 && !g_swapped) {
    g_swapped = true;
    const fs::path saves = g_kept.parent_path();
    fs::create_hard_link(g_kept, saves / "taken.txt");
    fs::create_symlink("diary.txt", saves / "swap.link");
    fs::rename(saves / "swap.link", g_kept);
  }
  return fd;
}

class KeptCopyRace : public test::SaveFolderTest {
 protected:
  void TearDown() override {
    set_file_calls({});
    SaveFolderTest::TearDown();
  }
};

TEST_F(KeptCopyRace, ALinkPutAtTheKeptNameLeavesTheFileItLeadsTo) {
  using Keep = std::function<std::variant<fs::path, std::string>(const fs::path&, std::string_view)>;
  struct Case {
    const char* how;
    Keep keep;
  };
  const Case cases[] = {
      {"moved aside", [](const fs::path& f, std::string_view b) { return move_aside(HeldFolder{}, f, b); }},
      {"linked aside", [](const fs::path& f, std::string_view b) { return copy_aside(HeldFolder{}, f, b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    fresh_folder();
    write(base, "garbage");
    fs::permissions(base, fs::perms(0444));
    write(dir / "diary.txt", "the player's diary");
    fs::permissions(dir / "diary.txt", fs::perms(0400));
    g_kept = dir / "save.bad";
    g_swapped = false;
    g_looks = 0;
    set_file_calls(FileCalls{.open = open_then_swap});
    const std::variant<fs::path, std::string> kept = c.keep(base, "garbage");
    set_file_calls({});

    ASSERT_TRUE(g_swapped) << "the kept name was never held through the open";
    ASSERT_TRUE(std::holds_alternative<fs::path>(kept));
    EXPECT_EQ(test::mode_of(dir / "diary.txt"), 0400u);
    EXPECT_EQ(read(dir / "diary.txt"), "the player's diary");
    // The file looked at, now under another name, is the one that got its owner's read and write.
    EXPECT_EQ(test::mode_of(dir / "taken.txt"), 0644u);
    EXPECT_EQ(read(dir / "taken.txt"), "garbage");
  }
}

TEST_F(KeptCopyRace, ALinkAlreadyAtTheNameIsLeftAndSoIsTheFileItLeadsTo) {
  for (const unsigned mode : {0400u, 0444u}) {
    SCOPED_TRACE(mode);
    fresh_folder();
    write(dir / "diary.txt", "the player's diary");
    fs::permissions(dir / "diary.txt", fs::perms(mode));
    fs::create_symlink("diary.txt", dir / "save.bad");

    give_owner_access_itself(HeldFolder{}, dir / "save.bad");

    EXPECT_EQ(test::mode_of(dir / "diary.txt"), mode);
    EXPECT_TRUE(fs::is_symlink(dir / "save.bad"));
    EXPECT_EQ(fs::read_symlink(dir / "save.bad"), "diary.txt");
  }
}

// A file system without hard links (FAT, say) refuses them.
int refuse_links(int, const char*, int, const char*) {
  errno = EPERM;
  return -1;
}

using KeptCopy = KeptCopyRace;

// There the kept copy is a file of its own with the bytes, and the file itself stays as it was.
TEST_F(KeptCopy, WithoutHardLinksTheCopyIsAFileOfItsOwn) {
  write(base, "a village");
  set_file_calls(FileCalls{.link = refuse_links});
  const std::variant<fs::path, std::string> kept = copy_aside(HeldFolder{}, base, "a village");
  set_file_calls({});
  ASSERT_TRUE(std::holds_alternative<fs::path>(kept)) << std::get<std::string>(kept);
  EXPECT_EQ(std::get<fs::path>(kept), dir / "save.bad");
  EXPECT_EQ(read(dir / "save.bad"), "a village");
  EXPECT_FALSE(fs::equivalent(base, dir / "save.bad"));
  EXPECT_EQ(fs::hard_link_count(base), 1u);
  EXPECT_EQ(read(base), "a village");
}

}  // namespace
}  // namespace wendle
