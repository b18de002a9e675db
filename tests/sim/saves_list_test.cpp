// The saves list as far as it reads: a list that is cut, damaged, missing or short of a village keeps
// every village whose file is in the folder, at start and through every later write of it, and never
// changes a file that is not played.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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
#include "support/captured_output.h"
#include "support/needs_root.h"
#include "support/other_user.h"
#include "support/small_disk.h"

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
  const std::string short_list =
      "Some wendles were missing from your saves list; they're back in Saves, and the old list is kept as slots.bad.";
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
      // Whole letters, but a line that no longer reads: the village it named is listed again.
      {"a key that no longer reads", "current 3\nslot 1 Brook Zo\u00eb\nXlot 2 G\u00e5rd\nslot 3 \u00d8rs\u00f8\n", 3,
       damaged, {{1, "Brook Zo\u00eb"}, {3, "\u00d8rs\u00f8"}, {2, "G\u00e5rd"}}},
      {"a NUL between key and number", "current 3\nslot 1 Brook Zo\u00eb\nslot" + std::string(1, '\0') + "2 G\u00e5rd\nslot 3 \u00d8rs\u00f8\n",
       3, damaged, {{1, "Brook Zo\u00eb"}, {3, "\u00d8rs\u00f8"}, {2, "G\u00e5rd"}}},
      {"a number that no longer reads", "current 3\nslot 1 Brook Zo\u00eb\nslot 2X G\u00e5rd\nslot 3 \u00d8rs\u00f8\n", 3,
       damaged, {{1, "Brook Zo\u00eb"}, {3, "\u00d8rs\u00f8"}, {2, "G\u00e5rd"}}},
      // Every line reads, but slot 2's is now part of slot 1's name: only the old list still holds it.
      {"a line end overwritten", "current 3\nslot 1 Brook Zo\u00ebXslot 2 G\u00e5rd\nslot 3 \u00d8rs\u00f8\n", 3,
       short_list, {{1, "Brook Zo\u00ebXslot 2 G\u00e5rd"}, {3, "\u00d8rs\u00f8"}, {2, "G\u00e5rd"}}},
      // The line end after the number lost: the start of the next line, a name with it, is in this one.
      {"a current line that runs into the next", "current 3 slot 1 Brook Zo\u00eb\nslot 2 G\u00e5rd\nslot 3 \u00d8rs\u00f8\n",
       1, damaged, {{1, "My Wendle"}, {2, "G\u00e5rd"}, {3, "\u00d8rs\u00f8"}}},
      // Damaged lines that drop no village: nothing is listed again, and the list is still kept.
      {"a current line that no longer reads", "current 3X\nslot 1 Brook Zo\u00eb\nslot 2 G\u00e5rd\nslot 3 \u00d8rs\u00f8\n",
       1, damaged, {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "\u00d8rs\u00f8"}}},
      {"a line of no village", whole + "my three wendles\n", 3, damaged,
       {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "\u00d8rs\u00f8"}}},
      {"no list", std::nullopt, 1, missing, {{1, "My Wendle"}, {2, "G\u00e5rd"}, {3, "Wendle 3"}}},
      {"a list of slot 1 alone", "current 1\nslot 1 Brook Zo\u00eb\n", 1, short_list,
       {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "Wendle 3"}}},
      {"a whole list", whole, 3, std::nullopt, {{1, "Brook Zo\u00eb"}, {2, "G\u00e5rd"}, {3, "\u00d8rs\u00f8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder();
    for (const auto& [id, text] : villages) write(slot_file_path(base, id), text);
    if (c.list) write(dir / "slots.txt", *c.list);

    test::capture_stderr();
    GameState s = std::move(load_or_fresh(base, 7).state);
    test::captured_stderr();
    EXPECT_EQ(s.seed, 30u + c.opened);
    EXPECT_EQ(s.save_path, slot_file_path(base, c.opened));
    EXPECT_EQ(s.ui.toasts.size(), c.toast ? 1u : 0u);
    if (c.toast && !s.ui.toasts.empty()) {
      EXPECT_EQ(s.ui.toasts.back().text, *c.toast);
    }
    // The list itself names every village from then on; one that stood there is kept as it was.
    std::vector<SaveSlot> mended;
    for (const auto& [id, name] : c.slots) mended.push_back(SaveSlot{name, id});
    EXPECT_EQ(read(dir / "slots.txt"), c.toast ? slot_index_text(c.opened, mended) : whole);
    EXPECT_EQ(read(dir / "slots.bad"), c.list && c.toast ? *c.list : "(none)");
    EXPECT_FALSE(fs::exists(dir / "slots.bad.1"));
    EXPECT_EQ(slots_of(read_slots({}, base)), c.slots);
    EXPECT_EQ(read_slots({}, base).current, c.opened);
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
    // A list that names every village and reads whole is replaced as it is, with no copy.
    EXPECT_EQ(read(dir / "slots.bad"), c.list && c.toast ? *c.list : "(none)");
    EXPECT_FALSE(fs::exists(dir / "slots.bad.1"));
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

// Slots 1, 2 and 3 with villages (slot 2 carries no name of its own: only the list names it) and a
// list of all three, current 3.
void three_villages(const fs::path& base) {
  for (std::uint32_t id = 1; id <= 3; ++id) {
    std::ofstream(slot_file_path(base, id), std::ios::binary) << save_text_at(new_world(30 + id), 0.0);
  }
}

const std::string three_listed = "current 3\nslot 1 Home\nslot 2 Caf\u00e9\nslot 3 Sea\n";

// The list on disk is damaged while the game runs: whichever write comes next keeps it aside first,
// once, and a list damaged again in another way is kept under the next name.
TEST_F(SavesList, AListDamagedWhileTheGameRunsIsKeptBeforeTheNextWriteReplacesIt) {
  const std::string lost_key = "current 3\nslot 1 Home\nXlot 2 Caf\u00e9\nslot 3 Sea\n";
  const std::string lost_end = "current 3\nslot 1 HomeXslot 2 Caf\u00e9\nslot 3 Sea\n";
  struct Case {
    const char* what;
    void (*act)(GameState&);
    std::string list;  // the list the write leaves
  };
  const Case cases[] = {
      {"a switch", [](GameState& s) { switch_slot(s, 1); },
       "current 1\nslot 1 Home\nslot 3 Sea\nslot 2 Wendle 2\n"},
      {"a new village", [](GameState& s) { new_village(s); },
       "current 4\nslot 1 Home\nslot 3 Sea\nslot 2 Wendle 2\nslot 4 Wendle 4\n"},
      {"an import", [](GameState& s) { import_save_text(s, save_text_at(new_world(40), 0.0) + "wendle_name Pal\n"); },
       "current 3\nslot 1 Home\nslot 3 Sea\nslot 2 Wendle 2\nslot 4 Pal\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder();
    three_villages(base);
    write(dir / "slots.txt", three_listed);
    GameState s = running(7);
    ASSERT_TRUE(s.ui.toasts.empty());

    write(dir / "slots.txt", lost_key);
    test::capture_stderr();
    c.act(s);
    test::captured_stderr();
    EXPECT_EQ(read(dir / "slots.bad"), lost_key);
    EXPECT_EQ(read(dir / "slots.txt"), c.list);

    // The same damage again is kept already; another is kept beside it.
    write(dir / "slots.txt", lost_key);
    test::capture_stderr();
    switch_slot(s, 2);
    test::captured_stderr();
    EXPECT_FALSE(fs::exists(dir / "slots.bad.1"));
    EXPECT_EQ(read_slots({}, base).current, 2u);
    write(dir / "slots.txt", lost_end);
    test::capture_stderr();
    switch_slot(s, 1);
    test::captured_stderr();
    EXPECT_EQ(read(dir / "slots.bad"), lost_key);
    EXPECT_EQ(read(dir / "slots.bad.1"), lost_end);
    EXPECT_EQ(read_slots({}, base).current, 1u);
  }
}

// A list that is there but can't be read is kept aside by a link, which needs no read of it, before a
// mended one takes its place; where it can't be kept at all, it stays as it is and so does every write.
TEST_F(SavesList, AListThatCantBeReadIsKeptByALinkOrLeftAsItIs) {
  const std::string mended = "current 1\nslot 1 My Wendle\nslot 2 Wendle 2\nslot 3 Wendle 3\n";
  const std::string kept_as = "; it's mended and the old one is kept as slots.bad.";
  struct Case {
    const char* what;
    int open_error;    // the open of the list fails so
    bool pipe;         // a FIFO stands there instead
    bool folder;       // a folder stands there instead
    std::string toast;
  };
  const Case cases[] = {
      {"refused to this user", EACCES, false, false, "Your saves list couldn't be read (Permission denied)" + kept_as},
      {"an input/output error", EIO, false, false, "Your saves list couldn't be read (Input/output error)" + kept_as},
      {"a pipe", 0, true, false, "Your saves list couldn't be read (it is a pipe, not a file)" + kept_as},
      {"a folder", 0, false, true,
       "Your saves list couldn't be mended (it can't be read (it is a folder, not a file) nor kept aside (Operation "
       "not permitted)); every wendle still shows in Saves."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder();
    three_villages(base);
    if (c.pipe) {
      ASSERT_EQ(::mkfifo((dir / "slots.txt").c_str(), 0644), 0);
    } else if (c.folder) {
      fs::create_directories(dir / "slots.txt" / "x");
    } else {
      write(dir / "slots.txt", three_listed);
    }
    std::optional<test::OpenRefused> refused;
    if (c.open_error != 0) refused.emplace("/slots.txt", c.open_error);
    test::capture_stderr();
    GameState s = running(7);
    test::captured_stderr();
    refused.reset();
    // What the list named can't be known: slot 1 opens, and every village is there to switch to.
    EXPECT_EQ(s.seed, 31u);
    ASSERT_EQ(s.ui.toasts.size(), 1u);
    EXPECT_EQ(s.ui.toasts.back().text, c.toast);
    EXPECT_EQ(ids_of(slot_summaries(s)), (std::vector<std::uint32_t>{1, 2, 3}));
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(dir / "slots.txt" / "x"));
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "slots.bad")));
      test::capture_stderr();
      switch_slot(s, 2);
      test::captured_stderr();
      EXPECT_TRUE(s.ui.toasts.back().text.starts_with("Couldn't switch wendles: the list of saves couldn't be written"));
      EXPECT_EQ(s.seed, 31u);
      continue;
    }
    EXPECT_EQ(read(dir / "slots.txt"), mended);
    if (c.pipe) {
      EXPECT_TRUE(fs::is_fifo(dir / "slots.bad"));
    } else {
      EXPECT_EQ(read(dir / "slots.bad"), three_listed);
    }
  }
}

// When no aside name is left for a damaged list, the start leaves it as it is and says so, and so does
// every later write of it; once a name is free it is kept there and mended.
// Another user's link at the list, in the player's own folder, is never followed: it is put aside itself,
// as one at a save is, and the list is written as a file of the player's own; what it leads to stays.
// The player's own link at the list is followed, as ever.
TEST_F(SavesList, AnotherUsersLinkAtTheListIsPutAsideAndTheListWritten) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path notes = dir / "notes.txt";
  for (const bool theirs : {true, false}) {
    SCOPED_TRACE(theirs ? "another user's link" : "the player's own link");
    fresh_folder();
    three_villages(base);
    write(notes, three_listed);
    fs::create_symlink(notes, dir / "slots.txt");
    if (theirs) test::give_to_other_user(dir / "slots.txt");
    test::capture_stderr();
    GameState s = running(7);
    const std::string log = test::captured_stderr();
    EXPECT_EQ(log.find("couldn't write the saves list"), std::string::npos) << log;
    EXPECT_EQ(read(notes), three_listed);
    if (!theirs) {
      EXPECT_EQ(s.seed, 33u);  // slot 3, as the list names it
      EXPECT_TRUE(fs::is_symlink(dir / "slots.txt"));
      continue;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "slots.bad"));
    EXPECT_EQ(fs::symlink_status(dir / "slots.txt").type(), fs::file_type::regular);
    EXPECT_EQ(read(dir / "slots.txt"), "current 1\nslot 1 My Wendle\nslot 2 Wendle 2\nslot 3 Wendle 3\n");
    ASSERT_FALSE(s.ui.toasts.empty());
    EXPECT_TRUE(s.ui.toasts.back().text.ends_with("it's mended and the old one is kept as slots.bad."))
        << s.ui.toasts.back().text;
    // From then on the list is the player's, and every change writes it.
    test::capture_stderr();
    switch_slot(s, 2);
    test::captured_stderr();
    EXPECT_EQ(read_slots({}, base).current, 2u);
    EXPECT_EQ(read(notes), three_listed);
  }
}

TEST_F(SavesList, ADamagedListWithNoAsideNameLeftStaysAsItIs) {
  three_villages(base);
  const std::string damaged = "current 3\nslot 1 Home\nXlot 2 Caf\u00e9\nslot 3 Sea\n";
  write(dir / "slots.txt", damaged);
  write(dir / "slots.bad", "an older list");
  for (int n = 1; n <= 9; ++n) write(dir / fmt::format("slots.bad.{}", n), fmt::format("older list {}", n));
  test::capture_stderr();
  GameState s = running(7);
  test::captured_stderr();
  EXPECT_EQ(s.seed, 33u);
  ASSERT_EQ(s.ui.toasts.size(), 1u);
  EXPECT_EQ(s.ui.toasts.back().text,
            "Your saves list couldn't be mended (the one there couldn't be kept aside (every name for it is "
            "taken)); every wendle still shows in Saves.");
  EXPECT_EQ(read(dir / "slots.txt"), damaged);
  test::capture_stderr();
  switch_slot(s, 1);
  new_village(s);
  import_save_text(s, save_text_at(new_world(40), 0.0) + "wendle_name Pal\n");
  test::captured_stderr();
  const std::string why = "the list of saves couldn't be written (the one there couldn't be kept aside (every name for it is taken))";
  const std::vector<std::string> told = {fmt::format("Couldn't switch wendles: {}.", why),
                                         fmt::format("Couldn't start a new wendle: {}.", why),
                                         fmt::format("Couldn't import Pal: {}.", why)};
  ASSERT_GE(s.ui.toasts.size(), 3u);
  for (std::size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(s.ui.toasts[s.ui.toasts.size() - 3 + i].text, told[i]);
  }
  EXPECT_EQ(s.seed, 33u);
  EXPECT_EQ(read(dir / "slots.txt"), damaged);
  EXPECT_FALSE(fs::exists(dir / "save-4.txt"));

  fs::remove(dir / "slots.bad.4");
  test::capture_stderr();
  const LoadedGame again = load_or_fresh(base, 8);
  test::captured_stderr();
  EXPECT_EQ(again.state.ui.toasts.back().text,
            "Your saves list was damaged; it's mended and the old one is kept as slots.bad.4.");
  EXPECT_EQ(read(dir / "slots.bad.4"), damaged);
  EXPECT_EQ(read(dir / "slots.txt"), "current 3\nslot 1 Home\nslot 3 Sea\nslot 2 Wendle 2\n");
}

// On a disk that is full, the damaged list is kept (a link takes no room) but the mended one can't be
// written: each start says so and keeps no second copy, and the first start with room mends it.
TEST_F(SavesList, AStartOnAFullDiskKeepsTheDamagedListOnce) {
  WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk);
  const test::SmallDisk disk(dir, 512);
  ASSERT_TRUE(disk.mounted);
  three_villages(base);
  const std::string damaged = "current 3\nslot 1 Home\nslot 2 Caf\u00e9\nslot 3 Se";
  write(dir / "slots.txt", damaged);
  disk.fill();
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    test::capture_stderr();
    const LoadedGame g = load_or_fresh(base, 7);
    test::captured_stderr();
    EXPECT_EQ(g.state.seed, 33u);
    ASSERT_FALSE(g.state.ui.toasts.empty());
    EXPECT_EQ(g.state.ui.toasts.back().text,
              "Your saves list couldn't be mended (No space left on device); every wendle still shows in Saves.");
    EXPECT_EQ(read(dir / "slots.txt"), damaged);
    EXPECT_EQ(read(dir / "slots.bad"), damaged);
    EXPECT_FALSE(fs::exists(dir / "slots.bad.1"));
  }
  disk.unfill();
  test::capture_stderr();
  const LoadedGame g = load_or_fresh(base, 7);
  test::captured_stderr();
  EXPECT_EQ(g.state.ui.toasts.back().text,
            "Your saves list was damaged; it's mended and the old one is kept as slots.bad.");
  EXPECT_EQ(read(dir / "slots.txt"), "current 3\nslot 1 Home\nslot 2 Caf\u00e9\nslot 3 Wendle 3\n");
  EXPECT_FALSE(fs::exists(dir / "slots.bad.1"));
}

// Each write that keeps the list aside first says in the log why it was kept: the toasts stay as they
// are.
TEST_F(SavesList, TheLogSaysWhyTheListWasKept) {
  const std::string list = path_text(dir / "slots.txt");
  const std::string kept = path_text(dir / "slots.bad");
  const std::vector<SaveSlot> written = {{"Home", 1}, {"Caf\u00e9", 2}, {"Sea", 3}};
  struct Case {
    const char* what;
    std::string standing;   // the list on disk
    int open_error;         // its open fails so
    std::string log;
  };
  const Case cases[] = {
      {"it can't be read", three_listed, EIO, fmt::format("{} can't be read (Input/output error); it is kept as {}", list, kept)},
      {"a line that does not read", "current 3\nslot 1 Home\nslot 2 Caf\u00e9\nslot 3 Sea\nXlot 4 Four\n", 0,
       fmt::format("{} has lines that don't read; it is kept as {}", list, kept)},
      {"a slot the write drops", three_listed + "slot 4 Four\n", 0,
       fmt::format("{} names a slot that the list written now leaves out or names otherwise; it is kept as {}", list, kept)},
      {"a slot the write renames", "current 3\nslot 1 Home\nslot 2 Two\nslot 3 Sea\n", 0,
       fmt::format("{} names a slot that the list written now leaves out or names otherwise; it is kept as {}", list, kept)},
      {"a village the list left out", "current 3\nslot 1 Home\nslot 2 Caf\u00e9\n", 0,
       fmt::format("{} leaves out a wendle whose file is there, which the list written now brings back; it is kept "
                   "as {}, as it may have lost that wendle's line and name", list, kept)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder();
    three_villages(base);
    write(dir / "slots.txt", c.standing);
    std::optional<test::OpenRefused> refused;
    if (c.open_error != 0) refused.emplace("/slots.txt", c.open_error);
    test::capture_stderr();
    const std::optional<std::string> err = write_slots({}, base, 3, written);
    const std::string log = test::captured_stderr();
    refused.reset();
    EXPECT_FALSE(err);
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(log.find("held more"), std::string::npos) << log;
    EXPECT_EQ(read(dir / "slots.txt"), slot_index_text(3, written));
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
  test::capture_stderr();
  const LoadedGame g = load_or_fresh(base, 7, second.access);
  test::captured_stderr();
  EXPECT_EQ(g.state.seed, 33u);
  EXPECT_EQ(read(dir / "slots.txt"), cut);
  EXPECT_FALSE(fs::exists(dir / "slots.bad"));
  const std::vector<std::pair<std::uint32_t, std::string>> listed = {{1, "Home"}, {3, "Wendle 3"}};
  EXPECT_EQ(slots_of(read_slots({}, base)), listed);
  EXPECT_EQ(ids_of(slot_summaries(g.state)), (std::vector<std::uint32_t>{1, 3}));

  // This copy's start mends it; a new village passes over the name a link holds, and leaves the link.
  test::capture_stderr();
  GameState own = std::move(load_or_fresh(base, 7).state);
  test::captured_stderr();
  EXPECT_EQ(read(dir / "slots.bad"), cut);
  new_village(own);
  EXPECT_EQ(own.ui.toasts.back().text, "A brand new wendle: Wendle 5!");
  EXPECT_TRUE(fs::is_symlink(dir / "save-4.txt"));
  EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
  EXPECT_EQ(read(dir / "slots.txt"), "current 5\nslot 1 Home\nslot 3 Wendle 3\nslot 5 Wendle 5\n");
}

}  // namespace
}  // namespace wendle
