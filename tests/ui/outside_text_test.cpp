// Names and texts that come from saves reach the interface as they are: invalid UTF-8, empty names and
// one endless word must lay out and draw without a fault.
#include <gtest/gtest.h>

#include "game/save.h"
#include "game/ui/ui_text.h"
#include "gfx/font_atlas.h"
#include "ui/ui_harness.h"

namespace wendle {
namespace {

TEST(UiOutsideText, BadBytesAreMeasuredAsQuestionMarks) {
  init_font_once();
  EXPECT_FLOAT_EQ(text_width_at("a\xff" "b", 24), text_width_at("a?b", 24));
  EXPECT_FLOAT_EQ(text_width_at("\xe2\x80", 24), text_width_at("?", 24));
}

TEST(UiOutsideText, BothPassesSurviveOddNames) {
  const std::string names[] = {"bad \xff\xfe name", "", std::string(200, 'w'), "\xe2\x80", "caf\xc3\xa9 \xf0\x9f"};
  for (const std::string& name : names) {
    GameState game = new_world(121);
    Durivov& m = game.village.monsters.at(0);
    m.name = name;
    game.ui.selected_durivov = m.id;
    game.ui.report = name + "\n" + name;
    FarMeadowResident r;
    r.durivov = m;
    r.durivov.id = 5000;
    game.meadow_residents.push_back(r);
    game.village.monsters.at(1).parents = std::pair{m.id, 5000u};
    game.ui.toasts = {{name, 1.0f}};
    DrawList list;
    const auto drawn = test::draw_pass(game, list);
    EXPECT_GT(drawn.shapes, 0u);
    game.ui.report.reset();
    game.ui.saves_list = std::vector<SlotSummary>{{name, 1, 3, 4, true}, {name, 2, 3, 4, false}};
    const auto saves = test::draw_pass(game);
    EXPECT_GT(saves.shapes, 0u);
    test::input_pass(game, {UiPoint{1000, 400}, true, false, {}, 0});
    game.ui.saves_list.reset();
    game.ui.selected_durivov = game.village.monsters.at(1).id;
    EXPECT_TRUE(test::has_text(test::draw_pass(game).log, "Parents: " + name + " & " + name));
  }
}

}  // namespace
}  // namespace wendle
