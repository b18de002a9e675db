// The PNG files of --snapshot and --icon through the real executable: whatever stands beside the
// output under a name a temporary file might once have had stays as it was, an output that is no
// regular file is refused with one fatal line and left alone, and a link to a file gives that file the
// picture.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "run_program.h"
#include "snapshot_exe_fixture.h"
#include "support/in_the_way.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::expect_ended;
using testing::last_line;
using testing::run_program;
using testing::TempFolder;

bool is_png(const fs::path& p) { return testing::file_bytes(p).starts_with("\x89PNG\r\n\x1a\n"); }

std::vector<std::string> snapshot_args(const std::string& out) {
  return {"--snapshot", out, "--size", "64x32", "--ticks", "0", "--seed", "7"};
}

TEST(PictureFilesExe, ASnapshotLeavesWhatStandsAtTheOldTemporaryName) {
  for (const test::Standing standing : test::every_standing) {
    SCOPED_TRACE(fmt::format("{} at planted.png.tmp", test::standing_name(standing)));
    TempFolder home;
    const test::InTheWay thing(standing, home.path / "planted.png.tmp");
    const auto r = run_program(snapshot_args("planted.png"), home.path, {}, 60.0);
    expect_ended(r, 0);
    EXPECT_TRUE(r.out.starts_with("wrote planted.png (")) << r.out;
    EXPECT_TRUE(is_png(home.path / "planted.png"));
    thing.expect_untouched();
  }
}

TEST(PictureFilesExe, AnOutputThatIsNoFileIsRefusedAndALinkIsFollowed) {
  const std::vector<std::string> icon_args{"--icon", "out.png", "--size", "32", "--seed", "7"};
  for (const test::NoFile& c : test::no_files_to_try()) {
    for (const std::vector<std::string>& args : {snapshot_args("out.png"), icon_args}) {
      SCOPED_TRACE(fmt::format("{} at the output of {}", c.what, args[0]));
      TempFolder home;
      const fs::path out = home.path / "out.png";
      const fs::file_type type = test::make_no_file(out, c.kind);
      const auto r = run_program(args, home.path, {}, 60.0);
      expect_ended(r, 1);
      EXPECT_EQ(last_line(r.err), fmt::format("fatal: create snapshot file: out.png: {}\n", c.why)) << r.err;
      EXPECT_EQ(fs::symlink_status(out).type(), type);
      EXPECT_EQ(testing::files_left(home.path), std::vector<std::string>{});
    }
  }
  for (const std::vector<std::string>& args : {snapshot_args("out.png"), icon_args}) {
    SCOPED_TRACE(fmt::format("a link to a file at the output of {}", args[0]));
    TempFolder home;
    test::InTheWay::put(home.path / "real.png", "old");
    fs::create_symlink("real.png", home.path / "out.png");
    const auto r = run_program(args, home.path, {}, 60.0);
    expect_ended(r, 0);
    EXPECT_TRUE(is_png(home.path / "real.png"));
    EXPECT_EQ(fs::read_symlink(home.path / "out.png"), "real.png");
  }
  WD_SKIP_UNLESS_ROOT(test::make_a_device_node);
}

// A picture over a file that its owner made read-only is refused to that owner too, before anything is
// made, and the file stays. The program runs as an ordinary user in a home of theirs.
TEST(PictureFilesExe, AReadOnlyPictureOfThePlayersIsRefusedAndLeft) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Case {
    std::vector<std::string> args;
    const char* read_only;
    const char* line;
  };
  const Case cases[] = {
      {snapshot_args("out.png"), "out.png", "fatal: create snapshot file: out.png: Permission denied; make it or its folder writable\n"},
      {{"--icon", "out.png", "--size", "32", "--seed", "7"}, "out-fg.png",
       "fatal: create snapshot file: out-fg.png: Permission denied; make it or its folder writable\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempFolder home;
    test::other_users_folder(home.path);
    const fs::path out = home.path / c.read_only;
    test::other_users_file(out, "old", 0444);
    const auto r = run_program(c.args, home.path, {}, 60.0, testing::RunAs::OtherUser);
    expect_ended(r, 1);
    EXPECT_EQ(last_line(r.err), c.line) << r.err;
    EXPECT_EQ(testing::file_bytes(out), "old");
    EXPECT_EQ(test::mode_of(out), 0444u);
    EXPECT_EQ(testing::files_left(home.path), std::vector<std::string>{c.read_only});
  }
}

}  // namespace
}  // namespace wendle
