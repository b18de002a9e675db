// The real program's start clears what a killed save left in the save folder once it holds the
// folder's lock, before it gets to the window; a copy that starts while another holds the lock leaves
// it, as that copy may be writing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "modes/run_program.h"
#include "shell/start_fixture.h"
#include "sim/killed_write.h"
#include "sim/save/save_files.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

TEST_F(StartOnAFolder, TheStartRemovesWhatAKilledSaveLeftBehind) {
  const fs::path leftover = test::kill_a_write(saves / "save.txt", "durivov_wendle_save 6\n");
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(leftover)));
  std::ofstream(saves / ".notes", std::ios::binary) << "mine";
  const testing::ProgramResult r = start();
  EXPECT_EQ(r.status, 1) << r.err;  // at the window, which needs a display
  EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
  EXPECT_NE(r.err.find(fmt::format("removed {}: a write of save.txt was stopped before it was done and left it behind",
                                   leftover.filename().string())),
            std::string::npos)
      << r.err;
  EXPECT_EQ(testing::file_bytes(saves / ".notes"), "mine");
}

TEST_F(StartOnAFolder, ASecondCopyLeavesWhatAWriteLeftBehind) {
  const fs::path leftover = test::kill_a_write(saves / "slots.txt", "current 1\n");
  const SaveFolderLock first = lock_save_folder(saves / "save.txt");
  ASSERT_EQ(first.access, FolderAccess::Own);
  const testing::ProgramResult r = start();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(leftover))) << r.err;
}

}  // namespace
}  // namespace wendle
