// The real program's start on a save folder: the first copy locks the folder before it reads the
// village; a copy that starts while another holds the lock reads but moves, writes and saves nothing.
// Without a display the program stops at the window, once the start has happened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "base/platform.h"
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

// The list of saves is a pipe here, so the program waits on it right after it took the lock, for as
// long as the test likes: the lock is looked at from this process while the program runs, and again
// once it has ended.
TEST_F(StartOnAFolder, TheFirstCopyHoldsTheFolderUntilItEnds) {
  ASSERT_EQ(::mkfifo((saves / "slots.txt").c_str(), 0600), 0) << std::strerror(errno);
  testing::ProgramResult r;
  std::thread program([&] { r = start(); });
  // A writer may open the pipe without waiting only once a reader has it open: the program, reading.
  int pipe = -1;
  for (int tries = 0; pipe < 0 && tries < 12000; ++tries) {
    pipe = ::open((saves / "slots.txt").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(pipe, 0) << "the program never read the list of saves";
  EXPECT_EQ(lock_file(save_lock_path(saves / "save.txt")).outcome, LockOutcome::HeldElsewhere);
  if (pipe >= 0) {
    const std::string_view slots = "current 1\nslot 1 My Wendle\n";
    EXPECT_EQ(::write(pipe, slots.data(), slots.size()), static_cast<ssize_t>(slots.size()));
    ::close(pipe);
  }
  program.join();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.find("in use by another copy"), std::string::npos) << r.err;
  EXPECT_EQ(testing::file_bytes(saves / "save.bad"), "garbage");
  EXPECT_EQ(lock_file(save_lock_path(saves / "save.txt")).outcome, LockOutcome::Held);
}

// Nothing ever writes to a FIFO at the lock's path: the start goes on without the lock and says why.
TEST_F(StartOnAFolder, AFifoAtTheLockDoesNotHoldTheStart) {
  ASSERT_EQ(::mkfifo((saves / "save.lock").c_str(), 0600), 0) << std::strerror(errno);
  const testing::ProgramResult r = start();
  EXPECT_FALSE(r.timed_out) << "the start waited on the lock";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("couldn't lock the save folder (save.lock is not a regular file); saving without the lock"),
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
  EXPECT_FALSE(fs::exists(saves / "save.bad"));
}

}  // namespace
}  // namespace wendle
