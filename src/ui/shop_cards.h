// The cards the Build and Essence tabs share: a building card, the one line of a card's description and the
// glow of a newly unlocked item.
#pragma once

#include <cstdint>
#include <string_view>

#include "sim/events/treats.h"
#include "sim/village/building_kind.h"
#include "sim/village/state.h"
#include "ui/ui_context.h"

namespace wendle {

inline constexpr Rgba hovered_shop_card{0.3125f, 0.375f, 0.275f, 1.0f};

// The unlock day of the play time so far.
std::uint32_t shop_unlock_day(const GameState& game);

// The glow of a card whose item was just unlocked, and its one scroll into view per pass; `scrolled`
// says whether an earlier card of the pass already asked.
void highlight_unlocked_item(const GameState& game, UiContext& ctx, const UiRect& card, float top,
                             std::uint8_t category, std::uint8_t value, bool& scrolled);

// What a treat's card tells of it.
std::string_view treat_description(TreatKind k);

// A card's description on its one line under the name, with an ellipsis when more would follow.
void shop_card_description(UiContext& ctx, std::string_view text, float x, float y, float w);

// One building card at the pen, which it moves on by 130.
void build_card(const GameState& game, UiContext& ctx, float x, float w, float top, float& pen, bool& scrolled,
                BuildingKind kind);

// The next-unlock line at the pen, which it moves on by 48 when there is one.
void draw_next_unlock(const GameState& game, UiContext& ctx, float x, float& pen, bool essence);

}  // namespace wendle
