// A player's output in a folder that any user may write in and that has no sticky bit, beside another
// user (uid 65534) who acts there: the mode the new file gets from what stood at its name, and a swap
// of everything in the folder while the temporary file is being written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/platform.h"
#include "support/in_the_way.h"
#include "support/other_user.h"
#include "support/removed_at_end.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// `dir` (0755) holds `shared` (0777, the player's, not sticky) and the player's own `mine` (0700) with
// a private file in it.
struct SharedFolder : ::testing::Test {
  test::RemovedAtEnd own_folder = test::fresh_test_folder("wd_shared_");
  fs::path dir = own_folder.path;
  fs::path shared = dir / "shared";
  fs::path secret = dir / "mine" / "secret.txt";
  mode_t kept_mask = ::umask(022);
  void SetUp() override {
    fs::permissions(dir, fs::perms(0755));
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0777));
    fs::create_directory(secret.parent_path());
    fs::permissions(secret.parent_path(), fs::perms(0700));
    test::InTheWay::put(secret, "the player's own\n");
    fs::permissions(secret, fs::perms(0600));
  }
  void TearDown() override {
    set_open_call(nullptr);
    ::umask(kept_mask);
  }
};

uid_t owner_of(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// A file of another user's lends the player's new file no mode; one of the player's lends its
// permission bits, never a set-id bit.
TEST_F(SharedFolder, TheNewFilesModeIsLentOnlyByThePlayersOwnFile) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Case {
    const char* what;
    bool theirs;
    unsigned mode, expected;
  };
  const std::vector<Case> cases{
      {"another user's 0666 file", true, 0666, 0644},
      {"the player's 0640 file", false, 0640, 0640},
      {"the player's 04755 file", false, 04755, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = shared / "out.png";
    fs::remove(out);
    test::InTheWay::put(out, "old picture");
    if (c.theirs) test::give_to_other_user(out);
    ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);
    const FileWrite w = write_file_atomic(out, "new picture", Placement::ReplaceFileOnly);
    ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
    EXPECT_EQ(test::InTheWay::bytes(out), "new picture");
    struct stat st {};
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

// What the other user does in the shared folder once the writer's temporary file exists: every name
// there renamed away and a link to the player's private file put at it.
fs::path g_shared;
fs::path g_secret;
int g_swaps = 0;

std::string swap_everything() {
  std::vector<std::string> done;
  for (const std::string& name : test::names_in(g_shared)) {
    const fs::path at = g_shared / name;
    if (::rename(at.c_str(), (g_shared / ("gone" + name)).c_str()) != 0) continue;
    if (::symlink(g_secret.c_str(), at.c_str()) == 0) done.push_back(name);
  }
  return std::to_string(done.size());
}

// The temporary file is opened first, so that it exists, and then the other user acts, once.
int open_then_swap(const char* path, int flags, int mode) {
  const int fd = ::open(path, flags, mode);
  if ((flags & O_CREAT) != 0 && fs::path(path).string().starts_with(g_shared.string()) && g_swaps++ == 0) {
    (void)test::as_other_user(swap_everything);
  }
  return fd;
}

TEST_F(SharedFolder, ASwapWhileTheFileIsWrittenPutsNoLinkAtTheOutput) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path out = shared / "out.png";
  test::InTheWay::put(out, "old picture");
  g_shared = shared;
  g_secret = secret;
  g_swaps = 0;
  set_open_call(open_then_swap);
  const FileWrite w = write_file_atomic(out, "new picture", Placement::ReplaceFileOnly);
  set_open_call(nullptr);
  ASSERT_EQ(g_swaps, 1) << "the temporary file was never opened through the seam";
  ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  EXPECT_EQ(fs::symlink_status(out).type(), fs::file_type::regular);
  EXPECT_EQ(test::InTheWay::bytes(out), "new picture");
  EXPECT_EQ(owner_of(out), ::geteuid());
  EXPECT_EQ(test::InTheWay::bytes(secret), "the player's own\n");
  EXPECT_EQ(test::mode_of(secret), 0600u);
  EXPECT_EQ(test::names_in(secret.parent_path()), std::vector<std::string>{"secret.txt"});
}

}  // namespace
}  // namespace wendle
