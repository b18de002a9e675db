// The files --write-save and --music-wav write, through the real executable: whatever stands beside the
// output under a name a temporary file might once have had stays as it was, the old file stays whole
// until the new one replaces it, and an output that is no regular file is refused and left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "run_program.h"
#include "support/in_the_way.h"
#include "support/other_user.h"
#include "support/small_disk.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::files_under;
using testing::run_program;
using testing::TempFolder;

void expect_ended(const testing::ProgramResult& r, int status) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, status) << r.err;
}

bool is_save(const fs::path& p) {
  const std::string text = file_bytes(p);
  return text.starts_with("durivov_wendle_save 6\n") && text.ends_with("\nwendle_name village\n");
}

TEST(WrittenFilesExe, AWriteSaveLeavesWhatStandsAtTheOldTemporaryName) {
  for (const test::Standing standing : test::every_standing) {
    SCOPED_TRACE(fmt::format("{} at keep.tmp", test::standing_name(standing)));
    TempFolder home;
    const test::InTheWay thing(standing, home.path / "keep.tmp");
    const auto r = run_program({"--write-save", "keep.wdsave", "--seed", "7"}, home.path);
    expect_ended(r, 0);
    EXPECT_EQ(r.out, "wrote keep.wdsave\n");
    EXPECT_TRUE(is_save(home.path / "keep.wdsave"));
    thing.expect_untouched();
  }
}

// The old file is its own temporary name no longer: it stays whole while the new save is written, and
// on a disk too full for the new one it stays as it was, with nothing left beside it.
TEST(WrittenFilesExe, AWriteSaveOverOldTmpKeepsItUntilReplaced) {
  WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk);
  TempFolder home;
  const test::SmallDisk disk(home.path / "disk", 256);
  ASSERT_TRUE(disk.mounted);
  const std::string old(1000, 'o');
  test::InTheWay::put(disk.dir / "old.tmp", old);
  disk.fill();
  const auto full = run_program({"--write-save", "disk/old.tmp", "--seed", "7"}, home.path);
  expect_ended(full, 1);
  EXPECT_EQ(full.err, "fatal: write save: disk/old.tmp: No space left on device; free some space on its disk\n");
  EXPECT_EQ(file_bytes(disk.dir / "old.tmp"), old);
  EXPECT_EQ(files_under(disk.dir), (std::vector<std::string>{"filler", "old.tmp"}));

  disk.unfill();
  const auto room = run_program({"--write-save", "disk/old.tmp", "--seed", "7"}, home.path);
  expect_ended(room, 0);
  EXPECT_TRUE(is_save(disk.dir / "old.tmp"));
  EXPECT_EQ(files_under(disk.dir), std::vector<std::string>{"old.tmp"});
}

// What is no regular file at the output (a FIFO, a device, a folder) is refused with one fatal line,
// as the video refuses it, and stays; a link to a file gives that file the bytes, and the link stays.
TEST(WrittenFilesExe, AnOutputThatIsNoFileIsRefusedAndALinkIsFollowed) {
  for (const test::NoFile& c : test::no_files_to_try()) {
    SCOPED_TRACE(c.what);
    TempFolder home;
    const fs::path out = home.path / "out.wdsave";
    const fs::file_type type = test::make_no_file(out, c.kind);
    const auto r = run_program({"--write-save", "out.wdsave", "--seed", "7"}, home.path, {}, 60.0);
    expect_ended(r, 1);
    EXPECT_EQ(r.err, fmt::format("fatal: write save: out.wdsave: {}\n", c.why));
    EXPECT_EQ(fs::symlink_status(out).type(), type);
    EXPECT_TRUE(files_under(home.path).empty());
  }

  TempFolder home;
  test::InTheWay::put(home.path / "real.wdsave", "old");
  fs::create_symlink("real.wdsave", home.path / "out.wdsave");
  const auto r = run_program({"--write-save", "out.wdsave", "--seed", "7"}, home.path);
  expect_ended(r, 0);
  EXPECT_TRUE(is_save(home.path / "real.wdsave"));
  EXPECT_EQ(fs::read_symlink(home.path / "out.wdsave"), "real.wdsave");
  WD_SKIP_UNLESS_ROOT(test::make_a_device_node);
}

// A player's own file that they made read-only is theirs to keep so: the write is refused as the video
// refuses it, and the file stays as it was. The program runs as an ordinary user in a home of theirs.
TEST(WrittenFilesExe, AReadOnlyFileOfThePlayersIsRefusedAndLeft) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  TempFolder home;
  test::other_users_folder(home.path);
  const fs::path f = home.path / "f.wdsave";
  test::other_users_file(f, "theirs", 0444);
  const auto r = run_program({"--write-save", "f.wdsave", "--seed", "7"}, home.path, {}, 120.0,
                             testing::RunAs::OtherUser);
  expect_ended(r, 1);
  EXPECT_EQ(r.err, "fatal: write save: f.wdsave: Permission denied; make it or its folder writable\n");
  EXPECT_EQ(file_bytes(f), "theirs");
  EXPECT_EQ(test::mode_of(f), 0444u);
  EXPECT_EQ(files_under(home.path), std::vector<std::string>{"f.wdsave"});
}

TEST(WrittenFilesExe, AReadOnlyTuneOfThePlayersIsReportedAndLeft) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  TempFolder home;
  test::other_users_folder(home.path);
  const fs::path tunes = home.path / "tunes";
  fs::create_directory(tunes);
  test::other_users_folder(tunes);
  const fs::path tune = tunes / "2 - Firefly Waltz.wav";
  test::other_users_file(tune, "theirs", 0444);
  const auto r = run_program({"--music-wav", "tunes"}, home.path, {}, 120.0, testing::RunAs::OtherUser);
  expect_ended(r, 1);
  EXPECT_EQ(r.out, "wrote tunes/1 - Buckeye Hoedown.wav\ncouldn't write tunes/2 - Firefly Waltz.wav: Permission "
                   "denied; make it or its folder writable\nwrote tunes/3 - Bubble Bop.wav\nwrote tunes/4 - Sunny Shuffle.wav\n");
  EXPECT_EQ(r.err, "fatal: 1 of 4 tunes not written\n");
  EXPECT_EQ(file_bytes(tune), "theirs");
  EXPECT_EQ(test::mode_of(tune), 0444u);
}

// No folder is made for a file a player names: a missing one is refused with one fatal line, and
// nothing is left.
TEST(WrittenFilesExe, AMissingFolderIsRefusedAndNothingIsMade) {
  for (const char* out : {"newdir/", "missing/x.wdsave"}) {
    SCOPED_TRACE(out);
    TempFolder home;
    const auto r = run_program({"--write-save", out, "--seed", "7"}, home.path);
    expect_ended(r, 1);
    EXPECT_EQ(r.err, fmt::format("fatal: write save: {}: No such file or directory\n", out));
    EXPECT_TRUE(fs::is_empty(home.path));
  }
}

TEST(WrittenFilesExe, ATuneWhoseFileIsNoFileIsReportedAndLeft) {
  for (const test::NoFile& c : test::no_files_to_try()) {
    SCOPED_TRACE(c.what);
    TempFolder home;
    const fs::path tune = home.path / "tunes" / "2 - Firefly Waltz.wav";
    fs::create_directories(tune.parent_path());
    const fs::file_type type = test::make_no_file(tune, c.kind);
    const auto r = run_program({"--music-wav", "tunes"}, home.path);
    expect_ended(r, 1);
    EXPECT_EQ(r.out, fmt::format("wrote tunes/1 - Buckeye Hoedown.wav\ncouldn't write tunes/2 - Firefly Waltz.wav: {}\n"
                                 "wrote tunes/3 - Bubble Bop.wav\nwrote tunes/4 - Sunny Shuffle.wav\n",
                                 c.why));
    EXPECT_EQ(r.err, "fatal: 1 of 4 tunes not written\n");
    EXPECT_EQ(fs::symlink_status(tune).type(), type);
    EXPECT_EQ(files_under(home.path), (std::vector<std::string>{"tunes/1 - Buckeye Hoedown.wav", "tunes/3 - Bubble Bop.wav",
                                                                "tunes/4 - Sunny Shuffle.wav"}));
  }
  WD_SKIP_UNLESS_ROOT(test::make_a_device_node);
}

}  // namespace
}  // namespace wendle
