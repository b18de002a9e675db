// The tests' short-lived files (a scratch file, a captured output) are made in TMPDIR's folder, never in
// the shared /tmp, and no name holds them, so that a run given a TMPDIR of its own leaves /tmp alone; and
// a test's folder goes whole, whatever modes the code it tested left inside.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/captured_output.h"
#include "support/other_user.h"
#include "support/removed_at_end.h"
#include "support/scratch_file.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

std::string held_by(int fd) { return fs::read_symlink(fmt::format("/proc/self/fd/{}", fd)).string(); }

class ScratchFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* was = std::getenv("TMPDIR")) tmpdir_was = was;
    ::setenv("TMPDIR", folder.path.c_str(), 1);
  }
  void TearDown() override {
    if (tmpdir_was) {
      ::setenv("TMPDIR", tmpdir_was->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  // What /proc shows for a descriptor of a file made in the folder and unlinked.
  void expect_nameless_in_folder(const std::string& held) const {
    EXPECT_TRUE(held.starts_with((folder.path / "wd_scratch.").string())) << held;
    EXPECT_TRUE(held.ends_with(" (deleted)")) << held;
  }

  test::RemovedAtEnd folder = test::fresh_test_folder("wd_scratch_");
  std::optional<std::string> tmpdir_was;
};

TEST_F(ScratchFiles, AScratchFileIsInTmpdirsFolderWithNoName) {
  std::FILE* file = test::scratch_file();
  expect_nameless_in_folder(held_by(::fileno(file)));
  std::fclose(file);
}

TEST_F(ScratchFiles, ACapturedOutputIsInTmpdirsFolderWithNoNameAndTheStreamComesBack) {
  struct Case {
    std::FILE* stream;
    void (*begin)();
    std::string (*end)();
  };
  const Case cases[] = {
      {stdout, test::capture_stdout, test::captured_stdout},
      {stderr, test::capture_stderr, test::captured_stderr},
  };
  for (const Case& c : cases) {
    const int fd = ::fileno(c.stream);
    SCOPED_TRACE(fd);
    const std::string before = held_by(fd);
    c.begin();
    const std::string during = held_by(fd);
    std::fputs("caught", c.stream);  // still in the stream's buffer when the capture ends
    const std::string text = c.end();
    expect_nameless_in_folder(during);
    EXPECT_EQ(text, "caught");
    EXPECT_EQ(held_by(fd), before);
  }
}

// A folder left at 0000 with a file in it (what a umask of 0777 made of a folder, say) is no reason for a
// test's folder to stay in TMPDIR: its owner gets each folder's bits back before it goes. Root enters any
// folder, so the folder is made and removed by the ordinary player when the test runs as root.
TEST(RemovedAtEnd, TakesAFolderLeftAtModeZeroWithItsFile) {
  const test::RemovedAtEnd outer = test::fresh_test_folder("wd_removed_");
  const fs::path made = outer.path / "made";
  const auto make_and_leave = [&made] {
    {
      const test::RemovedAtEnd inner(made);
      fs::create_directories(made / "shut" / "inner");
      std::FILE* file = std::fopen((made / "shut" / "inner" / "file").c_str(), "w");
      if (file != nullptr) std::fclose(file);
      for (const fs::path& p : {made / "shut" / "inner", made / "shut"}) ::chmod(p.c_str(), 0);
    }
    return std::string(fs::exists(made) ? "left" : "gone");
  };
  if (test::running_as_root()) {
    ASSERT_EQ(::chown(outer.path.c_str(), test::player_uid, test::player_gid), 0);
    EXPECT_EQ(test::as_player(make_and_leave), "gone");
  } else {
    EXPECT_EQ(make_and_leave(), "gone");
  }
  EXPECT_FALSE(fs::exists(made));
}

}  // namespace
}  // namespace wendle
