// The real program's start on a save folder without a display: the program stops at the window, once
// the start has happened. A copy that starts while another holds the lock reads but moves, writes and
// saves nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/platform.h"
#include "modes/run_program.h"
#include "sim/save/save_files.h"
#include "shell/start_fixture.h"

namespace wendle {
namespace {

// Nothing ever writes to a FIFO at the lock's path: the start goes on without the lock and says why.
TEST_F(StartOnAFolder, AFifoAtTheLockDoesNotHoldTheStart) {
  ASSERT_EQ(::mkfifo((saves / "save.lock").c_str(), 0600), 0) << std::strerror(errno);
  const testing::ProgramResult r = start();
  EXPECT_FALSE(r.timed_out) << "the start waited on the lock";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("couldn't lock the save folder (save.lock: it is a pipe, not a file); saving without the lock"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(testing::file_bytes(saves / "save.bad"), "garbage");
}

TEST_F(StartOnAFolder, ASecondCopyLeavesTheFolderAsItFoundIt) {
  const SaveFolderLock first = lock_save_folder(saves / "save.txt");
  ASSERT_EQ(first.access, FolderAccess::Own);
  const testing::ProgramResult r = start();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("the save folder is in use by another copy of the game"), std::string::npos) << r.err;
  EXPECT_EQ(testing::file_bytes(saves / "save.txt"), "garbage");
  EXPECT_FALSE(std::filesystem::exists(saves / "save.bad"));
}

}  // namespace
}  // namespace wendle
