// A save folder open to others on a disk whose modes its mount fixes (a FAT, exFAT or NTFS stick) stays
// so whatever the game asks: the log says that it couldn't be made the player's alone, never that it now
// is, and the village is saved there as anywhere; beside it a folder on an ordinary disk is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "save_folder_fixture.h"
#include "sim/save/save_files.h"
#include "support/captured_output.h"
#include "support/other_user.h"
#include "support/usb_disk.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using UsbSaveFolder = test::SaveFolderTest;

// The start's lock and a save in `saves`, with what the log said of them.
std::string started_in(const fs::path& saves) {
  test::capture_stderr();
  SaveFolderLock held = lock_save_folder(saves / "save.txt");
  LoadedGame loaded = load_or_fresh(saves / "save.txt", 5, held.access, held_again(held.folder));
  const bool saved = save_game(loaded.state);
  const std::string log = test::captured_stderr();
  return saved ? log : "not saved: " + log;
}

TEST_F(UsbSaveFolder, AFolderTheDiskKeepsOpenIsToldAsItIs) {
  const fs::path plain = dir / "plain" / "DurivovWendle";
  fs::create_directories(plain);
  fs::permissions(plain, fs::perms(0777));
  const std::string closed = started_in(plain);
  EXPECT_NE(closed.find("could be written by other users (mode 0777); it is now its owner's alone (0700)"),
            std::string::npos) << closed;
  EXPECT_EQ(test::mode_of(plain), 0700u);

  WD_SKIP_UNLESS_USB_DISK(test::DiskFormat::Exfat);
  const test::UsbDisk disk(dir / "usb", test::DiskFormat::Exfat, "umask=0");
  ASSERT_TRUE(disk.mounted);
  const fs::path saves = disk.dir / "DurivovWendle";
  fs::create_directories(saves);
  const std::string kept = started_in(saves);
  EXPECT_EQ(kept.find("it is now its owner's alone"), std::string::npos) << kept;
  EXPECT_NE(kept.find("can be written by other users (mode 0777), and couldn't be made its owner's alone (its disk "
                      "keeps the modes its mount gives)"),
            std::string::npos) << kept;
  EXPECT_TRUE(fs::is_regular_file(saves / "save.txt"));
}

}  // namespace
}  // namespace wendle
