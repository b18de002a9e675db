// The tab panels, the building and tree panels and the book and confirmation dialogs that the root lays
// out at their places. Each takes the side-panel rectangle (panels) or the screen (dialogs).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/village/state.h"
#include "ui/ui_context.h"

namespace wendle {

void build_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void essence_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void durivovs_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void breed_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void upgrades_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);

void building_panel(const GameState& game, UiContext& ctx, const UiRect& side, const Building& building);
// Only for a planted tree (one with a planter).
void tree_panel(const GameState& game, UiContext& ctx, const UiRect& side, const WorldNode& tree);

void tree_book_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void send_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void far_meadow_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void sell_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void dig_up_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);

// The sections of three building kinds; each starts at the pen and returns the pen after it.
float trail_post_section(const GameState& game, UiContext& ctx, float x, float w, float y);
float pond_section(const GameState& game, UiContext& ctx, const Building& pond, float x, float w, float y);
float nursery_section(const GameState& game, UiContext& ctx, const Building& nursery, float x, float w, float y);

// A species' planted trees: who planted the first one (names that are empty don't count) and when.
struct TreeSpeciesSummary {
  std::optional<std::string> first_planter;
  std::uint32_t first_day = 0;
  std::uint32_t planted = 0;
  std::uint32_t grown = 0;
};
TreeSpeciesSummary tree_species_summary(const std::vector<WorldNode>& nodes, std::uint8_t species);
// The species with at least one grown planted tree.
std::uint32_t grown_species_count(const std::vector<WorldNode>& nodes);
// What a species brings the village; empty past the table.
std::string_view tree_species_note(std::uint8_t species);

// The shortest form of an upgrade's effect at a level.
std::string upgrade_effect_text(std::uint8_t kind, std::uint64_t level, float base_carry);

// The flat picture of a building kind centred at (x, y) in about 90 x 90; the Hearth has none.
void draw_building_icon(DrawList& list, BuildingKind kind, float x, float y);

// The next-unlock line's text of the Build tab (essence false) or the Essence tab, none when nothing
// is still to come.
std::optional<std::string> next_unlock_text(std::uint32_t day, bool essence);

// The card at [top, top + h) lies outside the scroll region's clip: it is neither drawn nor hit.
bool outside_clip(const UiContext& ctx, float top, float h);

}  // namespace wendle
