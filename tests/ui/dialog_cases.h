// Every dialog the interface can open, each over a village that fills it: every fish caught, every tree
// species planted and grown, residents in the Far Meadow, several saves. Shared by the layout and picture
// tests of the dialogs.
#pragma once

#include <string>
#include <vector>

#include "sim/step/offline.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/grove.h"
#include "sim/village_fixture.h"
#include "ui/ui_harness.h"

namespace wendle::test {

// A named way of opening one dialog: the tests hand a fresh game to the function, which sets the
// ui field that opens the dialog after adding the data it shows. The name goes into failure
// messages. A plain function pointer is enough because the lambdas capture nothing.
struct DialogCase {
  const char* name;
  void (*open)(GameState&);
};

// The second id range starts 0x100 above the first, and s is a byte, so the two trees of a species
// never share an id with each other or with another species.
inline void open_tree_book(GameState& g) {
  for (std::uint8_t s = 0; s < tree_species_count; ++s) {
    g.map.nodes.push_back(planted_tree(0x10000001u + s, s, "Bartholomew", 3, 1.0f));
    g.map.nodes.push_back(planted_tree(0x10000101u + s, s, "Ada", 3, 0.4f));
  }
  g.ui.tree_book_open = 1;
}

inline void open_fish_book(GameState& g) {
  // Entry 0 gets 7 and entry 5 gets 5007, so no entry is zero and the counts differ in width.
  for (std::size_t i = 0; i < g.fish_book.size(); ++i) g.fish_book[i] = static_cast<std::uint32_t>(1000 * i + 7);
  g.ui.fish_book_open = 1;
}

// Needs at least one monster in the village, as each resident is a copy of the first one. The
// fresh ids 900 to 902 tell the copies apart.
inline void add_residents(GameState& g) {
  for (std::uint32_t i = 0; i < 3; ++i) {
    FarMeadowResident r{g.village.monsters.front(), 300.0 * i};
    r.durivov.id = 900 + i;
    r.durivov.age = 1000.0f;
    g.meadow_residents.push_back(r);
  }
}

// Built on the first call and shared afterwards. The cases add to the game they are given, so each
// needs a game of its own.
inline const std::vector<DialogCase>& dialog_cases() {
  static const std::vector<DialogCase> cases{
      {"report", [](GameState& g) { g.ui.report = offline_progress(g, 8.0 * 3600.0); }},
      {"settings", [](GameState& g) { g.ui.settings_open = 1; }},
      {"help", [](GameState& g) { g.ui.help_open = 1; }},
      {"fish book", open_fish_book},
      {"tree book", open_tree_book},
      {"send", [](GameState& g) { g.ui.send_target = g.village.monsters.front().id; }},
      {"far meadow, empty", [](GameState& g) { g.ui.meadow_list_open = 1; }},
      {"far meadow, full wendle",
       [](GameState& g) {
         add_residents(g);
         std::erase_if(g.village.buildings, [](const Building& b) { return b.kind == BuildingKind::Den; });
         // The filler monsters are all copies of this one, id included. The loop ends once
         // housing_check returns something that tests true.
         const Durivov d = g.village.monsters.front();
         while (!housing_check(g)) g.village.monsters.push_back(d);
         g.ui.meadow_list_open = 1;
       }},
      {"season", [](GameState& g) { g.ui.season_dialog_open = 1; }},
      {"sell",
       [](GameState& g) {
         g.village.buildings.push_back(test::building(BuildingKind::Den, 40));
         // Must match the id given to the Den just above.
         g.ui.sell_target = 40;
       }},
      {"dig-up",
       [](GameState& g) {
         g.map.nodes.push_back(planted_tree(0x10000001, 0, "Ada", 3, 0.5f));
         g.ui.dig_up_target = 0x10000001;
       }},
      {"saves",
       [](GameState& g) {
         g.ui.saves_list = std::vector<SlotSummary>{
             {"Meadowbrook", 1, 14, 9, true}, {"Second wendle", 2, 3, 4, false}, {"Third", 3, 120, 31, false},
             {"Fourth", 4, 1, 2, false}};
       }},
  };
  return cases;
}

}  // namespace wendle::test
