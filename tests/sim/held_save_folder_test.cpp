// The save folder is held from the moment the start judged it: another user who renames the player's
// folder out of a parent that anyone may write, and puts a folder of theirs at its name, gets none of
// the run's saves, and the game reads and writes on in the player's own folder wherever it now is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>

#include "save_folder_fixture.h"
#include "sim/save/save_files.h"
#include "support/needs_root.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using HeldSaveFolder = test::SaveFolderTest;

TEST_F(HeldSaveFolder, AFolderSwappedInTheSharedParentGetsNoneOfTheSaves) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  fs::permissions(dir, fs::perms(0777));
  const fs::path saves = dir / "DurivovWendle";
  const fs::path moved = dir / "moved";
  const fs::path save = saves / "save.txt";
  ASSERT_FALSE(write_atomic(save, "the first village"));
  SaveFolderLock held = lock_save_folder(save);
  ASSERT_EQ(held.access, FolderAccess::Own);

  const std::string swapped = test::as_other_user([&] {
    if (std::rename(saves.c_str(), moved.c_str()) != 0) return "no rename";
    if (::mkdir(saves.c_str(), 0777) != 0 || ::chmod(saves.c_str(), 0777) != 0) return "no folder";
    return "";
  });
  ASSERT_EQ(swapped, "");

  EXPECT_EQ(write_atomic(save, "the village since"), std::nullopt);
  EXPECT_EQ(read(moved / "save.txt"), "the village since");
  const std::variant<std::string, FileError> back = read_save_file(save);
  ASSERT_TRUE(std::holds_alternative<std::string>(back));
  EXPECT_EQ(std::get<std::string>(back), "the village since");
  EXPECT_EQ(names(saves), std::vector<std::string>{});

  // Once the run lets it go, the name is walked again, and the other user's folder is refused.
  held = SaveFolderLock{};
  EXPECT_EQ(write_atomic(save, "after"), fmt::format("{} is another user's folder", saves.string()));
  EXPECT_EQ(names(saves), std::vector<std::string>{});
}

}  // namespace
}  // namespace wendle
