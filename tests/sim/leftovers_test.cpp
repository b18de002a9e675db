// A write killed between making its temporary file and renaming it leaves that file behind, under a
// hidden name. The start that holds the save folder's lock removes exactly those of the folder's own
// files, and says so; a player's own hidden files, names of another form and anything but a regular
// file stay.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "killed_write.h"
#include "save_folder_fixture.h"
#include "sim/save/save_files.h"
#include "support/captured_output.h"
#include "support/needs_root.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// The save folder one level down, so that a link in it can point to a file outside it.
class Leftovers : public test::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    saves = dir / "DurivovWendle";
    base = saves / "save.txt";
    fs::create_directories(saves);
    outside = dir / "outside.txt";
    write(outside, "a file outside the save folder\n");
  }
  std::vector<std::string> saved_names() const { return names(saves); }
  // What a start logs when it removes the leftovers in the folder it holds.
  std::string remove_as_the_start_does(const std::optional<fs::path>& at, const SaveFolderLock& held) const {
    test::capture_stderr();
    remove_write_leftovers(at, held);
    return test::captured_stderr();
  }
  static std::string removed_line(const fs::path& leftover, std::string_view target) {
    return fmt::format("removed {}: a write of {} was stopped before it was done and left it behind",
                       leftover.filename().string(), target);
  }

  fs::path saves;
  fs::path outside;
};

const char* const killed_targets[] = {"save.txt",   "save-3.txt",   "save-4294967295.txt", "slots.txt",
                                      "save.bad",   "save.bad.9",   "save-3.bad.1",        "slots.bad"};

// Each of these is a regular file that is no leftover of the writer's.
const char* const other_names[] = {
    ".notes",                      // a player's own hidden file
    ".save.txt.abc.txt",           // a part too short
    ".save.txt.abcdefg.txt",       // and one too long
    ".save.txt.abc-de.txt",        // a part that is not letters and digits
    ".save.txt.abcdef.tmp",        // an ending not the file's own
    ".save.tmp",                   // the old temporary name
    "save.tmp",                    //
    "save.txt.abcdef.txt",         // not hidden
    ".save-03.txt.abcdef.txt",     // no slot's file name
    ".save-1.txt.abcdef.txt",      // slot 1's file is save.txt
    ".save.bad.10.abcdef.10",      // past the names kept copies take
    ".save.txt.bad.abcdef.bad",    // no kept copy's name
    ".save.lock.abcdef.lock",      // the lock is never written
    ".notes.txt.abcdef.txt",       // no file of the game's
    ".Durivov Wendle - Home.wdsave.abcdef.wdsave",  // an export's, which the player keeps
};

TEST_F(Leftovers, TheStartRemovesWhatKilledWritesLeftAndNothingElse) {
  std::vector<fs::path> leftovers;
  for (const char* target : killed_targets) {
    const fs::path leftover = test::kill_a_write(saves / target, "durivov_wendle_save 6\n");
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(leftover))) << target;
    EXPECT_TRUE(leftover.filename().string().starts_with(fmt::format(".{}.", target))) << leftover;
    leftovers.push_back(leftover);
  }
  for (const char* name : other_names) write(saves / name, name);
  // Things of the leftovers' very form that are no regular file.
  fs::create_symlink(outside, saves / ".save.txt.Link01.txt");
  ASSERT_EQ(::mkfifo((saves / ".save.txt.Fifo01.txt").c_str(), 0600), 0) << std::strerror(errno);
  fs::create_directory(saves / ".slots.txt.Dir001.txt");
  write(saves / ".slots.txt.Dir001.txt" / "inside.txt", "inside");

  const SaveFolderLock held = lock_save_folder(base);
  ASSERT_EQ(held.access, FolderAccess::Own);
  const std::string log = remove_as_the_start_does(base, held);

  std::vector<std::string> staying(std::begin(other_names), std::end(other_names));
  staying.insert(staying.end(), {".save.txt.Fifo01.txt", ".save.txt.Link01.txt", ".slots.txt.Dir001.txt", "save.lock"});
  std::sort(staying.begin(), staying.end());
  EXPECT_EQ(saved_names(), staying);
  for (std::size_t i = 0; i < leftovers.size(); ++i) {
    EXPECT_NE(log.find(removed_line(leftovers[i], killed_targets[i])), std::string::npos) << log;
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(leftovers.size())) << log;
  for (const char* name : other_names) EXPECT_EQ(read(saves / name), name);
  EXPECT_EQ(fs::read_symlink(saves / ".save.txt.Link01.txt"), outside);
  EXPECT_EQ(read(outside), "a file outside the save folder\n");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(saves / ".save.txt.Fifo01.txt")));
  EXPECT_EQ(read(saves / ".slots.txt.Dir001.txt" / "inside.txt"), "inside");
}

// A copy of the game that does not hold the lock may have a write of its own under way there; a run
// without saves has no folder.
TEST_F(Leftovers, NothingIsRemovedWithoutTheFolderLock) {
  const fs::path leftover = test::kill_a_write(base, "durivov_wendle_save 6\n");
  const SaveFolderLock other_copy = lock_save_folder(base);
  ASSERT_EQ(other_copy.access, FolderAccess::Own);
  struct Start {
    const char* what;
    std::optional<fs::path> base;
    SaveFolderLock held;
  };
  Start starts[] = {{"another copy holds the folder", base, lock_save_folder(base)},
                    {"the lock could not be taken", base, SaveFolderLock{}},
                    {"a run without saves", std::nullopt, SaveFolderLock{}}};
  ASSERT_EQ(starts[0].held.access, FolderAccess::HeldElsewhere);
  for (const Start& start : starts) {
    SCOPED_TRACE(start.what);
    EXPECT_EQ(remove_as_the_start_does(start.base, start.held), "");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(leftover)));
  }
}

// A leftover that can't be removed (here one that a mount covers, so that unlinking it is refused as
// busy) is logged, and the others go all the same.
TEST_F(Leftovers, ALeftoverThatCantBeRemovedIsLoggedAndTheRestGo) {
  WD_SKIP_UNLESS_ROOT("bind-mount a folder over a leftover");
  const fs::path stuck = test::kill_a_write(base, "durivov_wendle_save 6\n");
  const fs::path other = test::kill_a_write(saves / "slots.txt", "current 1\n");
  ASSERT_EQ(::mount(outside.c_str(), stuck.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  const SaveFolderLock held = lock_save_folder(base);
  const std::string log = remove_as_the_start_does(base, held);
  ::umount2(stuck.c_str(), MNT_DETACH);

  EXPECT_NE(log.find(fmt::format("couldn't remove {}, left behind by a write of save.txt that was stopped before it "
                                 "was done: Device or resource busy",
                                 stuck.filename().string())),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(removed_line(other, "slots.txt")), std::string::npos) << log;
  EXPECT_EQ(saved_names(), (std::vector<std::string>{stuck.filename().string(), "save.lock"}));
}

}  // namespace
}  // namespace wendle
