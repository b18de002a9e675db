// Every dialog at every interface size Settings offers, in the game's first window and in the smallest
// one a window can be: what it draws keeps inside its box and clear of its buttons.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "gfx/shape_geometry.h"
#include "ui/dialog_cases.h"
#include "ui/ui_harness.h"

namespace wendle {
namespace {

using namespace test;

struct Window {
  float w, h;
};
// The window the game opens, and one pixel: the fit scale's floor leaves that the narrowest canvas.
constexpr Window windows[] = {{1400, 630}, {1, 1}};
constexpr float interface_sizes[] = {1.0f, 1.25f, 1.5f};

UiRect intersection(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

UiRect clipped(const UiRect& r, const std::optional<UiRect>& clip) { return clip ? intersection(r, *clip) : r; }

bool empty(const UiRect& r) { return !(r.w > 0.0f && r.h > 0.0f); }

bool inside(const UiRect& r, const UiRect& box) {
  constexpr float e = 0.01f;
  return r.x >= box.x - e && r.y >= box.y - e && r.x + r.w <= box.x + box.w + e && r.y + r.h <= box.y + box.h + e;
}

std::string describe(const UiRect& r) { return fmt::format("({:.1f}, {:.1f}, {:.1f} x {:.1f})", r.x, r.y, r.w, r.h); }

// A line of text from the left of its first letter to the right of its last, its size high about its middle.
UiRect text_rect(const UiTextRecord& t) {
  const TextSpan span = text_span(t);
  return {span.left, t.y - 0.5f * t.size, span.right - span.left, t.size};
}

std::optional<UiRect> clip_at(const DrawList& list, std::size_t instance) {
  std::optional<UiRect> clip;
  for (const ClipRegion& c : list.clip_regions) {
    if (c.first_instance > instance) break;
    clip = c.rect ? std::optional{UiRect{c.rect->x, c.rect->y, c.rect->w, c.rect->h}} : std::nullopt;
  }
  return clip;
}

// What a button paints reaches its outline, 2 units round it, and its shadow, 5 below.
bool within_button(const UiRect& r, const UiRect& b) { return inside(r, {b.x - 2.5f, b.y - 2.5f, b.w + 5.0f, b.h + 10.0f}); }

struct Laid {
  UiRun run;
  DrawList list;
};

Laid lay_out(const DialogCase& c, Window win, float size) {
  GameState game = quiet_village(26);
  game.settings.interface_size = size;
  c.open(game);
  Laid laid;
  laid.run = draw_pass(game, laid.list, ui_canvas(win.w, win.h, size).root);
  return laid;
}

TEST(UiDialogFit, EveryDialogKeepsInsideItsBoxAndClearOfItsButtons) {
  for (const DialogCase& c : dialog_cases()) {
    for (const Window win : windows) {
      for (const float size : interface_sizes) {
        const Laid laid = lay_out(c, win, size);
        const UiLog& log = laid.run.log;
        const std::string where = fmt::format("{} in {}x{} at {}%", c.name, win.w, win.h, size * 100.0f);
        ASSERT_EQ(log.dialogs.size(), 1u) << where;
        const UiDialogRecord& dialog = log.dialogs.front();
        const UiRect& box = dialog.box;
        std::vector<UiRect> buttons;
        for (std::size_t i = dialog.first_button; i < log.buttons.size(); ++i) {
          const UiRect r = clipped(log.buttons[i].rect, log.buttons[i].clip);
          if (empty(r)) continue;
          EXPECT_TRUE(inside(r, box)) << where << ": the button " << log.buttons[i].label << " at " << describe(r);
          buttons.push_back(r);
        }
        ASSERT_FALSE(buttons.empty()) << where;
        std::size_t shown = 0;
        for (std::size_t i = dialog.first_text; i < log.texts.size(); ++i) {
          const UiTextRecord& t = log.texts[i];
          const UiRect r = clipped(text_rect(t), t.clip);
          if (empty(r)) continue;
          ++shown;
          EXPECT_TRUE(inside(r, box)) << where << ": \"" << t.text << "\" at " << describe(r) << " leaves the box "
                                      << describe(box);
          for (const UiRect& b : buttons) {
            EXPECT_TRUE(empty(intersection(r, b))) << where << ": \"" << t.text << "\" under a button at " << describe(b);
          }
        }
        EXPECT_GT(shown, 0u) << where;
        // Pictures and cards: every shape but the letters, which the texts above stand for, and but the
        // buttons' own.
        for (std::size_t i = dialog.first_shape; i < laid.list.instances.size(); ++i) {
          const ShapeInstance& s = laid.list.instances[i];
          if (static_cast<ShapeKind>(static_cast<std::uint32_t>(s.info[0])) == ShapeKind::glyph) continue;
          const WorldRect w = shape_bounds(s, 0.0f);
          const UiRect r = clipped({w.x, w.y, w.w, w.h}, clip_at(laid.list, i));
          if (empty(r)) continue;
          if (std::any_of(buttons.begin(), buttons.end(), [&](const UiRect& b) { return within_button(r, b); })) continue;
          EXPECT_TRUE(inside(r, box)) << where << ": shape " << i << " at " << describe(r) << " leaves the box "
                                      << describe(box);
          for (const UiRect& b : buttons) {
            // A row or card that holds a button whole is where the button sits.
            EXPECT_TRUE(empty(intersection(r, b)) || inside(b, r))
                << where << ": shape " << i << " at " << describe(r) << " under a button at " << describe(b);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace wendle
