// A symbolic link at save.lock, whether it points to nothing or to a file: the lock never follows it,
// makes nothing where it points and leaves the file there as it is, and the game saves without the
// lock, saying why, as for anything else at the lock's name that is no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "save_folder_fixture.h"
#include "sim/save/save_files.h"
#include "support/captured_output.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using LockLink = test::SaveFolderTest;

TEST_F(LockLink, IsNeverFollowed) {
  const fs::path outside = dir / "outside";
  for (const char* points_to : {"../outside/made", "../outside/real"}) {
    SCOPED_TRACE(points_to);
    fresh_folder();
    fs::create_directories(outside);
    write(outside / "real", "someone's file\n");
    const fs::path saves = dir / "saves";
    fs::create_directories(saves);
    fs::create_symlink(points_to, saves / "save.lock");

    test::capture_stderr();
    const SaveFolderLock got = lock_save_folder(saves / "save.txt");
    const std::string log = test::captured_stderr();
    EXPECT_EQ(got.access, FolderAccess::Own);
    EXPECT_LT(got.lock.fd, 0);
    EXPECT_NE(log.find("couldn't lock the save folder (save.lock: it is a link, not a file); saving without the lock"),
              std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "made")));
    EXPECT_EQ(read(outside / "real"), "someone's file\n");
    EXPECT_EQ(fs::read_symlink(saves / "save.lock"), points_to);
  }
}

}  // namespace
}  // namespace wendle
