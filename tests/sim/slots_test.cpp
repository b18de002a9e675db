// Villages on disk: the slot index, atomic writes, loading (and what happens to a file that will not
// load), switching slots, new villages, export and import. Each test works in a folder of its own.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "save_folder_fixture.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/captured_output.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using Slots = test::SaveFolderTest;

std::vector<std::string> toast_texts(const GameState& s) {
  std::vector<std::string> out;
  for (const Toast& t : s.ui.toasts) out.push_back(t.text);
  return out;
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Files may grow to `bytes` only, as on a disk that is full: a longer write fails with an error
// rather than the signal, whoever runs the test (permission bits would not stop root).
struct FullDisk {
  rlimit old{};
  void (*old_signal)(int) = SIG_DFL;
  explicit FullDisk(rlim_t bytes) {
    old_signal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit limit{bytes, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_signal);
  }
};

TEST_F(Slots, PathsBesideTheBaseSave) {
  EXPECT_EQ(slot_file_path(base, 0), base);
  EXPECT_EQ(slot_file_path(base, 1), base);
  EXPECT_EQ(slot_file_path(base, 3), dir / "save-3.txt");
  EXPECT_EQ(slot_index_path(base), dir / "slots.txt");
  EXPECT_EQ(with_extension(dir / "save-3.txt", "tmp"), dir / "save-3.tmp");
  EXPECT_EQ(with_extension(dir / "noext", "tmp"), dir / "noext.tmp");
  const auto appdata = [](const char* name) -> std::optional<std::string_view> {
    if (std::string_view(name) == "APPDATA") return std::string_view("/roaming");
    return std::nullopt;
  };
  EXPECT_EQ(default_save_path(appdata), fs::path("/roaming/DurivovWendle/save.txt"));
  EXPECT_FALSE(default_save_path([](const char*) -> std::optional<std::string_view> { return std::nullopt; }));
}

TEST_F(Slots, ReadingTheIndex) {
  struct Case {
    const char* text;
    std::uint32_t current;
    std::vector<std::pair<std::uint32_t, std::string>> slots;
  };
  const Case cases[] = {
      {"", 1, {{1, "My Wendle"}}},
      {"current 3\nslot 1 Home\nslot 3 Far\n", 3, {{1, "Home"}, {3, "Far"}}},
      {"current 9\nslot 1 Home\n", 1, {{1, "Home"}}},
      {"current x\ncurrent 4\nslot 4\n", 4, {{1, "My Wendle"}, {4, "Wendle"}}},
      {"current 2\r\nslot 2 Big Pond\r\nslot 2 \r\nslot z Bad\r\nnoise\r\n", 2,
       {{1, "My Wendle"}, {2, "Big Pond"}, {2, ""}}},
      {"current +2\ncurrent bad\nslot 2 Two\n", 1, {{1, "My Wendle"}, {2, "Two"}}},
  };
  for (const Case& c : cases) {
    write(dir / "slots.txt", c.text);
    const SlotIndex index = read_slots({}, base);
    EXPECT_EQ(index.current, c.current) << c.text;
    ASSERT_EQ(index.slots.size(), c.slots.size()) << c.text;
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      EXPECT_EQ(index.slots[i].id, c.slots[i].first) << c.text;
      EXPECT_EQ(index.slots[i].name, c.slots[i].second) << c.text;
    }
  }
  fs::remove(dir / "slots.txt");
  EXPECT_EQ(read_slots({}, base).slots.size(), 1u);
  // Written back exactly as stored, spaces included.
  EXPECT_EQ(slot_index_text(2, {{"My Wendle", 1}, {"Big Pond", 2}}), "current 2\nslot 1 My Wendle\nslot 2 Big Pond\n");
}

TEST_F(Slots, AtomicWritesReplaceTheTargetOrReportWhy) {
  const fs::path target = dir / "deep" / "folder" / "save.txt";
  EXPECT_FALSE(write_atomic({}, target, "one"));
  EXPECT_FALSE(write_atomic({}, target, "two"));
  EXPECT_EQ(read(target), "two");
  EXPECT_EQ(names(target.parent_path()), std::vector<std::string>{"save.txt"});

  // The temporary file can't be made: the write fails and the old file stays.
  GameState s = new_world(1);
  s.save_path = target;
  s.last_saved = 5.0;
  s.since_save = 3.0f;
  {
    const auto refused = test::OpenRefused::temporary_of("save.txt", ENOSPC);
    EXPECT_EQ(write_atomic({}, target, "three"), std::optional<std::string>("No space left on device"));
    EXPECT_EQ(read(target), "two");
    EXPECT_FALSE(save_game(s));
  }
  EXPECT_EQ(s.last_saved, 5.0);
  EXPECT_EQ(s.since_save, 3.0f);
  EXPECT_TRUE(save_game(s));
  EXPECT_EQ(s.since_save, 0.0f);
  EXPECT_TRUE(read(target).starts_with("durivov_wendle_save 6\n"));
}

// Whatever step fails, the old file stays whole and no temporary file is left beside it.
TEST_F(Slots, AFailedAtomicWriteLeavesNoTemporaryFile) {
  const fs::path target = dir / "save.txt";
  ASSERT_FALSE(write_atomic({}, target, "old"));
  {
    const FullDisk full(8);
    const std::optional<std::string> err = write_atomic({}, target, "a text longer than the disk has room for");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "File too large");
  }
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"save.txt"});

  // The target is a folder with something in it: refused before anything is written.
  const fs::path folder = dir / "taken.txt";
  fs::create_directories(folder / "x");
  EXPECT_EQ(write_atomic({}, folder, "new"), std::optional<std::string>("it is a folder, not a file"));
  EXPECT_EQ(names(), (std::vector<std::string>{"save.txt", "taken.txt"}));
  EXPECT_TRUE(fs::is_directory(folder / "x"));
}

TEST_F(Slots, AFailedSaveIsToldOncePerRunOfFailures) {
  GameState s = running(4);
  ASSERT_TRUE(save_game(s));
  const std::size_t before = s.ui.toasts.size();
  const auto fail_twice = [&] {
    const std::string good = read(base);
    const auto full = test::OpenRefused::temporary_of("save.txt", ENOSPC);
    s.clock += 10.0;
    test::capture_stderr();
    EXPECT_FALSE(save_game(s));
    EXPECT_FALSE(save_game(s));
    const std::string log = test::captured_stderr();
    EXPECT_EQ(count_of(log, fmt::format("save failed: {}: No space left on device; free some space on its disk", base.string())), 1u) << log;
    EXPECT_EQ(read(base), good);  // the last good save stays
  };
  // Where it failed, and what the player can do.
  const std::string told =
      fmt::format("Couldn't save this wendle: {}: No space left on device; free some space on its disk", base.string());
  fail_twice();
  ASSERT_EQ(s.ui.toasts.size(), before + 1);
  EXPECT_EQ(s.ui.toasts.back().text, told);
  EXPECT_EQ(s.ui.toasts.back().age, 0.0f);

  // The first good save after failures says so; the next says nothing.
  s.ui.toasts.clear();
  EXPECT_TRUE(save_game(s));
  EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Saved again: your wendle is safe."});
  s.ui.toasts.clear();
  EXPECT_TRUE(save_game(s));
  EXPECT_TRUE(s.ui.toasts.empty());
  fail_twice();
  EXPECT_EQ(toast_texts(s), std::vector<std::string>{told});
}

// The player learns, on top of the new village's welcome, that the old one could not be read, why, and
// under which name the file was kept.
TEST_F(Slots, AnUnreadableSaveIsNamedAboveTheWelcome) {
  const std::string long_value = "building 1 0 0 0 1 1 " + std::string(60, 'z') + "\n";
  struct Case {
    std::string slots;
    std::string file;
    std::string text;
    std::vector<std::string> taken;
    std::string toast;
  };
  const Case cases[] = {
      {"", "save.txt", "hello", {},
       "Couldn't read your saved wendle (not a Durivov Wendle save); it's kept as save.bad."},
      // An empty file has no line to be cut in: it does not read at all.
      {"", "save.txt", "", {}, "Couldn't read your saved wendle (empty save); it's kept as save.bad."},
      {"", "save.txt", "durivov_wendle_save 9\n", {"save.bad"},
       "Couldn't read your saved wendle (save version 9 is newer than this game); it's kept as save.bad.1."},
      {"", "save.txt", "durivov_wendle_save 6\nseed 1\n\xff\n", {},
       "Couldn't read your saved wendle (the file is not valid UTF-8 text); it's kept as save.bad."},
      // A bad value can be as long as a line: the reason is cut to fit a toast.
      {"current 3\nslot 3 Three\n", "save-3.txt", "durivov_wendle_save 6\nseed 1\n" + long_value, {},
       "Couldn't read your saved wendle (line 3: bad value " + std::string(21, 'z') +
           "\u2026); it's kept as save-3.bad."},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!c.slots.empty()) write(dir / "slots.txt", c.slots);
    for (const std::string& name : c.taken) write(dir / name, "older");
    write(dir / c.file, c.text);
    test::capture_stderr();
    const LoadedGame g = load_or_fresh(base, 7);
    test::captured_stderr();
    const std::vector<std::string> toasts = toast_texts(g.state);
    ASSERT_EQ(toasts.size(), 3u) << c.toast;
    EXPECT_EQ(toasts[0], "Welcome to the wendle! Tap a monster to give it a job.");
    EXPECT_EQ(toasts[2], c.toast);
    // Last in the list is drawn on top, and at once, while the welcome waits for its turn.
    EXPECT_EQ(g.state.ui.toasts.back().age, 0.0f);
    EXPECT_EQ(g.state.save_path, dir / c.file);
    EXPECT_FALSE(g.state.unsaved_because);
  }
}

TEST_F(Slots, AFirstStartMakesANewVillageAndWritesNothing) {
  LoadedGame g = load_or_fresh(base, 42);
  EXPECT_EQ(g.state.save_path, base);
  EXPECT_EQ(g.state.slot_folder, base);
  EXPECT_FALSE(g.text);
  EXPECT_EQ(g.seconds_away, 0.0);
  EXPECT_EQ(g.state.seed, 42u);
  EXPECT_TRUE(fs::is_empty(dir));

  LoadedGame none = load_or_fresh(std::nullopt, 42);
  EXPECT_FALSE(none.state.save_path);
  EXPECT_FALSE(none.state.slot_folder);
  EXPECT_TRUE(save_game(none.state));
  EXPECT_EQ(current_wendle_name(none.state), "This wendle");
  ASSERT_EQ(slot_summaries(none.state).size(), 1u);
  EXPECT_EQ(slot_summaries(none.state)[0].name, "This wendle");
}

TEST_F(Slots, ASavedVillageComesBackWithItsTimeAway) {
  GameState s = new_world(5);
  s.rates = {0, 0, 0, 0.5};
  write(base, save_text_at(s, now_unix_secs() - 3600.0));
  LoadedGame g = load_or_fresh(base, 99);
  EXPECT_EQ(g.state.seed, 5u);
  EXPECT_NEAR(g.seconds_away, 3600.0, 5.0);
  ASSERT_TRUE(g.text);
  EXPECT_EQ(g.state.save_path, base);
  ASSERT_TRUE(g.state.ui.report);
  EXPECT_TRUE(g.state.ui.report->starts_with("Your monsters kept busy for 60 minutes.")) << *g.state.ui.report;

  // A clock written as "nan" is no time away at all.
  std::string text = save_text_at(s, 0.0);
  text.replace(text.find("saved_at 0"), 10, "saved_at nan");
  write(base, text);
  LoadedGame odd = load_or_fresh(base, 99);
  EXPECT_EQ(odd.seconds_away, 0.0);
  EXPECT_FALSE(odd.state.ui.report);
}

TEST_F(Slots, AFileThatWillNotLoadIsMovedAsideNeverOverwritten) {
  for (std::string_view bad : {std::string_view("not a save"), std::string_view("durivov_wendle_save 6\nseed 1\n\xff\n")}) {
    write(base, bad);
    test::capture_stderr();
    LoadedGame g = load_or_fresh(base, 7);
    const std::string log = test::captured_stderr();
    EXPECT_NE(log.find("could not load save ("), std::string::npos) << log;
    EXPECT_EQ(g.state.save_path, base);
    EXPECT_FALSE(fs::exists(base));
    EXPECT_TRUE(fs::exists(dir / "save.bad"));
    fs::remove(dir / "save.bad");
  }

  // A folder where the save should be exists but cannot be read: it is moved aside like a bad save.
  fs::create_directories(base);
  test::capture_stderr();
  LoadedGame folder = load_or_fresh(base, 7);
  EXPECT_NE(test::captured_stderr().find("could not load save ("), std::string::npos);
  EXPECT_EQ(folder.state.save_path, base);
  EXPECT_TRUE(fs::is_directory(dir / "save.bad"));
  fs::remove_all(dir / "save.bad");

  // The ".bad" name is taken, by an earlier unreadable file or by a folder: the next free name serves.
  write(base, "garbage");
  write(dir / "save.bad", "older garbage");
  fs::create_directories(dir / "save.bad.1" / "keep");
  test::capture_stderr();
  LoadedGame next = load_or_fresh(base, 7);
  test::captured_stderr();
  EXPECT_EQ(next.state.save_path, base);
  EXPECT_EQ(read(dir / "save.bad"), "older garbage");
  EXPECT_EQ(read(dir / "save.bad.2"), "garbage");
  EXPECT_FALSE(next.state.unsaved_because);
  EXPECT_TRUE(save_game(next.state));
}

// When no name is left to move the file to, the village is played but never saved: the player is
// told, every save fails, and so nothing that needs one goes on.
TEST_F(Slots, AFileThatCannotBeMovedAsideIsNeverOverwrittenAndSavingFails) {
  write(base, "garbage");
  write(dir / "slots.txt", "current 1\nslot 1 Home\nslot 2 Two\n");
  write(dir / "save-2.txt", save_text_at(new_world(5), 0.0));
  fs::create_directories(dir / "save.bad" / "keep");
  for (int n = 1; n <= 9; ++n) write(dir / fmt::format("save.bad.{}", n), "taken");
  test::capture_stderr();
  LoadedGame g = load_or_fresh(base, 7);
  std::string log = test::captured_stderr();
  EXPECT_NE(log.find("this village will not be saved"), std::string::npos) << log;
  EXPECT_FALSE(g.state.save_path);
  ASSERT_TRUE(g.state.unsaved_because);
  ASSERT_EQ(g.state.ui.toasts.size(), 4u);
  EXPECT_EQ(g.state.ui.toasts[2].text,
            "Couldn't read your saved wendle (not a Durivov Wendle save); it stays as save.txt.");
  EXPECT_EQ(g.state.ui.toasts.back().text.rfind("This wendle can't be saved: ", 0), 0u) << g.state.ui.toasts.back().text;

  test::capture_stderr();
  EXPECT_FALSE(save_game(g.state));
  const std::uint64_t seed = g.state.seed;
  new_village(g.state);
  switch_slot(g.state, 2);
  log = test::captured_stderr();
  EXPECT_NE(log.find("save failed: "), std::string::npos) << log;
  EXPECT_EQ(g.state.seed, seed);  // still the same village
  EXPECT_EQ(read(base), "garbage");
  EXPECT_EQ(read(dir / "slots.txt"), "current 1\nslot 1 Home\nslot 2 Two\n");
  EXPECT_EQ(g.state.ui.toasts.back().text,
            "Couldn't save this wendle (the unreadable save couldn't be moved aside (every name for it is taken)); "
            "not switching.");
}

TEST_F(Slots, NewVillageTakesTheNextIdAndSwitchingSavesFirst) {
  write(dir / "slots.txt", "current 1\nslot 1 Home\nslot 2 Two\nslot 5 Five\n");
  GameState s = running(11);
  const std::uint64_t first_seed = s.seed;
  new_village(s);
  EXPECT_EQ(read(dir / "slots.txt"), "current 6\nslot 1 Home\nslot 2 Two\nslot 5 Five\nslot 6 Wendle 6\n");
  EXPECT_TRUE(fs::exists(dir / "save-6.txt"));
  EXPECT_TRUE(fs::exists(base));  // the old village was saved first
  EXPECT_NE(s.seed, first_seed);
  EXPECT_EQ(s.save_path, dir / "save-6.txt");
  ASSERT_FALSE(s.ui.toasts.empty());
  EXPECT_EQ(s.ui.toasts.back().text, "A brand new wendle: Wendle 6!");
  ASSERT_FALSE(s.sound_cues.empty());
  EXPECT_EQ(s.sound_cues.back().kind, 7);

  // To the current slot or to an unknown one: nothing happens and nothing is saved.
  const std::string before = read(dir / "save-6.txt");
  switch_slot(s, 6);
  switch_slot(s, 4);
  EXPECT_EQ(read(dir / "save-6.txt"), before);

  s.camera.view_width = 1234.0f;
  switch_slot(s, 1);
  EXPECT_EQ(s.seed, first_seed);
  EXPECT_EQ(s.save_path, base);
  EXPECT_EQ(s.camera.view_width, 1234.0f);
  ASSERT_TRUE(s.load_record);
  EXPECT_TRUE(s.load_record->text);
  EXPECT_EQ(s.ui.toasts.back().text, "Welcome back to Home!");
  EXPECT_TRUE(read(dir / "slots.txt").starts_with("current 1\n"));

  const std::vector<SlotSummary> rows = slot_summaries(s);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].current);
  EXPECT_EQ(rows[3].population, 3u);  // read from save-6.txt
  EXPECT_EQ(rows[3].day, 1u);
  EXPECT_EQ(rows[1].population, 0u);  // slot 2 has no file yet
  write(dir / "save-2.txt", "durivov_wendle_save 6\ntime x\ntime 700\ndurivov 1\ndurivov 2\n durivov 3\n");
  EXPECT_EQ(slot_summaries(s)[1].population, 2u);
  EXPECT_EQ(slot_summaries(s)[1].day, 1u);  // only the first "time " line counts
  write(dir / "save-2.txt", "time 700\n");
  EXPECT_EQ(slot_summaries(s)[1].day, 3u);
}

TEST_F(Slots, AFailedSaveStopsTheSwitch) {
  write(dir / "slots.txt", "current 1\nslot 1 Home\nslot 2 Two\n");
  GameState s = running(11);
  fs::create_directories(base / "x");
  const std::uint64_t seed = s.seed;
  switch_slot(s, 2);
  EXPECT_EQ(s.seed, seed);
  EXPECT_EQ(s.ui.toasts.back().text, "Couldn't save this wendle (it is a folder, not a file); not switching.");
  new_village(s);
  EXPECT_EQ(s.seed, seed);
  EXPECT_EQ(s.ui.toasts.back().text, "Couldn't save this wendle (it is a folder, not a file); not starting a new one.");
  EXPECT_EQ(read(dir / "slots.txt"), "current 1\nslot 1 Home\nslot 2 Two\n");
}

// One copy of the game holds the save folder; a second one gets it as held elsewhere, and a copy that
// starts after the first has gone gets it again.
TEST_F(Slots, TheSaveFolderIsLockedForOneCopy) {
  const fs::path nested = dir / "new" / "save.txt";
  SaveFolderLock first = lock_save_folder(nested);
  EXPECT_EQ(first.access, FolderAccess::Own);
  EXPECT_GE(first.lock.fd, 0);
  EXPECT_TRUE(fs::exists(dir / "new" / "save.lock"));
  test::capture_stderr();
  const SaveFolderLock second = lock_save_folder(nested);
  EXPECT_NE(test::captured_stderr().find("in use by another copy"), std::string::npos);
  EXPECT_EQ(second.access, FolderAccess::HeldElsewhere);
  EXPECT_LT(second.lock.fd, 0);
  first = SaveFolderLock{};
  EXPECT_EQ(lock_save_folder(nested).access, FolderAccess::Own);

  // No folder can be made (a file stands where it should be): the game saves as before, without a lock.
  write(dir / "file", "x");
  test::capture_stderr();
  const SaveFolderLock none = lock_save_folder(dir / "file" / "save.txt");
  EXPECT_NE(test::captured_stderr().find("couldn't lock the save folder ("), std::string::npos);
  EXPECT_EQ(none.access, FolderAccess::Own);
  EXPECT_EQ(lock_save_folder(std::nullopt).access, FolderAccess::Own);
}

// The second copy plays the village but touches nothing in the folder: no save, no slot, no import, and
// not even a bad save is moved aside.
TEST_F(Slots, ASecondCopyReadsTheFolderButNeverWritesIt) {
  const std::string slots = "current 1\nslot 1 Home\nslot 2 Two\n";
  write(dir / "slots.txt", slots);
  const std::string saved = save_text_at(new_world(5), now_unix_secs());
  write(base, saved);
  const SaveFolderLock first = lock_save_folder(base);
  const SaveFolderLock second = lock_save_folder(base);
  ASSERT_EQ(second.access, FolderAccess::HeldElsewhere);
  const auto folder = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> names = folder();

  LoadedGame g = load_or_fresh(base, 9, second.access);
  EXPECT_EQ(g.state.seed, 5u);
  EXPECT_EQ(toast_texts(g.state),
            std::vector<std::string>{"This wendle is open in another window and won't be saved from this one."});
  EXPECT_EQ(current_wendle_name(g.state), "Home");
  test::capture_stderr();
  EXPECT_FALSE(save_game(g.state));
  switch_slot(g.state, 2);
  EXPECT_EQ(g.state.ui.toasts.back().text, "Couldn't save this wendle (it is open in another window); not switching.");
  new_village(g.state);
  EXPECT_EQ(g.state.ui.toasts.back().text,
            "Couldn't save this wendle (it is open in another window); not starting a new one.");
  import_save_text(g.state, save_text(new_world(17)));
  test::captured_stderr();
  EXPECT_EQ(g.state.seed, 5u);
  EXPECT_EQ(g.state.ui.toasts.back().text, "Saves can't be imported here.");
  EXPECT_EQ(read(base), saved);
  EXPECT_EQ(read(dir / "slots.txt"), slots);
  EXPECT_EQ(folder(), names);

  write(base, "garbage");
  test::capture_stderr();
  LoadedGame bad = load_or_fresh(base, 9, second.access);
  test::captured_stderr();
  EXPECT_EQ(read(base), "garbage");
  EXPECT_EQ(folder(), names);
  const std::vector<std::string> toasts = toast_texts(bad.state);
  ASSERT_EQ(toasts.size(), 4u);
  EXPECT_EQ(toasts[2], "Couldn't read your saved wendle (not a Durivov Wendle save).");
  EXPECT_EQ(toasts[3], "This wendle is open in another window and won't be saved from this one.");
  EXPECT_FALSE(save_game(bad.state));
  EXPECT_EQ(read(base), "garbage");
}

// A save that ends mid-line lost its tail: what reads of it is played, a copy of the whole file is kept
// aside, and the player is told under which name; at the start and on a switch alike. The slot's file
// becomes what was read, every line ended.
TEST_F(Slots, ASaveThatEndsMidLineIsPlayedAsFarAsItReadsAndKeptAside) {
  const std::string whole = save_text_at(new_world(5), now_unix_secs());
  const std::size_t first_monster = whole.find("\ndurivov ") + 1;
  const std::size_t first_monster_end = whole.find('\n', first_monster);
  // The first monster named with a letter of 2, 3 or 4 bytes after "Ren".
  const auto named = [](std::string_view name) {
    GameState g = new_world(5);
    g.village.monsters[0].name = std::string(name);
    return save_text_at(g, now_unix_secs());
  };
  const std::string accented = named("Ren\u00e9e");
  const std::size_t accent = accented.find("Ren\u00e9e");
  const std::string three = named("Ren\u5317e");
  const std::size_t three_at = three.find("Ren\u5317e") + 3;
  const std::string four = named("Ren\U00020BB7e");
  const std::size_t four_at = four.find("Ren\U00020BB7e") + 3;
  const auto before_line = [](const std::string& text, std::size_t at) {
    return text.substr(0, text.rfind('\n', at) + 1);
  };
  const std::string kept_toast =
      "Couldn't read all of your saved wendle (the file ends mid-line); it's kept as save.bad.";
  struct Case {
    std::string slots;
    std::string file;
    std::string text;
    std::string toast;
    std::string file_after;
    std::size_t monsters;
  };
  const Case cases[] = {
      // The cut falls inside the first monster's genome after a whole gene: the reader makes up the
      // missing genes.
      {"", "save.txt", whole.substr(0, first_monster_end - 200),
       "Couldn't read all of your saved wendle (the file ends mid-line); it's kept as save.bad.",
       whole.substr(0, first_monster_end - 200) + "\n", 1},
      // Inside a gene, the monster's line does not read and is left out; the lines before it load.
      {"", "save.txt", whole.substr(0, first_monster_end - 203),
       "Couldn't read all of your saved wendle (the file ends mid-line); it's kept as save.bad.",
       whole.substr(0, first_monster), 0},
      // Inside a character of the first monster's name: the rest of the file is no text, and the line
      // is left out.
      {"", "save.txt", accented.substr(0, accent + 4), kept_toast, before_line(accented, accent), 0},
      // A letter of three bytes cut after each of them, and one of four cut after its third: the line
      // is left out with the part of the character, never the whole file.
      {"", "save.txt", three.substr(0, three_at + 1), kept_toast, before_line(three, three_at), 0},
      {"", "save.txt", three.substr(0, three_at + 2), kept_toast, before_line(three, three_at), 0},
      {"", "save.txt", three.substr(0, three_at + 3), kept_toast, before_line(three, three_at), 0},
      {"", "save.txt", four.substr(0, four_at + 3), kept_toast, before_line(four, four_at), 0},
      {"current 3\nslot 3 Three\n", "save-3.txt", whole.substr(0, whole.size() - 1),
       "Couldn't read all of your saved wendle (the file ends mid-line); it's kept as save-3.bad.", whole, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} cut at {}", c.file, c.text.size()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!c.slots.empty()) write(dir / "slots.txt", c.slots);
    write(dir / c.file, c.text);
    test::capture_stderr();
    LoadedGame g = load_or_fresh(base, 7);
    const std::string log = test::captured_stderr();
    EXPECT_NE(log.find("ends mid-line"), std::string::npos) << log;
    EXPECT_EQ(g.state.seed, 5u);  // the saved village, not a fresh one
    EXPECT_EQ(g.state.village.monsters.size(), c.monsters);
    ASSERT_FALSE(g.state.ui.toasts.empty());
    EXPECT_EQ(g.state.ui.toasts.back().text, c.toast);
    EXPECT_EQ(read(with_extension(dir / c.file, "bad")), c.text);
    EXPECT_EQ(read(dir / c.file), c.file_after);
    EXPECT_EQ(g.state.save_path, dir / c.file);
    EXPECT_FALSE(g.state.unsaved_because);
    ASSERT_TRUE(save_game(g.state));
    EXPECT_TRUE(read(dir / c.file).ends_with("\n"));
    EXPECT_EQ(read(with_extension(dir / c.file, "bad")), c.text);
  }

  // Switched to, the cut slot is told of above the welcome, whether its last line reads or not.
  for (const std::size_t cut : {whole.size() - 1, first_monster_end - 203}) {
    SCOPED_TRACE(cut);
    fs::remove_all(dir);
    fs::create_directories(dir);
    write(dir / "slots.txt", "current 1\nslot 1 Home\nslot 2 Two\n");
    write(dir / "save-2.txt", whole.substr(0, cut));
    GameState s = running(11);
    test::capture_stderr();
    switch_slot(s, 2);
    test::captured_stderr();
    EXPECT_EQ(s.seed, 5u);
    const std::vector<std::string> toasts = toast_texts(s);
    ASSERT_GE(toasts.size(), 2u);
    EXPECT_EQ(toasts[toasts.size() - 2],
              "Couldn't read all of your saved wendle (the file ends mid-line); it's kept as save-2.bad.");
    EXPECT_EQ(toasts.back(), "Welcome back to Two!");
    EXPECT_EQ(read(dir / "save-2.bad"), whole.substr(0, cut));
  }

  // No name is left to keep it under: it stays where it is, and the village is never saved over it.
  fs::remove_all(dir);
  fs::create_directories(dir);
  write(base, whole.substr(0, whole.size() - 1));
  for (int n = 0; n <= 9; ++n) write(n == 0 ? dir / "save.bad" : dir / fmt::format("save.bad.{}", n), "taken");
  test::capture_stderr();
  LoadedGame stuck = load_or_fresh(base, 7);
  test::captured_stderr();
  EXPECT_EQ(stuck.state.seed, 5u);
  const std::vector<std::string> told = toast_texts(stuck.state);
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told[told.size() - 2],
            "Couldn't read all of your saved wendle (the file ends mid-line); it stays as save.txt.");
  EXPECT_EQ(told.back(),
            "This wendle can't be saved: the cut save couldn't be moved aside (every name for it is taken).");
  EXPECT_FALSE(save_game(stuck.state));
  EXPECT_EQ(read(base), whole.substr(0, whole.size() - 1));
}

// A start on a cut save that ends before anything saved it (a crash, a kill, a power cut) leaves the
// slot's file to load as the village that start loaded, and the copy kept aside as the cut file was;
// the next start is not told of the cut again. A second copy of the game changes nothing of it.
TEST_F(Slots, AStartOnACutSaveThatEndsUnsavedLeavesTheSameVillageToLoad) {
  const std::string whole = save_text_at(new_world(5), now_unix_secs());
  const std::size_t first_monster_end = whole.find('\n', whole.find("\ndurivov ") + 1);
  for (const std::size_t cut : {whole.size() - 1, first_monster_end - 203}) {
    SCOPED_TRACE(cut);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cut_text = whole.substr(0, cut);
    write(base, cut_text);
    test::capture_stderr();
    const std::string first = save_text_at(load_or_fresh(base, 7).state, 0.0);
    const LoadedGame again = load_or_fresh(base, 8);
    test::captured_stderr();
    EXPECT_EQ(save_text_at(again.state, 0.0), first);
    EXPECT_EQ(read(dir / "save.bad"), cut_text);
    EXPECT_FALSE(fs::exists(dir / "save.bad.1"));
    for (const std::string& t : toast_texts(again.state)) EXPECT_FALSE(t.starts_with("Couldn't read")) << t;

    write(base, cut_text);
    fs::remove(dir / "save.bad");
    const SaveFolderLock held = lock_save_folder(base);
    const SaveFolderLock second = lock_save_folder(base);
    test::capture_stderr();
    const LoadedGame elsewhere = load_or_fresh(base, 9, second.access);
    test::captured_stderr();
    EXPECT_EQ(elsewhere.state.seed, 5u);
    EXPECT_EQ(read(base), cut_text);
    EXPECT_FALSE(fs::exists(dir / "save.bad"));
  }
}

// An import never replaces a file it did not make. A slot file nobody lists (left by an import whose
// list of saves couldn't be written, or named by a list that no longer reads) keeps its bytes and is
// listed again, and the import takes the next id whose file is free; when the list can't be written,
// the import takes away its own file and only that.
TEST_F(Slots, AnImportWritesOnlyAFileOfItsOwn) {
  const std::string theirs = save_text_at(new_world(23), 0.0);
  const std::string text = save_text(new_world(17)) + "wendle_name Friend\n";
  write(dir / "slots.txt", "current 1\nslot 1 Home\n");
  write(dir / "save-2.txt", theirs);
  fs::create_symlink(dir / "nowhere.txt", dir / "save-3.txt");
  GameState s = running(11);
  import_save_text(s, text);
  EXPECT_EQ(toast_texts(s).back(), "Imported Friend. Find it in Saves.");
  // The file nobody listed is listed again, and stays as it was.
  EXPECT_EQ(read(dir / "slots.txt"), "current 1\nslot 1 Home\nslot 2 Wendle 2\nslot 4 Friend\n");
  EXPECT_EQ(read(dir / "save-4.txt"), text);
  EXPECT_EQ(read(dir / "save-2.txt"), theirs);
  EXPECT_TRUE(fs::is_symlink(dir / "save-3.txt"));
  EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
  EXPECT_EQ(names(), (std::vector<std::string>{"save-2.txt", "save-3.txt", "save-4.txt", "slots.bad", "slots.txt"}));

  fs::remove(dir / "save-3.txt");
  fs::remove(dir / "save-4.txt");
  write(dir / "slots.txt", "current 1\nslot 1 Home\n");
  {
    const auto refused = test::OpenRefused::temporary_of("slots.txt", EACCES);
    test::capture_stderr();
    import_save_text(s, text);
    test::captured_stderr();
  }
  EXPECT_EQ(toast_texts(s).back(), "Couldn't import Friend: the list of saves couldn't be written (Permission denied; make it or its folder writable).");
  EXPECT_EQ(read(dir / "save-2.txt"), theirs);
  EXPECT_EQ(names(), (std::vector<std::string>{"save-2.txt", "slots.bad", "slots.txt"}));
  EXPECT_EQ(read(dir / "slots.txt"), "current 1\nslot 1 Home\n");
}

// A slot change whose list of saves can't be written does nothing else, and the player hears why; so
// does an export with no folder to go to.
TEST_F(Slots, ASlotChangeThatCantWriteTheListOfSavesSaysWhyAndChangesNothing) {
  const std::string slots = "current 1\nslot 1 Home\nslot 2 Two\n";
  write(dir / "slots.txt", slots);
  GameState s = running(11);
  {
    const auto refused = test::OpenRefused::temporary_of("slots.txt", EACCES);
    test::capture_stderr();
    switch_slot(s, 2);
    EXPECT_EQ(toast_texts(s).back(), "Couldn't switch wendles: the list of saves couldn't be written (Permission denied).");
    EXPECT_FALSE(s.load_record);  // no village was installed
    import_save_text(s, save_text(new_world(17)) + "wendle_name Friend\n");
    test::captured_stderr();
  }
  EXPECT_EQ(toast_texts(s).back(), "Couldn't import Friend: the list of saves couldn't be written (Permission denied; make it or its folder writable).");
  EXPECT_FALSE(fs::exists(dir / "save-3.txt"));
  EXPECT_EQ(read(dir / "slots.txt"), slots);
  EXPECT_EQ(s.save_path, base);

  GameState unsaved = new_world(1);
  export_save(unsaved, [](const char*) -> std::optional<std::string_view> { return std::nullopt; });
  EXPECT_EQ(toast_texts(unsaved).back(), "Couldn't export: there is no folder to write it to.");
}

std::string g_home;

std::optional<std::string_view> home_at_g_home(const char* name) {
  if (std::string_view(name) == "HOME") return std::string_view(g_home);
  return std::nullopt;
}

TEST_F(Slots, ExportNamesTheFileAfterTheVillage) {
  EXPECT_EQ(export_file_name("Sunny Glen"), "Durivov Wendle - Sunny-Glen.wdsave");
  EXPECT_EQ(export_file_name("../..\\x/y:z"), "Durivov Wendle - ------x-y-z.wdsave");
  EXPECT_EQ(export_file_name("Caf\xC3\xA9 \xE5\x8C\x97!"), "Durivov Wendle - Caf\xC3\xA9-\xE5\x8C\x97-.wdsave");
  // Letters of every script stay, the marks and numbers that belong to them too; separators do not.
  EXPECT_EQ(export_file_name("\xE3\x83\xA9\xE3\x83\xBC\xE3\x83\xA1\xE3\x83\xB3 \xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2"),
            "Durivov Wendle - \xE3\x83\xA9\xE3\x83\xBC\xE3\x83\xA1\xE3\x83\xB3-\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2.wdsave");
  EXPECT_EQ(export_file_name("\xE0\xA4\xB9\xE0\xA4\xBF x\xC2\xB2\xC2\xA0\xE2\x80\x94\xF0\x9F\x98\x80"),
            "Durivov Wendle - \xE0\xA4\xB9\xE0\xA4\xBF-x\xC2\xB2---.wdsave");

  write(dir / "slots.txt", "current 1\nslot 1 Sunny Glen\n");
  GameState s = running(3);
  g_home = dir.string();
  // No Downloads folder: the export goes beside the save.
  export_save(s, home_at_g_home);
  const fs::path beside = dir / "Durivov Wendle - Sunny-Glen.wdsave";
  ASSERT_TRUE(fs::exists(beside)) << s.ui.toasts.back().text;
  EXPECT_TRUE(read(beside).ends_with("\nwendle_name Sunny Glen\n"));
  EXPECT_EQ(s.ui.toasts.back().text, "Saved to " + beside.string());
  // The path is what the interface cuts in its middle when the toast is too wide.
  const Toast& saved = s.ui.toasts.back();
  ASSERT_TRUE(saved.path);
  EXPECT_EQ(saved.text.substr(saved.path->at, saved.path->size), beside.string());
  EXPECT_TRUE(fs::exists(base));

  fs::create_directories(dir / "Downloads");
  export_save(s, home_at_g_home);
  EXPECT_EQ(names(dir / "Downloads"), std::vector<std::string>{"Durivov Wendle - Sunny-Glen.wdsave"});
}

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A name long in bytes is cut to what the folder's names take, between two characters, with the file's
// head and ending kept; the file imports back. A name that fits stays whole.
TEST_F(Slots, AnExportOfANameLongInBytesIsCutToWhatTheFolderTakes) {
  const std::string letter = "\xF0\x9D\x92\x9C";  // U+1D49C, a letter of four bytes
  struct Case {
    std::string name;
    std::string kept;
  };
  const Case cases[] = {{repeated(letter, 57), repeated(letter, 57)},
                        {repeated(letter, 58), repeated(letter, 57)},
                        {repeated(letter, 64), repeated(letter, 57)},
                        {"a" + repeated(letter, 63), "a" + repeated(letter, 57)}};
  g_home = dir.string();
  const fs::path downloads = dir / "Downloads";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    fresh_folder();
    fs::create_directories(downloads);
    ASSERT_EQ(name_limit(downloads), 255u);
    write(dir / "slots.txt", fmt::format("current 1\nslot 1 {}\n", c.name));
    GameState s = running(3);
    export_save(s, home_at_g_home);
    const std::string file_name = "Durivov Wendle - " + c.kept + ".wdsave";
    ASSERT_EQ(names(downloads), std::vector<std::string>{file_name}) << s.ui.toasts.back().text;
    EXPECT_LE(file_name.size(), 255u);
    EXPECT_TRUE(utf8_valid(file_name));
    const fs::path exported = downloads / utf8_path(file_name);
    EXPECT_EQ(s.ui.toasts.back().text, "Saved to " + path_text(exported));
    EXPECT_TRUE(read(exported).ends_with(fmt::format("\nwendle_name {}\n", c.name)));

    import_save_file(s, exported);
    EXPECT_EQ(s.ui.toasts.back().text, fmt::format("Imported {}. Find it in Saves.", cleaned_village_name(c.name)));
    EXPECT_EQ(read(dir / "save-2.txt"), read(exported));
  }
}

TEST_F(Slots, ImportAddsASlotAndLeavesTheVillageAlone) {
  GameState s = running(3);
  const std::string text = save_text(new_world(17));
  import_save_text(s, text);
  EXPECT_EQ(s.ui.toasts.back().text, "Imported Imported wendle. Find it in Saves.");
  EXPECT_EQ(read(dir / "save-2.txt"), text);
  EXPECT_EQ(s.sound_cues.back().kind, 7);
  import_save_text(s, text + "wendle_name  Imported wendle \n");
  EXPECT_EQ(read(dir / "slots.txt"),
            "current 1\nslot 1 My Wendle\nslot 2 Imported wendle\nslot 3 Imported wendle (3)\n");
  import_save_text(s, text + "wendle_name \x01\x02\n");
  import_save_text(s, text + "wendle_name " + std::string(40, 'n') + "\n");
  const SlotIndex index = read_slots({}, base);
  ASSERT_EQ(index.slots.size(), 5u);
  EXPECT_EQ(index.slots[3].name, "Wendle 4");
  EXPECT_EQ(index.slots[4].name, std::string(32, 'n'));
  EXPECT_EQ(s.seed, 3u);
  EXPECT_FALSE(fs::exists(base));  // neither switched nor saved

  import_save_text(s, "hello");
  EXPECT_EQ(s.ui.toasts.back().text, "That isn't a Durivov Wendle save.");
  write(dir / "picture.png", "\x89PNG\xff\xfe");
  import_save_file(s, dir / "picture.png");
  EXPECT_TRUE(s.ui.toasts.back().text.starts_with("Couldn't read that file: ")) << s.ui.toasts.back().text;
  GameState fresh = new_world(1);
  import_save_text(fresh, text);
  EXPECT_EQ(fresh.ui.toasts.back().text, "Saves can't be imported here.");
}

// "Play" on a listed village whose file is gone starts it anew: greeted as the new village it is, beside
// a listed one that comes back.
TEST_F(Slots, AListedVillageWhoseFileIsGoneIsGreetedAsNew) {
  write(dir / "slots.txt", "current 1\nslot 1 Home\nslot 2 Two\n");
  GameState s = running(11);
  ASSERT_TRUE(save_game(s));
  switch_slot(s, 2);
  EXPECT_EQ(s.ui.toasts.back().text, "A brand new wendle: Two!");
  EXPECT_EQ(s.save_path, dir / "save-2.txt");
  switch_slot(s, 1);
  EXPECT_EQ(s.ui.toasts.back().text, "Welcome back to Home!");
}

}  // namespace
}  // namespace wendle
