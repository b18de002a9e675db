// The saves list as far as it reads: a list that is cut, damaged, missing or short of a village keeps
// every village whose file is in the folder, at start and through every later write of it, and never
// changes a file that is not played.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "sim/save/save.h"
#include "save_folder_fixture.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using SavesList = test::SaveFolderTest;

std::vector<std::uint32_t> ids_of(const std::vector<SlotSummary>& rows) {
  std::vector<std::uint32_t> ids;
  for (const SlotSummary& r : rows) ids.push_back(r.id);
  return ids;
}

std::vector<std::pair<std::uint32_t, std::string>> slots_of(const SlotIndex& index) {
  std::vector<std::pair<std::uint32_t, std::string>> out;
  for (const SaveSlot& s : index.slots) out.emplace_back(s.id, s.name);
  return out;
}

// Three villages (slots 1, 2 and 3, current 3, names with letters of two bytes) under each kind of
// list. Slot 2's file is an import's, still carrying its export's name line. What a start shows: the
// slot it opens, what it tells, the list it leaves; then an import, a new village and a switch keep
// every village listed and every file not played as it was.
TEST_F(SavesList, EveryVillageWhoseFileIsThereIsKept) {
  const std::string whole = "current 3\nslot 1 Brook Zo\u00eb\nslot 2 G\u00e5rd\nslot 3 \u00d8rs\u00f8\n";
  const std::map<std::uint32_t, std::string> villages = {
      {1, save_text_at(new_world(31), 0.0)},
      {2, save_text_at(new_world(32), 0.0) + "wendle_name G\u00e5rd\n"},
      {3, save_text_at(new_world(33), 0.0)},
  };
  const std::string damaged = "Your saves list was damaged; it's mended and the old one is kept as slots.bad.";
  const std::string missing = "Some wendles were missing from your saves list; they're back in Saves.";
  using Slots = std::vector<std::pair<std::uint32_t, std::string>>;
  struct Case {
    const char* what;
    std::optional<std::string> list;
    std::uint32_t opened;
    std::optional<std::string> toast;
    Slots slots;
  };
  const Case cases[] = {
      {"cut inside the last name's last character", whole.substr(0, whole.size() - 2), 3, damaged,
       {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "Wendle 3"}}},
      {"cut mid-line", whole.substr(0, whole.find("G\u00e5") + 1), 3, damaged,
       {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "Wendle 3"}}},
      {"a stray byte in a middle line", "current 3\nslot 1 Brook Zo\u00eb\nslot 2 G\xFFrd\nslot 3 \u00d8rs\u00f8\n", 3,
       damaged, {{1, "Brook Zo\u00eb"}, {3, "\u00d8rs\u00f8"}, {2, "G\u00e5rd"}}},
      {"no list", std::nullopt, 1, missing, {{1, "My Wendle"}, {2, "G\u00e5rd"}, {3, "Wendle 3"}}},
      {"a list of slot 1 alone", "current 1\nslot 1 Brook Zo\u00eb\n", 1, missing,
       {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "Wendle 3"}}},
      {"a whole list", whole, 3, std::nullopt, {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "\u00d8rs\u00f8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder();
    for (const auto& [id, text] : villages) write(slot_file_path(base, id), text);
    if (c.list) write(dir / "slots.txt", *c.list);

    ::testing::internal::CaptureStderr();
    GameState s = std::move(load_or_fresh(base, 7).state);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.seed, 30u + c.opened);
    EXPECT_EQ(s.save_path, slot_file_path(base, c.opened));
    EXPECT_EQ(s.ui.toasts.size(), c.toast ? 1u : 0u);
    if (c.toast && !s.ui.toasts.empty()) {
      EXPECT_EQ(s.ui.toasts.back().text, *c.toast);
    }
    // The list itself names every village from then on; a damaged one is kept as it was.
    std::vector<SaveSlot> mended;
    for (const auto& [id, name] : c.slots) mended.push_back(SaveSlot{name, id});
    EXPECT_EQ(read(dir / "slots.txt"), c.toast ? slot_index_text(c.opened, mended) : whole);
    EXPECT_EQ(read(dir / "slots.bad"), c.toast == damaged ? *c.list : "(none)");
    EXPECT_FALSE(fs::exists(dir / "slots.bad.1"));
    EXPECT_EQ(slots_of(read_slots(base)), c.slots);
    EXPECT_EQ(read_slots(base).current, c.opened);
    const std::vector<std::uint32_t> listed = {c.slots[0].first, c.slots[1].first, c.slots[2].first};
    EXPECT_EQ(ids_of(slot_summaries(s)), listed);

    import_save_text(s, save_text_at(new_world(40), 0.0) + "wendle_name Friend\n");
    EXPECT_EQ(s.ui.toasts.back().text, "Imported Friend. Find it in Saves.");
    new_village(s);
    EXPECT_EQ(s.ui.toasts.back().text, "A brand new wendle: Wendle 5!");
    EXPECT_EQ(s.save_path, dir / "save-5.txt");
    const std::uint32_t other = c.opened == 3 ? 2 : 3;
    switch_slot(s, other);
    EXPECT_EQ(s.seed, 30u + other);
    std::vector<std::uint32_t> ids = ids_of(slot_summaries(s));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    for (const auto& [id, text] : villages) {
      if (id != c.opened) {
        EXPECT_EQ(read(slot_file_path(base, id)), text) << id;
      }
    }
    // The next start is told nothing and opens the slot switched to.
    const LoadedGame again = load_or_fresh(base, 8);
    EXPECT_EQ(again.state.seed, 30u + other);
    EXPECT_TRUE(again.state.ui.toasts.empty());
  }
}

// A second copy of the game reads every village but moves and writes nothing; only regular files whose
// names are exactly a slot's count, and a new village never takes a name that anything holds.
TEST_F(SavesList, OnlySlotFilesCountAndAHeldFolderIsLeftAlone) {
  const std::string cut = "current 3\nslot 1 Home\nslot 3 Thr";
  write(dir / "slots.txt", cut);
  write(dir / "save-3.txt", save_text_at(new_world(33), 0.0));
  for (const char* name : {"save-03.txt", "save-+4.txt", "save-0.txt", "save-1.txt", "save-4294967296.txt",
                           "save-6.tmp", "save-7.bad", "save-.txt", "Save-8.txt", "save-9.txt.bad"}) {
    write(dir / name, save_text_at(new_world(1), 0.0));
  }
  fs::create_directories(dir / "save-10.txt");
  fs::create_symlink(dir / "nowhere.txt", dir / "save-4.txt");

  const SaveFolderLock held = lock_save_folder(base);
  const SaveFolderLock second = lock_save_folder(base);
  ASSERT_EQ(second.access, FolderAccess::HeldElsewhere);
  ::testing::internal::CaptureStderr();
  const LoadedGame g = load_or_fresh(base, 7, second.access);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g.state.seed, 33u);
  EXPECT_EQ(read(dir / "slots.txt"), cut);
  EXPECT_FALSE(fs::exists(dir / "slots.bad"));
  const std::vector<std::pair<std::uint32_t, std::string>> listed = {{1, "Home"}, {3, "Wendle 3"}};
  EXPECT_EQ(slots_of(read_slots(base)), listed);
  EXPECT_EQ(ids_of(slot_summaries(g.state)), (std::vector<std::uint32_t>{1, 3}));

  // This copy's start mends it; a new village passes over the name a link holds, and leaves the link.
  ::testing::internal::CaptureStderr();
  GameState own = std::move(load_or_fresh(base, 7).state);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read(dir / "slots.bad"), cut);
  new_village(own);
  EXPECT_EQ(own.ui.toasts.back().text, "A brand new wendle: Wendle 5!");
  EXPECT_TRUE(fs::is_symlink(dir / "save-4.txt"));
  EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
  EXPECT_EQ(read(dir / "slots.txt"), "current 5\nslot 1 Home\nslot 3 Wendle 3\nslot 5 Wendle 5\n");
}

}  // namespace
}  // namespace wendle
