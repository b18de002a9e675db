#include "game/ui/build_ui.h"

#include <utility>

namespace wendle {

// Placeholder until the interface lands: no panels, no actions.
std::vector<Action> build_ui(const GameState&, UiContext& ctx) { return std::exchange(ctx.actions, {}); }

std::vector<std::uint64_t> tab_news_items(const GameState&, PanelTab) { return {}; }

}  // namespace wendle
