// Hostile files dropped on the window reach the import through the shell's own drop path (an SDL drop
// event, translated and handled as the loop does). Each gives its toast, nothing crashes, the running
// village stays as it is, and the save folder changes by at most one new slot.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include <fmt/format.h>

#include "shell/app.h"
#include "shell/sdl_events.h"
#include "shell/shell_fixture.h"
#include "shell/window_events.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using Folder = std::map<std::string, std::string>;

using test::file_bytes;

Folder read_folder(const fs::path& dir) {
  Folder f;
  for (const auto& e : fs::directory_iterator(dir)) {
    f[e.path().filename().string()] = file_bytes(e.path());
  }
  return f;
}

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

std::string replace_line(std::string text, std::string_view start, std::string_view with) {
  const std::size_t at = text.find("\n" + std::string(start));
  const std::size_t end = text.find('\n', at + 1);
  return text.replace(at + 1, end - at - 1, with);
}

struct DroppedSave : testing::Test {
  test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  fs::path root = removed.path;
  fs::path saves = root / "appdata" / "DurivovWendle";
  fs::path drops = root / "drops";
  std::unique_ptr<App> app;
  LoopControl control;

  void SetUp() override {
    fs::create_directories(drops);
    LoadedGame loaded = load_or_fresh(saves / "save.txt", 11);
    GameState game;
    install_world(game, std::move(loaded));
    app = app_new(std::move(game), new_mixer(), 0.0);
    ASSERT_TRUE(save_game(app->game));
  }

  fs::path write_drop(const std::string& name, const std::string& bytes) {
    const fs::path p = drops / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  // The drop as SDL delivers it: a file name it allocated, which the translation frees.
  void drop(const fs::path& p) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    const std::string name = p.string();
    e.drop.file = static_cast<char*>(SDL_malloc(name.size() + 1));
    std::memcpy(e.drop.file, name.c_str(), name.size() + 1);
    const std::optional<WindowEvent> w = translate_sdl_event(e, nullptr);
    ASSERT_TRUE(w.has_value());
    handle_window_event(*app, control, *w);
  }

  std::string last_toast() const { return app->game.ui.toasts.empty() ? "" : app->game.ui.toasts.back().text; }
};

TEST_F(DroppedSave, HostileFilesGiveAToastAndLoseNothing) {
  const std::string good = save_text(new_world(99));
  struct Row {
    std::string name;
    std::string bytes;  // empty name: the drop is a folder
  };
  const std::vector<Row> rows = {
      {"picture.wdsave", std::string("\x89PNG\r\n\x1a\n\xff\xfe\x00", 11)},
      {"notes.wdsave", "a shopping list\nbread\n"},
      {"long.wdsave", "durivov_wendle_save 6\n" + std::string(6 << 20, '7') + "\n"},
      {"nan.wdsave", replace_line(good, "camera ", "camera nan nan nan")},
      {"inf.wdsave", replace_line(good, "time ", "time inf")},
      {"range.wdsave", replace_line(good, "seed ", "seed 999999999999999999999999")},
      {"settings.wdsave", replace_line(good, "settings ", "settings 1e40 -1 nan 300 2 0 1 1")},
      {"", ""},
  };
  const std::string running = save_text_at(app->game, 0.0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name.empty() ? "a folder" : r.name);
    const Folder before = read_folder(saves);
    const std::size_t toasts = app->game.ui.toasts.size();
    drop(r.name.empty() ? drops : write_drop(r.name, r.bytes));
    ASSERT_GE(app->game.ui.toasts.size(), std::min<std::size_t>(toasts + 1, 4));
    const std::string toast = last_toast();
    const bool imported = toast.starts_with("Imported ") && toast.ends_with(". Find it in Saves.");
    EXPECT_TRUE(imported || toast.starts_with("Couldn't read that file: ") ||
                toast == "That isn't a Durivov Wendle save.")
        << toast;
    const Folder after = read_folder(saves);
    std::size_t new_files = 0;
    for (const auto& [name, bytes] : after) {
      if (!before.contains(name)) {
        ++new_files;
        continue;
      }
      if (name == "slots.txt" && imported) {
        EXPECT_EQ(lines(bytes), lines(before.at(name)) + 1);
        EXPECT_TRUE(bytes.starts_with(before.at(name).substr(0, before.at(name).find('\n'))));
      } else {
        EXPECT_EQ(bytes, before.at(name)) << name << " changed";
      }
    }
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.contains(name)) << name << " went missing";
    // slots.txt appears with the first import; the slot file is the other new one.
    EXPECT_LE(new_files, imported ? 2u : 0u);
    EXPECT_EQ(save_text_at(app->game, 0.0), running) << "the running village changed";
  }
  // The next autosave still writes the running village.
  app->game.since_save = app->game.tuning.autosave_interval;
  ASSERT_TRUE(save_game(app->game));
  const std::string saved = file_bytes(saves / "save.txt");
  ASSERT_TRUE(std::holds_alternative<ParsedSave>(parse_save(saved)));
  EXPECT_EQ(replace_line(saved, "saved_at ", "saved_at 0"), replace_line(running, "saved_at ", "saved_at 0"));
}

TEST_F(DroppedSave, AGoodSaveBecomesOneNewSlot) {
  drop(write_drop("Friend.wdsave", save_text(new_world(5)) + "wendle_name  Friendly\tPlace \r\n"));
  EXPECT_EQ(last_toast(), "Imported FriendlyPlace. Find it in Saves.");
  const SlotIndex index = read_slots({}, saves / "save.txt");
  ASSERT_EQ(index.slots.size(), 2u);
  EXPECT_EQ(index.slots.back().id, 2u);
  EXPECT_TRUE(fs::exists(saves / "save-2.txt"));
  EXPECT_EQ(app->game.sound_cues.back().kind, 7);
}

// A file that ends mid-line was cut short: it is imported as far as it reads, and the toast names it.
// The dropped file is the player's own and stays as it is; the slot's file holds what was read, so
// that it loads the same later.
TEST_F(DroppedSave, ACutFileIsImportedAsFarAsItReadsAndLeftAsItIs) {
  const std::string whole = save_text(new_world(5)) + "wendle_name Friend\n";
  const std::size_t last_monster = whole.rfind("\ndurivov ") + 1;
  const std::size_t genome = whole.rfind(' ', whole.find('\n', last_monster)) + 1;
  const std::string accented = save_text(new_world(5)) + "wendle_name Caf\u00e9\n";
  struct Row {
    std::string cut;
    std::string slot_file;
    std::string name;
    std::string slot_text;
  };
  const Row rows[] = {
      {whole.substr(0, whole.size() - 1), "save-2.txt", "Friend", whole},
      // Inside a gene of the last monster: its line does not read, and the lines before it are imported.
      {whole.substr(0, genome + 13), "save-3.txt", "Imported wendle", whole.substr(0, last_monster)},
      // Inside the last character of the name: the name line is left out (and the name above is taken).
      {accented.substr(0, accented.size() - 2), "save-4.txt", "Imported wendle (4)",
       accented.substr(0, accented.rfind("wendle_name "))},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.slot_file);
    const std::string& cut = r.cut;
    const fs::path file = write_drop("Friend.wdsave", cut);
    drop(file);
    EXPECT_EQ(last_toast(), fmt::format("Friend.wdsave was cut short (it ends mid-line); imported {} as far as it "
                                        "reads. Find it in Saves.", r.name));
    EXPECT_EQ(file_bytes(file), cut);
    EXPECT_EQ(file_bytes(saves / r.slot_file), r.slot_text);
    EXPECT_TRUE(std::holds_alternative<ParsedSave>(parse_save(r.slot_text)));
    EXPECT_EQ(read_slots({}, saves / "save.txt").slots.back().name, r.name);
  }
}

TEST_F(DroppedSave, FreshRunsRefuseImports) {
  app->game.save_path.reset();
  app->game.slot_folder.reset();
  drop(write_drop("ok.wdsave", save_text(new_world(5))));
  EXPECT_EQ(last_toast(), "Saves can't be imported here.");
}

}  // namespace
}  // namespace wendle
