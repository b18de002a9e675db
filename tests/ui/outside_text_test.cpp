// Names and texts that come from saves reach the interface as they are: invalid UTF-8, empty names and
// one endless word must lay out and draw without a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "base/utf8.h"

#include "gfx/font_atlas.h"
#include "sim/save/save.h"
#include "sim/save/save_fields.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"

namespace wendle {
namespace {

TEST(UiOutsideText, BadBytesAreMeasuredAsQuestionMarks) {
  init_font_once();
  EXPECT_FLOAT_EQ(text_width_at("a\xff" "b", 24), text_width_at("a?b", 24));
  EXPECT_FLOAT_EQ(text_width_at("\xe2\x80", 24), text_width_at("?", 24));
}

TEST(UiOutsideText, BothPassesSurviveOddNames) {
  const std::string names[] = {"bad\xff\xfename", "", std::string(200, 'w'), "\xe2\x80", "caf\xc3\xa9\xf0\x9f"};
  for (const std::string& name : names) {
    GameState written = new_world(121);
    Durivov& first = written.village.monsters.at(0);
    // An empty name does not come back from a save text, the reader refuses invalid UTF-8 and keeps
    // only a name's first characters; those names are given after the load, as if the state had been
    // built in memory.
    const bool through_save = !name.empty() && utf8_valid(name) && name.size() <= saved_name_length;
    first.name = through_save ? name : "x";
    FarMeadowResident r;
    r.durivov = first;
    r.durivov.id = 5000;
    written.meadow_residents.push_back(r);
    written.village.monsters.at(1).parents = std::pair{first.id, 5000u};
    // The names arrive the way a save brings them.
    auto parsed = parse_save(save_text_at(written, 1.0));
    ASSERT_TRUE(std::holds_alternative<ParsedSave>(parsed)) << std::get<std::string>(parsed);
    GameState game = std::move(std::get<ParsedSave>(parsed).state);
    if (!through_save) {
      game.village.monsters.at(0).name = name;
      game.meadow_residents.at(0).durivov.name = name;
    }
    const Durivov& m = game.village.monsters.at(0);
    ASSERT_EQ(m.name, name);
    game.ui.selected_durivov = m.id;
    game.ui.report = name + "\n" + name;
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
    // Both parents are named, the one in the Far Meadow too; the endless word is cut to the card.
    const UiLog log = test::draw_pass(game).log;
    const auto parents = std::find_if(log.texts.begin(), log.texts.end(),
                                      [](const UiTextRecord& t) { return t.text.starts_with("Parents: "); });
    ASSERT_NE(parents, log.texts.end());
    if (name.size() < 100) {
      EXPECT_EQ(parents->text, "Parents: " + name + " & " + name);
      continue;
    }
    const std::string_view both = std::string_view(parents->text).substr(9);
    const std::size_t amp = both.find(" & ");
    ASSERT_NE(amp, std::string_view::npos) << parents->text;
    for (std::string_view shown : {both.substr(0, amp), both.substr(amp + 3)}) {
      EXPECT_TRUE(shown.ends_with("\u2026") && name.starts_with(shown.substr(0, shown.size() - 3))) << parents->text;
    }
  }
}

}  // namespace
}  // namespace wendle
