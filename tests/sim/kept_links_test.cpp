// A list or a save that is a symbolic link: what is kept aside of it holds its bytes (a hard link of the
// file it leads to, or a copy of them), never a second link, and a link in an aside name never counts
// as a copy. A loop holds no bytes, so nothing is kept, nothing is told as kept, and nothing is written
// over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "save_folder_fixture.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/captured_output.h"
#include "support/small_disk.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// Beside the save folder, a folder on the same disk and one on a file system of its own, where no
// hard link from the save folder can reach; both go when the test ends. Only root can mount the other
// disk: without root its rows are left out, and the test ends with a skip that says so.
class KeptLinks : public test::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    elsewhere = dir.string() + "_elsewhere";
    other_disk = dir.string() + "_disk";
    if (!test::running_as_root()) return;
    disk.emplace(other_disk, 64);
    ASSERT_TRUE(disk->mounted);
  }
  void TearDown() override {
    disk.reset();
    std::error_code ec;
    fs::remove_all(elsewhere, ec);
    fs::remove_all(other_disk, ec);
    SaveFolderTest::TearDown();
  }
  // Each row begins with all three folders empty.
  void fresh_row() {
    fresh_folder();
    std::error_code ec;
    fs::remove_all(elsewhere, ec);
    fs::create_directories(elsewhere);
    if (!disk) return;
    for (const fs::directory_entry& e : fs::directory_iterator(other_disk)) fs::remove_all(e.path(), ec);
  }

  fs::path elsewhere;
  fs::path other_disk;
  std::optional<test::SmallDisk> disk;
};

const std::string the_other_disks_rows =
    fmt::format("{} for the rows on another disk; the others were checked", test::mount_a_small_disk);

bool told(const GameState& s, const std::string& text) {
  return std::any_of(s.ui.toasts.begin(), s.ui.toasts.end(), [&](const Toast& t) { return t.text == text; });
}

// Every aside name of a file that holds something, link or not.
std::vector<std::string> aside_names(const fs::path& file) {
  std::vector<std::string> out;
  for (int n = 0; n < 10; ++n) {
    const fs::path p = with_extension(file, n == 0 ? std::string("bad") : fmt::format("bad.{}", n));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) out.push_back(path_text(p.filename()));
  }
  return out;
}

const std::string loop_reason = "Too many levels of symbolic links";

// Slots 1, 2 and 3 with villages; the list at `slots.txt` is made by each row. The list that stands
// there after the row's start is then replaced by a damaged one, as a player mending the folder would
// leave it: the next start keeps that list's own bytes, and never counts a link as a copy of it.
TEST_F(KeptLinks, AListKeptAsideHoldsItsBytes) {
  const std::string damaged = "current 3\nslot 1 Home\nXlot 2 Caf\u00e9\nslot 3 Sea\n";
  const std::string mended = "current 3\nslot 1 Home\nslot 3 Sea\nslot 2 Wendle 2\n";
  const std::string kept_toast = "Your saves list was damaged; it's mended and the old one is kept as {}.";
  const std::string loop_why =
      fmt::format("it can't be read ({}) nor kept aside ({})", loop_reason, loop_reason);
  struct Case {
    const char* what;
    std::function<void(const fs::path& list)> make;
    std::uint64_t opened;
    std::string toast;
    std::optional<std::string> kept;  // the aside name that holds the list's bytes; none for a loop
    bool on_the_other_disk = false;
  };
  const Case cases[] = {
      // A loop names no slot and holds no bytes: slot 1 opens, and no write replaces the loop.
      {"a link to itself", [](const fs::path& list) { fs::create_symlink("slots.txt", list); }, 31,
       fmt::format("Your saves list couldn't be mended ({}); every wendle still shows in Saves.", loop_why),
       std::nullopt},
      {"a two-step loop",
       [](const fs::path& list) {
         fs::create_symlink("loop.txt", list);
         fs::create_symlink("slots.txt", list.parent_path() / "loop.txt");
       },
       31, fmt::format("Your saves list couldn't be mended ({}); every wendle still shows in Saves.", loop_why),
       std::nullopt},
      // The file it leads to is linked aside; the mended list is written where the link leads, and the
      // link stays.
      {"a link to a list in another folder",
       [&](const fs::path& list) {
         write(elsewhere / "slots.txt", damaged);
         fs::create_symlink(elsewhere / "slots.txt", list);
       },
       33, fmt::format(fmt::runtime(kept_toast), "slots.bad"), "slots.bad"},
      // No hard link reaches another disk: the bytes read of it are written aside.
      {"a link to a list on another disk",
       [&](const fs::path& list) {
         write(other_disk / "slots.txt", damaged);
         fs::create_symlink(other_disk / "slots.txt", list);
       },
       33, fmt::format(fmt::runtime(kept_toast), "slots.bad"), "slots.bad", true},
      // An aside name that leads back to the list is no copy of it: the list is kept under the next.
      {"an aside name linked back to the list",
       [&](const fs::path& list) {
         write(list, damaged);
         fs::create_symlink("slots.txt", list.parent_path() / "slots.bad");
       },
       33, fmt::format(fmt::runtime(kept_toast), "slots.bad.1"), "slots.bad.1"},
  };
  for (const Case& c : cases) {
    if (c.on_the_other_disk && !disk) continue;
    SCOPED_TRACE(c.what);
    fresh_row();
    for (std::uint32_t id = 1; id <= 3; ++id) write(slot_file_path(base, id), save_text_at(new_world(30 + id), 0.0));
    const fs::path list = dir / "slots.txt";
    c.make(list);
    const bool linked = fs::is_symlink(list);

    test::capture_stderr();
    GameState s = std::move(load_or_fresh(base, 7).state);
    test::captured_stderr();
    EXPECT_EQ(s.seed, c.opened);
    EXPECT_TRUE(told(s, c.toast)) << (s.ui.toasts.empty() ? std::string() : s.ui.toasts.back().text);
    if (c.kept) {
      const fs::path kept = dir / *c.kept;
      EXPECT_FALSE(fs::is_symlink(kept));
      EXPECT_EQ(read(kept), damaged);
      EXPECT_EQ(fs::is_symlink(list), linked);
      EXPECT_EQ(read(list), mended);
    } else {
      EXPECT_TRUE(fs::is_symlink(list));
      EXPECT_TRUE(aside_names(list).empty());
    }

    // Every later write of the list: the loop stays as it is and each says why; else each goes on.
    test::capture_stderr();
    switch_slot(s, 2);
    const std::string switched = s.ui.toasts.back().text;
    new_village(s);
    const std::string made = s.ui.toasts.back().text;
    import_save_text(s, save_text_at(new_world(40), 0.0) + "wendle_name Pal\n");
    const std::string imported = s.ui.toasts.back().text;
    test::captured_stderr();
    if (c.kept) {
      EXPECT_EQ(switched, "Welcome back to Wendle 2!");
      EXPECT_EQ(made, "A brand new wendle: Wendle 4!");
      EXPECT_EQ(imported, "Imported Pal. Find it in Saves.");
    } else {
      const std::string why = fmt::format("the list of saves couldn't be written ({})", loop_why);
      EXPECT_EQ(switched, fmt::format("Couldn't switch wendles: {}.", why));
      EXPECT_EQ(made, fmt::format("Couldn't start a new wendle: {}.", why));
      EXPECT_EQ(imported, fmt::format("Couldn't import Pal: {}.", why));
      EXPECT_EQ(s.seed, 31u);
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "save-4.txt")));
      EXPECT_TRUE(fs::is_symlink(list));
      EXPECT_TRUE(aside_names(list).empty());
    }

    // Mended by hand into a damaged list: its bytes are kept, wherever the names above lead.
    fs::remove(list);
    write(list, damaged);
    test::capture_stderr();
    const LoadedGame again = load_or_fresh(base, 8);
    test::captured_stderr();
    const std::string where = c.kept.value_or("slots.bad");
    EXPECT_TRUE(told(again.state, fmt::format(fmt::runtime(kept_toast), where)));
    EXPECT_FALSE(fs::is_symlink(dir / where));
    EXPECT_EQ(read(dir / where), damaged);
  }
  WD_SKIP_UNLESS_ROOT(the_other_disks_rows);
}

// Slot 1's save is a link, beside slot 2's village. What will not load is kept aside by its bytes and
// the slot's next save is written where the link leads; a cut save is kept so before what reads of it
// is written there. A loop can't be kept: the village that starts is never saved over it.
TEST_F(KeptLinks, ASaveKeptAsideHoldsItsBytes) {
  const std::string whole = save_text_at(new_world(5), now_unix_secs());
  const std::string cut = whole.substr(0, whole.size() - 1);
  const std::string not_a_save = "not a save";
  const std::string unreadable = "Couldn't read your saved wendle (not a Durivov Wendle save); it's kept as save.bad.";
  const std::string cut_kept = "Couldn't read all of your saved wendle (the file ends mid-line); it's kept as {}.";
  struct Case {
    const char* what;
    std::function<void(const fs::path& save)> make;
    std::uint64_t seed;  // 7: a new village
    std::string toast;
    std::optional<std::string> kept;  // the aside name and the bytes it holds; none for a loop
    std::string bytes;
    bool on_the_other_disk = false;
  };
  const Case cases[] = {
      {"a link to itself", [](const fs::path& save) { fs::create_symlink("save.txt", save); }, 7,
       fmt::format("Couldn't read your saved wendle ({}); it stays as save.txt.", loop_reason), std::nullopt, ""},
      {"a two-step loop",
       [](const fs::path& save) {
         fs::create_symlink("loop.txt", save);
         fs::create_symlink("save.txt", save.parent_path() / "loop.txt");
       },
       7, fmt::format("Couldn't read your saved wendle ({}); it stays as save.txt.", loop_reason), std::nullopt, ""},
      {"a link to a save in another folder that will not load",
       [&](const fs::path& save) {
         write(elsewhere / "save.txt", not_a_save);
         fs::create_symlink(elsewhere / "save.txt", save);
       },
       7, unreadable, "save.bad", not_a_save},
      {"a link to a save on another disk that will not load",
       [&](const fs::path& save) {
         write(other_disk / "save.txt", not_a_save);
         fs::create_symlink(other_disk / "save.txt", save);
       },
       7, unreadable, "save.bad", not_a_save, true},
      {"a link to a cut save in another folder",
       [&](const fs::path& save) {
         write(elsewhere / "save.txt", cut);
         fs::create_symlink(elsewhere / "save.txt", save);
       },
       5, fmt::format(fmt::runtime(cut_kept), "save.bad"), "save.bad", cut},
      {"a link to a cut save on another disk",
       [&](const fs::path& save) {
         write(other_disk / "save.txt", cut);
         fs::create_symlink(other_disk / "save.txt", save);
       },
       5, fmt::format(fmt::runtime(cut_kept), "save.bad"), "save.bad", cut, true},
      // An aside name that leads back to the save is no copy of it: the rewrite would take its bytes.
      {"an aside name linked back to a cut save",
       [&](const fs::path& save) {
         write(save, cut);
         fs::create_symlink("save.txt", save.parent_path() / "save.bad");
       },
       5, fmt::format(fmt::runtime(cut_kept), "save.bad.1"), "save.bad.1", cut},
  };
  for (const Case& c : cases) {
    if (c.on_the_other_disk && !disk) continue;
    SCOPED_TRACE(c.what);
    fresh_row();
    write(dir / "slots.txt", "current 1\nslot 1 Home\nslot 2 Two\n");
    write(dir / "save-2.txt", save_text_at(new_world(32), 0.0));
    c.make(base);
    const bool linked = fs::is_symlink(base);

    test::capture_stderr();
    GameState s = std::move(load_or_fresh(base, 7).state);
    test::captured_stderr();
    EXPECT_EQ(s.seed, c.seed);
    EXPECT_TRUE(told(s, c.toast)) << (s.ui.toasts.empty() ? std::string() : s.ui.toasts.back().text);
    if (!c.kept) {
      EXPECT_TRUE(told(s, fmt::format("This wendle can't be saved: the unreadable save couldn't be moved aside ({}).",
                                      loop_reason)));
      EXPECT_TRUE(aside_names(base).empty());
      test::capture_stderr();
      EXPECT_FALSE(save_game(s));
      switch_slot(s, 2);
      test::captured_stderr();
      EXPECT_EQ(s.seed, 7u);
      EXPECT_TRUE(fs::is_symlink(base));
      EXPECT_TRUE(aside_names(base).empty());
      continue;
    }
    const fs::path kept = dir / *c.kept;
    EXPECT_FALSE(fs::is_symlink(kept));
    EXPECT_EQ(read(kept), c.bytes);
    EXPECT_FALSE(s.unsaved_because);
    ASSERT_TRUE(save_game(s));
    EXPECT_EQ(fs::is_symlink(base), linked);
    EXPECT_EQ(read(kept), c.bytes);
    // The next start loads the saved village and is told of nothing kept.
    test::capture_stderr();
    const LoadedGame again = load_or_fresh(base, 8);
    test::captured_stderr();
    EXPECT_EQ(again.state.seed, c.seed);
    EXPECT_EQ(aside_names(base).size(), c.kept == "save.bad.1" ? 2u : 1u);
  }
  WD_SKIP_UNLESS_ROOT(the_other_disks_rows);
}

// No hard link reaches another disk, so the copy kept aside is written from the bytes read: it keeps
// the mode of the file it copies, with its owner's read and write on, as every file the game keeps.
TEST_F(KeptLinks, ACopyFromAnotherDiskKeepsTheFilesMode) {
  WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk);
  struct Case {
    const char* file;  // in the save folder, a link to the file of that name on the other disk
    const char* text;  // which it holds: neither reads
    const char* kept;
  };
  const Case files[] = {{"slots.txt", "current 1\nXlot 1 Home\n", "slots.bad"}, {"save.txt", "not a save", "save.bad"}};
  for (const Case& c : files) {
    for (const unsigned mode : {0640u, 0604u, 0400u}) {
      SCOPED_TRACE(fmt::format("{} at {:o}", c.file, mode));
      fresh_row();
      write(other_disk / c.file, c.text);
      fs::permissions(other_disk / c.file, fs::perms(mode));
      fs::create_symlink(other_disk / c.file, dir / c.file);
      test::capture_stderr();
      load_or_fresh(base, 7);
      test::captured_stderr();
      EXPECT_EQ(read(dir / c.kept), c.text);
      EXPECT_EQ(fs::symlink_status(dir / c.kept).permissions() & fs::perms::mask, fs::perms(mode | 0600));
    }
  }
}

}  // namespace
}  // namespace wendle
