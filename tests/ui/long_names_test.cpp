// Names as long as a save keeps them, in the places that show a name in a room of fixed width: each
// drawn text stays inside its room, cuts only the names and keeps the rest of its sentence, while a name
// of the usual length is drawn as it always was.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "sim/events/visitors.h"
#include "sim/monster/genome.h"
#include "sim/monster/social.h"
#include "sim/save/save.h"
#include "sim/save/save_fields.h"
#include "sim/save/save_files.h"
#include "sim/save/slot_files.h"
#include "sim/village_fixture.h"
#include "support/removed_at_end.h"
#include "ui/build_ui.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"

namespace wendle {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr std::string_view ellipsis = "\u2026";

// The canvas of a 1400 x 630 window at the game's interface size.
UiRect window_root(const GameState& game) { return ui_canvas(1400.0f, 630.0f, game.settings.interface_size).root; }

// Every interface size Settings offers.
constexpr float interface_sizes[] = {1.0f, 1.25f, 1.5f};

void rename_all(GameState& game, const std::string& name) {
  for (Durivov& m : game.village.monsters) m.name = name;
  for (FarMeadowResident& r : game.meadow_residents) r.durivov.name = name;
  if (game.visitor) game.visitor->durivov.name = name;
  if (game.ui.saves_list) {
    for (SlotSummary& slot : *game.ui.saves_list) slot.name = name;
  }
}

GameState named_village(const std::string& name, float interface_size = 1.0f) {
  GameState game = quiet_village(16);
  game.settings.interface_size = interface_size;
  game.village.stock = {500.0, 500.0, 500.0, 500.0};
  game.visitor.reset();
  rename_all(game, name);
  return game;
}

// The side panel's content edges, as the titled panel lays them out.
struct Room {
  float left = 0, right = 0;
};
Room side_content(const GameState& game) {
  const UiRect side = screen_layout(game, window_root(game)).side;
  return {side.x + 22.0f, side.x + side.w - 22.0f};
}

struct Place {
  const char* name;
  std::function<void(GameState&)> open;
  // The whole text with a name, as a room wide enough would show it.
  std::function<std::string(const std::string&)> sentence;
  float size;
  // The room the text must keep to, from what the pass laid out.
  std::function<Room(const GameState&, const UiRun&)> room;
  // What must still show of a long name's text, in order, the first at its start and the last at its
  // end; none: the sentence's own words around the name.
  std::function<std::vector<std::string>(const std::string&)> kept = nullptr;
  // The text holds a file's path, which loses its middle wherever the floor size leaves it too long for
  // its room, whatever the name.
  bool path = false;
};

std::optional<UiButtonRecord> close_button(const UiLog& log) {
  for (const UiButtonRecord& b : log.buttons) {
    if (b.icon == 8 && b.label.empty()) return b;
  }
  return std::nullopt;
}

// From the title's start to the close button's outline.
Room before_close_button(const GameState& game, const UiRun& run) {
  const auto close = close_button(run.log);
  EXPECT_TRUE(close);
  return Room{screen_layout(game, window_root(game)).side.x, close ? close->rect.x - 2.0f : 0.0f};
}

// The lines beside the card's portrait, which start 270 into the content.
Room beside_portrait(const GameState& game, float indent) {
  const Room content = side_content(game);
  return {content.left + 270.0f + indent, content.right};
}

void open_card_of_second(GameState& g) {
  auto& ms = g.village.monsters;
  g.ui.selected_durivov = ms.at(1).id;
  ms.at(1).parents = std::pair{ms.at(0).id, ms.at(2).id};
  g.best_friend_of[ms.at(1).id] = ms.at(2).id;
}

void visiting(GameState& g, bool from_meadow) {
  Visitor v;
  v.durivov = g.village.monsters.at(0);
  v.durivov.id = from_meadow ? 9000 : 0;
  v.from_meadow = from_meadow;
  v.leaves_at = g.clock + 60.0;
  g.visitor = v;
  g.ui.visitor_card = 1;
}

const std::string& name_of(const GameState& g, std::size_t i) { return g.village.monsters.at(i).name; }

// A toast runs from 20 into the root to a gap before the side panel; its text starts 25 into it.
Room toast_room(const GameState& g, const UiRun&) {
  const UiRect root = window_root(g);
  return {root.x + 45.0f, screen_layout(g, root).side.x - 20.0f - 25.0f};
}

// A toast as its sentence's push makes it: the text and the names it holds.
Place toast(const char* name, std::string_view sentence, std::size_t names) {
  return {name,
          [sentence, names](GameState& g) {
            // Each "{}" of the sentence is the next monster's name.
            std::vector<ToastPiece> pieces;
            std::size_t from = 0;
            for (std::size_t i = 0; i < names; ++i) {
              const std::size_t at = sentence.find("{}", from);
              pieces.emplace_back(sentence.substr(from, at - from));
              pieces.emplace_back(ToastName{name_of(g, i)});
              from = at + 2;
            }
            pieces.emplace_back(sentence.substr(from));
            push_toast(g, toast_text(pieces));
          },
          [sentence, names](const std::string& n) {
            return names == 1 ? fmt::format(fmt::runtime(sentence), n) : fmt::format(fmt::runtime(sentence), n, n);
          },
          24.0f, toast_room};
}

// A toast made by the simulation itself.
Place sim_toast(const char* name, std::function<void(GameState&)> make, std::string_view sentence) {
  return {name, std::move(make), [sentence](const std::string& n) { return fmt::format(fmt::runtime(sentence), n); },
          24.0f, toast_room};
}

void visitor_leaves(GameState& g, bool from_meadow) {
  visiting(g, from_meadow);
  g.ui.visitor_card = 0;
  g.visitor->leaves_at = g.clock - 1.0;
  visitor_phase(g, 0.0f);
}

void wild_visitor_leaves(GameState& g) { visitor_leaves(g, false); }

// The refusals of a breeding and of a sending away, for a first monster busy with `activity`.
void breed_while(GameState& g, Activity activity) {
  g.village.buildings.push_back(test::building(BuildingKind::Hatchery, g.village.next_building_id++, 300.0f, 0.0f));
  g.village.monsters.at(0).activity = std::move(activity);
  apply_action(g, pair_action(ActionTag::Breed, g.village.monsters.at(0).id, g.village.monsters.at(1).id));
}

void send_while(GameState& g, Activity activity) {
  g.village.monsters.at(0).activity = std::move(activity);
  apply_action(g, id_action(ActionTag::SendToMeadow, g.village.monsters.at(0).id));
}

void breed_with_a_hatchling(GameState& g) {
  g.village.buildings.push_back(test::building(BuildingKind::Hatchery, g.village.next_building_id++, 300.0f, 0.0f));
  g.village.monsters.at(1).age = 0.0f;
  apply_action(g, pair_action(ActionTag::Breed, g.village.monsters.at(0).id, g.village.monsters.at(1).id));
}

// The refusal names the hatchling, and its partner's name is also a word of the refusal or a letter of one.
void breed_a_hatchling_with(GameState& g, const char* partner) {
  g.village.monsters.at(0).name = partner;
  breed_with_a_hatchling(g);
}

// A folder of three-byte letters, which the path's cut must not split.
const std::string downloads_folder_name = "\u2014\u2014\u2014\u2014";

// The rows' folder, one for the whole run, as the expected sentences name its path before any row
// makes its files; it goes when the run ends.
const fs::path& rows_folder() {
  static const test::RemovedAtEnd folder(test::unique_folder("wd_long_names_"));
  return folder.path;
}

// A slot folder of the row's own for the save files' calls, with HOME holding a Downloads folder; the
// running village is slot 1, listed as "My Wendle".
struct SlotFolder {
  fs::path dir = rows_folder() / "row";
  fs::path base = dir / "saves" / "save.txt";
  SlotFolder(GameState& g, const std::string& second_slot) {
    fs::create_directories(dir / "saves");
    fs::create_directories(dir / downloads_folder_name / "Downloads");
    g.save_path = base;
    g.slot_folder = base;
    write_slots({}, base, 1, {{"My Wendle", 1}, {second_slot, 2}});
  }
  ~SlotFolder() { fs::remove_all(dir); }
};

std::string home_text;
std::optional<std::string_view> home_env(const char* name) {
  if (std::string_view(name) == "HOME") return home_text;
  return std::nullopt;
}

// The slot holds a village of its own, which the switch brings back.
void switch_to_a_slot_named_after_the_first(GameState& g) {
  const SlotFolder folder(g, name_of(g, 0));
  ASSERT_FALSE(write_atomic({}, slot_file_path(folder.base, 2), save_text(g)));
  switch_slot(g, 2);
}

// A file cut inside its last line, named after the first monster as is the village it holds.
void import_a_cut_file_named_after_the_first(GameState& g) {
  const SlotFolder folder(g, "Wendle 2");
  std::string text = save_text(g);
  text.insert(text.find('\n') + 1, fmt::format("wendle_name {}\n", name_of(g, 0)));
  text.resize(text.size() - 3);
  import_save_text(g, text, fmt::format("{}.wdsave", name_of(g, 0)));
}

void export_a_village_named_after_the_first(GameState& g) {
  const SlotFolder folder(g, "Wendle 2");
  home_text = (folder.dir / downloads_folder_name).string();
  write_slots({}, folder.base, 1, {{name_of(g, 0), 1}});
  export_save(g, home_env);
}

std::string downloads() { return (rows_folder() / "row" / downloads_folder_name / "Downloads/").string(); }

const Place places[] = {
    {"card title", [](GameState& g) { g.ui.selected_durivov = g.village.monsters.at(0).id; },
     [](const std::string& n) { return n; }, 36.0f, before_close_button},
    {"card parents", open_card_of_second, [](const std::string& n) { return fmt::format("Parents: {0} & {0}", n); },
     18.0f, [](const GameState& g, const UiRun&) { return beside_portrait(g, 0.0f); }},
    {"card best friend", open_card_of_second, [](const std::string& n) { return fmt::format("Best friend: {}", n); },
     18.0f, [](const GameState& g, const UiRun&) { return beside_portrait(g, 26.0f); }},
    {"meadow visitor title", [](GameState& g) { visiting(g, true); },
     [](const std::string& n) { return fmt::format("{} is visiting", n); }, 36.0f, before_close_button},
    {"wild visitor title", [](GameState& g) { visiting(g, false); },
     [](const std::string& n) { return fmt::format("Wild {}", n); }, 36.0f, before_close_button},
    {"list row", [](GameState& g) { g.ui.open_tab = PanelTab::Durivovs; },
     [](const std::string& n) { return n; }, 24.0f,
     [](const GameState& g, const UiRun&) { return Room{side_content(g).left, side_content(g).right - 6.0f}; }},
    {"trail post",
     [](GameState& g) {
       const std::uint32_t id = g.village.next_building_id++;
       g.village.buildings.push_back(test::building(BuildingKind::TrailPost, id, 400.0f, 0.0f));
       g.ui.selected_building = id;
       Expedition trip;
       for (std::size_t i = 0; i < 3; ++i) trip.members.push_back(g.village.monsters.at(i).id);
       trip.destination = Destination::Cliffs;
       trip.time_left = 95.0f;
       trip.setting_off = false;
       g.expedition = trip;
     },
     [](const std::string& n) { return fmt::format("{0}, {0}, {0} in the Cliffs", n); }, 20.0f,
     [](const GameState& g, const UiRun&) { return side_content(g); }},
    {"send dialog", [](GameState& g) { g.ui.send_target = g.village.monsters.at(0).id; },
     [](const std::string& n) { return fmt::format("Send {} to the Far Meadow?", n); }, 38.0f,
     [](const GameState&, const UiRun& run) {
       // The answers sit 295 left and 15 right of the middle of the 860-wide box.
       const auto send = find_button(run.log, "Send off");
       EXPECT_TRUE(send);
       const float cx = send ? send->rect.x + 295.0f : 0.0f;
       return Room{cx - 430.0f + 20.0f, cx + 430.0f - 20.0f};
     }},
    {"saves row",
     [](GameState& g) {
       g.ui.saves_list = std::vector<SlotSummary>{{g.village.monsters.at(0).name, 2, 3, 4, false}};
     },
     [](const std::string& n) { return n; }, 28.0f,
     [](const GameState&, const UiRun& run) {
       // The row starts 30 into the 1000-wide box, whose Play button stands 230 before its right edge.
       const auto play = find_button(run.log, "Play");
       EXPECT_TRUE(play);
       return Room{play ? play->rect.x - 770.0f + 30.0f : 0.0f, play ? play->rect.x - 2.0f : 0.0f};
     }},
    {"far meadow row",
     [](GameState& g) {
       FarMeadowResident r;
       r.durivov = g.village.monsters.at(0);
       r.durivov.id = 9000;
       g.meadow_residents.push_back(r);
       g.ui.meadow_list_open = 1;
     },
     [](const std::string& n) { return n; }, 26.0f,
     [](const GameState&, const UiRun& run) {
       const auto call = find_button(run.log, "Call home");
       EXPECT_TRUE(call);
       // The row starts 30 into the 1100-wide box, whose button stands 260 before its right edge.
       return Room{call ? call->rect.x - 840.0f + 30.0f : 0.0f, call ? call->rect.x - 2.0f : 0.0f};
     }},
    {"play building",
     [](GameState& g) {
       const std::uint32_t id = g.village.next_building_id++;
       g.village.buildings.push_back(test::building(BuildingKind::Slide, id, 400.0f, 0.0f));
       g.ui.selected_building = id;
       g.village.monsters.at(0).activity = Playing{id, 0, 5.0f};
       g.village.monsters.at(1).activity = GoingToPlay{id, 1};
     },
     [](const std::string& n) { return fmt::format("Playing: {0}, {0}", n); }, 22.0f,
     [](const GameState& g, const UiRun&) { return side_content(g); }},
    toast("laid an egg", "{} and {} laid an egg!", 2),
    toast("best friends", "{} and {} are best friends now!", 2),
    toast("hatched", "{} hatched! (4 legs)", 1),
    toast("planted a tree", "{} planted a White Oak!", 1),
    toast("settled in", "{} settled in happily at the Far Meadow.", 1),
    sim_toast("came home", [](GameState& g) {
      FarMeadowResident r;
      r.durivov = g.village.monsters.back();
      g.village.monsters.pop_back();
      g.meadow_residents.push_back(r);
      apply_action(g, id_action(ActionTag::CallHome, r.durivov.id));
    }, "{} came home from the Far Meadow!"),
    toast("wild visitor at a building", "A wild {} heard about your Pond! Tap it to invite it in.", 1),
    toast("wild visitor", "A wild {} is visiting! Tap it to invite it in.", 1),
    toast("meadow visitor", "{} came to visit from the Far Meadow! Tap to say hi.", 1),
    sim_toast("meadow visitor leaves", [](GameState& g) { visitor_leaves(g, true); }, "{} headed back to the Far Meadow."),
    sim_toast("joined", [](GameState& g) {
      g.village.monsters.pop_back();  // a bed for it
      visiting(g, false);
      apply_action(g, plain_action(ActionTag::InviteVisitor));
    }, "{} joined the wendle!"),
    sim_toast("joined the family", [](GameState& g) {
      visiting(g, false);
      apply_action(g, plain_action(ActionTag::InviteVisitorToMeadow));
    }, "{} joined the family and settled in at the Far Meadow."),
    sim_toast("already pairing up", [](GameState& g) { breed_while(g, GoingToHatchery{}); }, "{} is already pairing up."),
    sim_toast("off exploring", [](GameState& g) { breed_while(g, Exploring{}); }, "{} is off exploring."),
    sim_toast("already on the way", [](GameState& g) { send_while(g, GoingToMeadow{}); }, "{} is already on the way."),
    sim_toast("pairing up", [](GameState& g) { send_while(g, GoingToHatchery{}); }, "{} is pairing up at the hatchery."),
    toast("can't go", "{} can't go right now.", 1),
    sim_toast("wish came true", [](GameState& g) {
      g.village.monsters.at(0).wish = WishKind::Pat;
      grant_wish(g, g.village.monsters.at(0).id);
    }, "{}'s wish came true! +1 essence"),
    sim_toast("set off for the meadow", [](GameState& g) {
      apply_action(g, id_action(ActionTag::SendToMeadow, g.village.monsters.at(0).id));
    }, "{} set off for the Far Meadow."),
    sim_toast("too young", breed_with_a_hatchling, "{} is too young."),
    sim_toast("too young, paired with is", [](GameState& g) { breed_a_hatchling_with(g, "is"); }, "{} is too young."),
    sim_toast("too young, paired with o", [](GameState& g) { breed_a_hatchling_with(g, "o"); }, "{} is too young."),
    sim_toast("wild visitor leaves", wild_visitor_leaves, "{} wandered back into the wild."),
    sim_toast("already lives in the meadow", [](GameState& g) {
      visiting(g, true);
      apply_action(g, plain_action(ActionTag::InviteVisitorToMeadow));
    }, "{} already lives in the Far Meadow."),
    // The save files' own toasts, from their real calls in a slot folder of the row's own.
    sim_toast("welcome back", switch_to_a_slot_named_after_the_first, "Welcome back to {}!"),
    // An import keeps a shorter name than a save does, so only the dropped file's name can run long.
    {"imported a cut file", import_a_cut_file_named_after_the_first,
     [](const std::string& n) {
       return fmt::format("{}.wdsave was cut short (it ends mid-line); imported {} as far as it reads. Find it in Saves.",
                          n, cleaned_village_name(n));
     },
     24.0f, toast_room,
     [](const std::string& n) {
       return std::vector<std::string>{n.substr(0, utf8_next(n, 0).length), " was cut short (it ends mid-line); imported ",
                                       " as far as it reads. Find it in Saves."};
     }},
    {"saved to", export_a_village_named_after_the_first,
     [](const std::string& n) { return fmt::format("Saved to {}{}", downloads(), export_file_name(n)); }, 24.0f,
     toast_room,
     // The folder's start and the file name's end with its extension.
     [](const std::string& n) {
       const std::string file = export_file_name(n);
       return std::vector<std::string>{"Saved to /", file.substr(file.size() - 16)};
     },
     true},
};

// The sentence's own words: what lies around and between the name's places in it.
std::vector<std::string> words_around(const std::string& whole, const std::string& name) {
  std::vector<std::string> words;
  std::size_t from = 0;
  for (std::size_t at = whole.find(name); at != std::string::npos; at = whole.find(name, from)) {
    words.push_back(whole.substr(from, at - from));
    from = at + name.size();
  }
  words.push_back(whole.substr(from));
  return words;
}

std::vector<std::string> kept_of(const Place& place, const std::string& name) {
  return place.kept ? place.kept(name) : words_around(place.sentence(name), name);
}

// Whether the text starts with the first piece, ends with the last and holds the others between, in order.
bool holds_in_order(std::string_view text, const std::vector<std::string>& pieces) {
  if (!text.starts_with(pieces.front()) || !text.ends_with(pieces.back())) return false;
  std::size_t from = pieces.front().size();
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    from = text.find(pieces[i], from);
    if (from == std::string_view::npos) return false;
    from += pieces[i].size();
  }
  return from + pieces.back().size() <= text.size();
}

// A text as the pass drew it: one logged line, or a toast's two, the second under the first at the same
// start and size; `text` is its lines joined by a space.
struct Drawn {
  std::string text;
  std::vector<UiTextRecord> lines;
};

std::vector<Drawn> drawn_texts(const UiLog& log) {
  std::vector<Drawn> drawn;
  for (std::size_t i = 0; i < log.texts.size(); ++i) {
    const UiTextRecord& t = log.texts[i];
    drawn.push_back({t.text, {t}});
    if (i + 1 == log.texts.size()) continue;
    const UiTextRecord& next = log.texts[i + 1];
    if (next.x == t.x && next.size == t.size && next.y > t.y) {
      drawn.push_back({fmt::format("{} {}", t.text, next.text), {t, next}});
    }
  }
  return drawn;
}

// The drawn text of the place: the one that says what its sentence says around the name, with the
// name's first two letters after its first words (unless the place says what is kept).
std::optional<Drawn> text_of(const UiLog& log, const Place& place, const std::string& name) {
  const std::vector<std::string> kept = kept_of(place, name);
  const std::size_t first = utf8_next(name, 0).length;
  const std::string letters = name.substr(0, first + utf8_next(name, first).length);
  for (Drawn& d : drawn_texts(log)) {
    if (holds_in_order(d.text, kept) && (place.kept || d.text.substr(kept.front().size()).starts_with(letters))) {
      return std::move(d);
    }
  }
  return std::nullopt;
}

// 64 of the widest letters a save keeps, as plain letters and as three-byte ones: a cut never falls
// inside a character.
const std::string long_names[] = {std::string(saved_name_length, 'W'), [] {
                                    std::string dashes;
                                    for (std::size_t i = 0; i < saved_name_length; ++i) dashes += "\u2014";
                                    return dashes;
                                  }()};

TEST(UiLongNames, EachTextKeepsToItsRoomAndTheUsualNameStaysAsItWas) {
  const std::string usual = "Pip";
  for (const float interface_size : interface_sizes) {
    for (const Place& place : places) {
      for (const std::string& longest : long_names) {
        SCOPED_TRACE(fmt::format("{} with {} at {}%", place.name, longest.substr(0, 6), 100.0f * interface_size));
        GameState game = named_village(longest, interface_size);
        place.open(game);
        const UiRun run = draw_pass(game, window_root(game));
        const auto cut = text_of(run.log, place, longest);
        EXPECT_TRUE(cut) << fmt::format("{}", fmt::join(kept_of(place, longest), " | "));
        if (!cut) continue;
        const Room room = place.room(game, run);
        for (const UiTextRecord& line : cut->lines) {
          const TextSpan span = text_span(line);
          EXPECT_GE(span.left, room.left) << line.text;
          EXPECT_LE(span.right, room.right) << line.text;
          EXPECT_TRUE(utf8_valid(line.text)) << line.text;
        }
        const UiTextRecord& first = cut->lines.front();
        // The three-byte letters are a little narrower: a short sentence around them may fit whole.
        if (longest == long_names[0] || cut->text != place.sentence(longest)) {
          EXPECT_NE(cut->text.find(ellipsis), std::string::npos) << cut->text;
          EXPECT_FLOAT_EQ(first.size, fit_floor * place.size);
        }

        GameState usual_game = named_village(usual, interface_size);
        place.open(usual_game);
        const UiRun usual_run = draw_pass(usual_game, window_root(usual_game));
        const auto whole = text_of(usual_run.log, place, usual);
        EXPECT_TRUE(whole);
        if (!whole) continue;
        const Room usual_room = place.room(usual_game, usual_run);
        for (const UiTextRecord& line : whole->lines) {
          EXPECT_GE(text_span(line).left, usual_room.left) << line.text;
          EXPECT_LE(text_span(line).right, usual_room.right) << line.text;
        }
        const std::string sentence = place.sentence(usual);
        if (place.path && !(text_width_at(sentence, fit_floor * place.size) <= usual_room.right - usual_room.left)) {
          // The test's folder is longer than the room beside the side panel at a large interface size:
          // the path's middle goes, and the file's own name, which holds the usual name, stays whole.
          EXPECT_TRUE(holds_in_order(whole->text, {"Saved to /", sentence.substr(sentence.rfind('/'))})) << whole->text;
          EXPECT_NE(whole->text.find(ellipsis), std::string::npos) << whole->text;
        } else {
          EXPECT_EQ(whole->text, sentence);
        }
        // Its own size where its room holds it; a room too narrow for that (a toast beside the side
        // panel at a large interface size) draws it smaller, never below the floor.
        if (text_width_at(sentence, place.size) <= usual_room.right - usual_room.left) {
          EXPECT_EQ(whole->lines.front().size, place.size);
        } else {
          EXPECT_GE(whole->lines.front().size, fit_floor * place.size);
        }
        EXPECT_EQ(whole->lines.front().x, first.x);
        EXPECT_EQ(whole->lines.front().y, first.y);
      }
    }
  }
}

// A planter's name in a text that wraps: every line keeps to the room, the name is cut and the day
// still shows.
TEST(UiLongNames, APlantersNameWrapsInsideItsRoom) {
  struct Case {
    const char* name;
    std::function<void(GameState&)> open;
    const char* sentence;  // with Pip for the planter
    float size;
    std::function<Room(const GameState&, const UiRun&)> room;
  };
  const Case cases[] = {
      {"tree panel", [](GameState& g) { g.ui.selected_tree = 0x10000001; }, "Planted by Pip on day 3", 22.0f,
       [](const GameState& g, const UiRun&) { return Room{side_content(g).left + 190.0f, side_content(g).right}; }},
      {"tree book", [](GameState& g) { g.ui.tree_book_open = 1; }, "First planted by Pip on day 3", 17.0f,
       [](const GameState&, const UiRun& run) {
         // The species' name starts where the planter's lines do, 146 into a card a third of the book wide.
         const auto species = find_text(run.log, "White Oak");
         EXPECT_TRUE(species);
         const float left = species ? species->x : 0.0f;
         return Room{left, left + (1150.0f - 88.0f) / 3.0f - 156.0f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& planter : {std::string(saved_name_length, 'W'), std::string("Pip")}) {
      GameState game = named_village("Pip");
      WorldNode n;
      n.kind = WorldNodeKind::Tree;
      n.id = 0x10000001;
      n.species = 1;
      n.planter = planter;
      n.planted = 1;
      n.planted_day = 3;
      n.growth = 0.42f;
      n.amount = 6.0f;
      game.map.nodes.push_back(n);
      c.open(game);
      const UiRun run = draw_pass(game, window_root(game));
      const Room room = c.room(game, run);
      std::vector<std::string> lines;
      for (const UiTextRecord& t : run.log.texts) {
        if (t.size != c.size || t.x != room.left) continue;
        lines.push_back(t.text);
        const TextSpan span = text_span(t);
        EXPECT_LE(span.right, room.right) << t.text;
      }
      ASSERT_FALSE(lines.empty());
      if (planter == "Pip") {
        EXPECT_EQ(fmt::format("{}", fmt::join(lines, " ")), c.sentence);
      } else {
        const std::string shown = fmt::format("{}", fmt::join(lines, " | "));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
          return l.starts_with("WWW") && l.find(ellipsis) != std::string::npos;
        })) << shown;
        // The day stays, however long the name.
        EXPECT_TRUE(shown.ends_with(" on day 3")) << shown;
      }
    }
  }
}

// Each long name of the party gets the same share of the line and a short one stays whole, so every
// explorer is named.
TEST(UiLongNames, TheTrailPostNamesEveryExplorer) {
  const std::string longest(saved_name_length, 'W');
  GameState game = named_village(longest);
  const Place& post = *std::find_if(std::begin(places), std::end(places),
                                    [](const Place& p) { return std::string_view(p.name) == "trail post"; });
  post.open(game);
  game.village.monsters.at(1).name = "Bo";
  const UiRun run = draw_pass(game, window_root(game));
  std::optional<UiTextRecord> line;
  for (const UiTextRecord& t : run.log.texts) {
    if (t.text.ends_with(" in the Cliffs")) line = t;
  }
  ASSERT_TRUE(line);
  const std::string cut_name = line->text.substr(0, line->text.find(", "));
  EXPECT_TRUE(cut_name.starts_with("WWW") && cut_name.ends_with(ellipsis)) << line->text;
  EXPECT_EQ(line->text, fmt::format("{0}, Bo, {0} in the Cliffs", cut_name));
  EXPECT_LE(text_span(*line).right, side_content(game).right);
}

}  // namespace
}  // namespace wendle

namespace wendle {
namespace {

// A path of three-byte letters loses its middle between whole characters at any room, and keeps its
// start and its end.
TEST(UiLongNames, APathLosesItsMiddleBetweenWholeCharacters) {
  const std::string& dashes = long_names[1];
  const std::string path = fmt::format("/{}/{}.wdsave", dashes, dashes);
  for (float width = 300.0f; width < 700.0f; width += 37.0f) {
    SCOPED_TRACE(width);
    const FittedText fitted = fit_middle("Saved to ", path, "", 24.0f, width);
    EXPECT_TRUE(utf8_valid(fitted.text));
    EXPECT_LE(text_width_at(fitted.text, fitted.size), width);
    EXPECT_TRUE(fitted.text.starts_with("Saved to /\u2014")) << fitted.text;
    EXPECT_TRUE(fitted.text.ends_with("\u2014.wdsave")) << fitted.text;
    EXPECT_NE(fitted.text.find(ellipsis), std::string::npos);
  }
}

}  // namespace
}  // namespace wendle
