// Runs the interface's two passes over a game state the way the shell does, records what they laid
// out, and taps controls by their labels, so tests need not repeat the layout's numbers.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/draw_list.h"
#include "sim/village/state.h"
#include "ui/build_ui.h"
#include "ui/ui_context.h"
#include "ui/ui_text.h"

namespace wendle::test {

inline constexpr UiRect design_root{0.0f, 0.0f, 2000.0f, 900.0f};

// A new village without its opening toasts, which would otherwise cover what a test looks for.
inline GameState quiet_village(std::uint64_t seed) {
  GameState game = new_world(seed);
  game.ui.toasts.clear();
  return game;
}

struct UiInput {
  std::optional<UiPoint> pointer;
  bool clicked = false;
  bool held = false;
  UiPoint drag;
  float wheel = 0.0f;
};

struct UiRun {
  std::vector<Action> actions;
  UiLog log;
  bool over_interface = false;
  std::size_t shapes = 0;
};

inline UiContext make_context(const GameState& game, const UiRect& root, const UiInput& input, DrawList* list,
                              UiLog* log) {
  UiContext ctx;
  ctx.list = list;
  ctx.root = root;
  ctx.time = static_cast<float>(game.clock);
  ctx.log = log;
  if (list == nullptr) {
    ctx.pointer = input.pointer;
    ctx.clicked = input.clicked;
    ctx.held = input.held;
    ctx.drag = input.drag;
    ctx.wheel = input.wheel;
  }
  return ctx;
}

// The step's pass: a pointer and this step's taps, no draw list.
inline UiRun input_pass(const GameState& game, const UiInput& input = {}, const UiRect& root = design_root) {
  UiRun run;
  UiContext ctx = make_context(game, root, input, nullptr, &run.log);
  run.actions = build_ui(game, ctx);
  run.over_interface = ctx.pointer_over_interface;
  EXPECT_TRUE(ctx.actions.empty());
  return run;
}

// The frame's pass: a draw list in interface space and no pointer, unless a test shows a hover.
inline UiRun draw_pass(const GameState& game, DrawList& list, const UiRect& root = design_root,
                       std::optional<UiPoint> hover = std::nullopt) {
  UiRun run;
  list.space = 1;
  UiContext ctx = make_context(game, root, {}, &list, &run.log);
  ctx.pointer = hover;
  run.actions = build_ui(game, ctx);
  run.shapes = list.instances.size();
  return run;
}

inline UiRun draw_pass(const GameState& game, const UiRect& root = design_root) {
  DrawList list;
  return draw_pass(game, list, root);
}

// Copies, so that a record outlives the pass it came from.
inline std::optional<UiButtonRecord> find_button(const UiLog& log, std::string_view label) {
  for (const UiButtonRecord& b : log.buttons) {
    if (b.label == label) return b;
  }
  return std::nullopt;
}

inline std::optional<UiTextRecord> find_text(const UiLog& log, std::string_view text) {
  for (const UiTextRecord& t : log.texts) {
    if (t.text == text) return t;
  }
  return std::nullopt;
}

inline bool has_text(const UiLog& log, std::string_view text) { return find_text(log, text).has_value(); }

// Where a logged text begins and ends on x, by its alignment.
struct TextSpan {
  float left = 0, right = 0;
};
inline TextSpan text_span(const UiTextRecord& t) {
  const float w = text_width_at(t.text, t.size);
  const float left = t.alignment == 0 ? t.x : t.alignment == 1 ? t.x - w / 2.0f : t.x - w;
  return {left, left + w};
}

inline UiPoint centre(const UiRect& r) { return {r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

// A tap (press and release in place) at a point.
inline UiRun tap_at(const GameState& game, UiPoint p, const UiRect& root = design_root) {
  return input_pass(game, {p, true, false, {}, 0.0f}, root);
}

// Finds the control by its label in the draw pass and taps its centre in the input pass; no control
// with that label is a failure and no actions.
inline std::vector<Action> tap(const GameState& game, std::string_view label, const UiRect& root = design_root) {
  const UiRun drawn = draw_pass(game, root);
  const auto b = find_button(drawn.log, label);
  if (!b) {
    ADD_FAILURE() << "no control labelled \"" << label << "\"";
    return {};
  }
  return tap_at(game, centre(b->rect), root).actions;
}

// The actions of a pass without the scroll maxima every input pass reports.
inline std::vector<Action> without_scroll_max(std::vector<Action> actions) {
  std::erase_if(actions, [](const Action& a) { return a.tag == ActionTag::SetScrollMax; });
  return actions;
}

}  // namespace wendle::test
