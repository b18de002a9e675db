// Whatever stands beside a save under the name a temporary file might once have had (an unrelated
// file, a FIFO, a link to another file, a folder) is never opened, followed or replaced: a save, a
// switch of villages and an export each write their file through a temporary file of their own, and
// what stood there stays byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save_folder_fixture.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/in_the_way.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using TemporaryFiles = test::SaveFolderTest;

using test::every_standing;
using test::InTheWay;
using test::Standing;
using test::standing_name;

std::string g_home;

std::optional<std::string_view> home_only(const char* name) {
  if (std::string_view(name) == "HOME") return std::string_view(g_home);
  return std::nullopt;
}

// No temporary file of the writer's is left in the folder.
void expect_no_temporary(const std::vector<std::string>& names) {
  for (const std::string& n : names) EXPECT_FALSE(n.starts_with(".")) << n;
}

TEST_F(TemporaryFiles, ASaveWritesPastWhatStandsAtTheOldTemporaryName) {
  struct Slot {
    const char* slots;
    const char* file;
    const char* old_temporary;
  };
  const Slot slots[] = {{nullptr, "save.txt", "save.tmp"}, {"current 3\nslot 1 Home\nslot 3 Three\n", "save-3.txt", "save-3.tmp"}};
  for (const Slot& slot : slots) {
    for (const Standing standing : every_standing) {
      SCOPED_TRACE(fmt::format("{} at {}", standing_name(standing), slot.old_temporary));
      fresh_folder();
      if (slot.slots != nullptr) write(dir / "slots.txt", slot.slots);
      GameState s = running(5);
      ASSERT_EQ(s.save_path, dir / slot.file);
      const InTheWay thing(standing, dir / slot.old_temporary);
      EXPECT_TRUE(save_game(s));
      EXPECT_TRUE(read(dir / slot.file).starts_with("durivov_wendle_save 6\n"));
      thing.expect_untouched();
      expect_no_temporary(names());
    }
  }
}

TEST_F(TemporaryFiles, ASwitchWritesTheListPastWhatStandsAtTheOldTemporaryName) {
  for (const Standing standing : every_standing) {
    SCOPED_TRACE(fmt::format("{} at slots.tmp", standing_name(standing)));
    fresh_folder();
    write(dir / "slots.txt", "current 1\nslot 1 Home\nslot 2 Two\n");
    GameState s = running(11);
    const InTheWay thing(standing, dir / "slots.tmp");
    switch_slot(s, 2);
    EXPECT_EQ(s.ui.toasts.back().text, "A brand new wendle: Two!");
    EXPECT_EQ(read(dir / "slots.txt"), "current 2\nslot 1 Home\nslot 2 Two\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "slots.txt")));
    thing.expect_untouched();
    expect_no_temporary(names());
  }
}

TEST_F(TemporaryFiles, AnExportWritesPastWhatStandsAtTheOldTemporaryName) {
  g_home = dir.string();
  const fs::path downloads = dir / "Downloads";
  for (const Standing standing : every_standing) {
    SCOPED_TRACE(fmt::format("{} at the export's old temporary name", standing_name(standing)));
    fresh_folder();
    fs::create_directories(downloads);
    write(dir / "slots.txt", "current 1\nslot 1 Sunny Glen\n");
    GameState s = running(3);
    const InTheWay thing(standing, downloads / "Durivov Wendle - Sunny-Glen.tmp");
    export_save(s, home_only);
    const fs::path exported = downloads / "Durivov Wendle - Sunny-Glen.wdsave";
    EXPECT_EQ(s.ui.toasts.back().text, "Saved to " + exported.string());
    EXPECT_TRUE(read(exported).ends_with("\nwendle_name Sunny Glen\n"));
    thing.expect_untouched();
    expect_no_temporary(names(downloads));
  }
}

// What stands at the export's own name and is no file (a FIFO, a device, a folder) is never opened
// nor replaced: the export says why, and it stays as it was.
TEST_F(TemporaryFiles, AnExportRefusesWhatIsNoFileAtItsName) {
  g_home = dir.string();
  const fs::path downloads = dir / "Downloads";
  for (const test::NoFile& no_file : test::no_files_to_try()) {
    SCOPED_TRACE(no_file.what);
    fresh_folder();
    fs::create_directories(downloads);
    write(dir / "slots.txt", "current 1\nslot 1 Sunny Glen\n");
    GameState s = running(3);
    const fs::path exported = downloads / "Durivov Wendle - Sunny-Glen.wdsave";
    const fs::file_type type = test::make_no_file(exported, no_file.kind);
    export_save(s, home_only);
    EXPECT_EQ(s.ui.toasts.back().text, fmt::format("Couldn't export: {}: {}", exported.string(), no_file.why));
    EXPECT_EQ(fs::symlink_status(exported).type(), type);
    expect_no_temporary(names(downloads));
  }
  WD_SKIP_UNLESS_ROOT(test::make_a_device_node);
}

}  // namespace
}  // namespace wendle
