// The tests' short-lived files (a scratch file, a captured output) are made in TMPDIR's folder, never in
// the shared /tmp, and no name holds them, so that a run given a TMPDIR of its own leaves /tmp alone.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/captured_output.h"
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

}  // namespace
}  // namespace wendle
