// Names as long as a save keeps them, in the places that show a name in a room of fixed width: each
// drawn text stays inside its room, cuts only the names and keeps the rest of its sentence, while a name
// of the usual length is drawn as it always was.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/save/save_fields.h"
#include "sim/village_fixture.h"
#include "ui/build_ui.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"

namespace wendle {
namespace {

using namespace test;

constexpr std::string_view ellipsis = "\u2026";

const UiRect window_root = ui_canvas(1400.0f, 630.0f, 1.0f).root;

void rename_all(GameState& game, const std::string& name) {
  for (Durivov& m : game.village.monsters) m.name = name;
  for (FarMeadowResident& r : game.meadow_residents) r.durivov.name = name;
  if (game.visitor) game.visitor->durivov.name = name;
  if (game.ui.saves_list) {
    for (SlotSummary& slot : *game.ui.saves_list) slot.name = name;
  }
}

GameState named_village(const std::string& name) {
  GameState game = quiet_village(16);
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
  const UiRect side = screen_layout(game, window_root).side;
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
  return Room{screen_layout(game, window_root).side.x, close ? close->rect.x - 2.0f : 0.0f};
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
};

// The logged text of the place: the one that says what its sentence says around the name.
std::optional<UiTextRecord> text_of(const UiLog& log, const Place& place, const std::string& name) {
  const std::string whole = place.sentence(name);
  const std::string before = whole.substr(0, whole.find(name));
  const std::string after = whole.substr(whole.rfind(name) + name.size());
  for (const UiTextRecord& t : log.texts) {
    if (t.text.size() > before.size() + after.size() && t.text.starts_with(before) && t.text.ends_with(after) &&
        t.text.substr(before.size(), 3) == name.substr(0, 3)) {
      return t;
    }
  }
  return std::nullopt;
}

TEST(UiLongNames, EachTextKeepsToItsRoomAndTheUsualNameStaysAsItWas) {
  const std::string longest(saved_name_length, 'W');
  const std::string usual = "Pip";
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    GameState game = named_village(longest);
    place.open(game);
    const UiRun run = draw_pass(game, window_root);
    const auto cut = text_of(run.log, place, longest);
    ASSERT_TRUE(cut);
    const TextSpan span = text_span(*cut);
    const Room room = place.room(game, run);
    EXPECT_GE(span.left, room.left);
    EXPECT_LE(span.right, room.right);
    EXPECT_NE(cut->text.find(ellipsis), std::string::npos) << cut->text;
    EXPECT_FLOAT_EQ(cut->size, fit_floor * place.size);

    rename_all(game, usual);
    const auto whole = text_of(draw_pass(game, window_root).log, place, usual);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->text, place.sentence(usual));
    EXPECT_EQ(whole->size, place.size);
    EXPECT_EQ(whole->x, cut->x);
    EXPECT_EQ(whole->y, cut->y);
  }
}

// A planter's name in a text that wraps: every line keeps to the room, the name cut to a line of its own.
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
      const UiRun run = draw_pass(game, window_root);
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
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
          return l.starts_with("WWW") && l.ends_with(ellipsis);
        })) << fmt::format("{}", fmt::join(lines, " | "));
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
  const UiRun run = draw_pass(game, window_root);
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
