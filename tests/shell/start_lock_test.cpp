// The real program's start on a save folder: the first copy locks the folder before it reads the
// village; a copy that starts while another holds the lock reads but moves, writes and saves nothing.
// Without a display the program stops at the window, once the start has happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modes/run_program.h"
#include "sim/save/save_files.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

struct StartOnAFolder : ::testing::Test {
  testing::TempFolder home;
  fs::path saves = home.path / "DurivovWendle";

  void SetUp() override {
    fs::create_directories(saves);
    std::ofstream(saves / "save.txt", std::ios::binary) << "garbage";
  }
  testing::ProgramResult start() const {
    return testing::run_program({}, home.path, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, 60.0);
  }
};

TEST_F(StartOnAFolder, TheFirstCopyHoldsTheFolderUntilItEnds) {
  const testing::ProgramResult r = start();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.find("in use by another copy"), std::string::npos) << r.err;
  EXPECT_EQ(testing::file_bytes(saves / "save.bad"), "garbage");
  EXPECT_TRUE(fs::exists(saves / "save.lock"));
  EXPECT_EQ(lock_save_folder(saves / "save.txt").access, FolderAccess::Own);
}

TEST_F(StartOnAFolder, ASecondCopyLeavesTheFolderAsItFoundIt) {
  const SaveFolderLock first = lock_save_folder(saves / "save.txt");
  ASSERT_EQ(first.access, FolderAccess::Own);
  const testing::ProgramResult r = start();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("the save folder is in use by another copy of the game"), std::string::npos) << r.err;
  EXPECT_EQ(testing::file_bytes(saves / "save.txt"), "garbage");
  EXPECT_FALSE(fs::exists(saves / "save.bad"));
}

}  // namespace
}  // namespace wendle
