// A new slot (a new village, an import) takes an id whose file this write made itself, whatever comes
// into the folder meanwhile or fails on the way; the list written after it names every village there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "save_folder_fixture.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/captured_output.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using NewSlot = test::SaveFolderTest;

const std::string two_listed = "current 2\nslot 1 Home\nslot 2 Two\n";

// Another program's village, put under the new slot's name just before the rename that places it.
std::string g_intruder;
int rename_after_an_intruder(int from_folder, const char* from, int to_folder, const char* to) {
  if (std::string_view(to) == "save-3.txt") {
    const int fd = ::openat(to_folder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      (void)!::write(fd, g_intruder.data(), g_intruder.size());
      ::close(fd);
    }
  }
  return ::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE);
}

struct IntruderAtSlot3 {
  explicit IntruderAtSlot3(std::string text) {
    g_intruder = std::move(text);
    set_file_calls(FileCalls{.rename_no_replace = rename_after_an_intruder});
  }
  ~IntruderAtSlot3() { set_file_calls({}); }
};

// The file that came in between is left as it is and listed by the list's own look at the folder (the
// slots were read before it came); the new village goes on to the next id.
TEST_F(NewSlot, AFileThatComesBetweenTheLookAndTheWriteIsPassedOverAndListed) {
  const std::string theirs = save_text_at(new_world(77), 0.0);
  for (const bool import : {false, true}) {
    SCOPED_TRACE(import ? "an import" : "a new village");
    fresh_folder();
    write(dir / "slots.txt", two_listed);
    write(dir / "save-2.txt", save_text_at(new_world(32), 0.0));
    GameState s = running(7);
    {
      const IntruderAtSlot3 intruder(theirs);
      test::capture_stderr();
      if (import) {
        import_save_text(s, save_text_at(new_world(40), 0.0) + "wendle_name Pal\n");
      } else {
        new_village(s);
      }
      test::captured_stderr();
    }
    save_game(s);
    EXPECT_EQ(read(dir / "save-3.txt"), theirs);
    EXPECT_EQ(s.ui.toasts.back().text, import ? "Imported Pal. Find it in Saves." : "A brand new wendle: Wendle 4!");
    const SlotIndex index = read_slots({}, base);
    ASSERT_NE(find_slot(index.slots, 3), nullptr);
    ASSERT_NE(find_slot(index.slots, 4), nullptr);
    EXPECT_EQ(find_slot(index.slots, 4)->name, import ? "Pal" : "Wendle 4");
    EXPECT_TRUE(read(dir / "slots.txt").find("slot 3 Wendle 3\n") != std::string::npos);
  }
}

// The running village still saves and the list still fits, but the new slot's own file can't be
// written: no slot is made and nothing is listed for it.
TEST_F(NewSlot, ASlotWhoseFileCouldNotBeWrittenIsNeverListed) {
  write(dir / "slots.txt", two_listed);
  write(dir / "save-2.txt", save_text_at(new_world(32), 0.0));
  GameState s = running(7);
  const std::uint64_t seed = s.seed;
  std::string told_new;
  {
    const auto full = test::OpenRefused::temporary_of("save-3.txt", ENOSPC);
    test::capture_stderr();
    new_village(s);
    told_new = s.ui.toasts.back().text;
    import_save_text(s, save_text_at(new_world(40), 0.0) + "wendle_name Pal\n");
    test::captured_stderr();
  }
  EXPECT_EQ(told_new, "Couldn't start a new wendle.");
  EXPECT_EQ(s.ui.toasts.back().text, fmt::format("Couldn't import into {}: No space left on device; free some space on its disk.", dir.string()));
  EXPECT_EQ(s.seed, seed);
  EXPECT_EQ(s.save_path, dir / "save-2.txt");
  EXPECT_FALSE(fs::exists(dir / "save-3.txt"));
  EXPECT_EQ(read(dir / "slots.txt"), two_listed);
}

// One stray file under the largest id a slot can have uses up no id below it.
TEST_F(NewSlot, AStrayFileUnderTheLargestIdLeavesTheFreeIdsBelowIt) {
  write(dir / "slots.txt", two_listed);
  write(dir / "save-2.txt", save_text_at(new_world(32), 0.0));
  const std::string stray = save_text_at(new_world(99), 0.0);
  write(dir / "save-4294967295.txt", stray);
  write(dir / "save-4.txt", save_text_at(new_world(34), 0.0));
  GameState s = running(7);
  test::capture_stderr();
  new_village(s);
  EXPECT_EQ(s.ui.toasts.back().text, "A brand new wendle: Wendle 3!");
  import_save_text(s, save_text_at(new_world(40), 0.0) + "wendle_name Pal\n");
  test::captured_stderr();
  EXPECT_EQ(s.ui.toasts.back().text, "Imported Pal. Find it in Saves.");
  EXPECT_EQ(read_slots({}, base).slots.back().id, 5u);
  EXPECT_EQ(read(dir / "save-4294967295.txt"), stray);
}

}  // namespace
}  // namespace wendle
