// The shared widgets: hit rules, buttons, scroll regions, text wrapping and fitting, toasts, stars, costs,
// portraits and the name tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "gfx/font_atlas.h"
#include "base/utf8.h"
#include "sim/monster/creature.h"
#include "ui/queries.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {
namespace {

// Leaves ctx.list unset, which makes this an input-pass context: the widgets can report clicks and
// actions but have nowhere to draw. By default a click is pending, so a test that expects no click
// has to get that result from position, clip or style.
UiContext pointer_ctx(UiPoint p, bool clicked = true) {
  UiContext ctx;
  ctx.pointer = p;
  ctx.clicked = clicked;
  return ctx;
}

TEST(UiCanvas, RootAndPointerFollowTheWindowAndTheInterfaceSize) {
  struct Case {
    float w, h, size;
    UiRect root;
  };
  // The scale is the tighter of w / 2000 and h / 900, times the size, and the root keeps the 2000
  // by 900 design area centred. At 4000x900 the height limits the scale to 1, so 2000 spare units
  // split into 1000 on either side and x starts at -1000.
  const Case cases[] = {
      {2000, 900, 1.0f, {0, 0, 2000, 900}},
      {4000, 900, 1.0f, {-1000, 0, 4000, 900}},
      {2000, 900, 0.3f, {-1000, -450, 4000, 1800}},  // below 0.5 counts as 0.5
      {2000, 1800, 1.0f, {0, -450, 2000, 1800}},
  };
  for (const Case& c : cases) {
    const UiCanvas canvas = ui_canvas(c.w, c.h, c.size);
    EXPECT_EQ(canvas.root, c.root) << c.w << "x" << c.h << " at " << c.size;
    // The window's corner is the root's corner.
    EXPECT_EQ(window_to_canvas(canvas, c.w, c.h, {0, 0}), (UiPoint{c.root.x, c.root.y}));
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(ui_canvas(nan, 900, 1.0f).scale, 1.0f);  // a NaN ratio counts as H / 900
}

TEST(UiHit, LeftAndTopEdgesAreInsideRightAndBottomAreNot) {
  const UiRect r{10, 20, 30, 40};
  EXPECT_TRUE(contains(r, {10, 20}));
  EXPECT_TRUE(contains(r, {39.99f, 59.99f}));
  EXPECT_FALSE(contains(r, {40, 30}));
  EXPECT_FALSE(contains(r, {20, 60}));
  EXPECT_FALSE(contains(r, {9.99f, 30}));
}

TEST(UiHit, AClippedWidgetIsNotHoveredYetMarksThePointer) {
  // The pointer lies inside the widget's rectangle but above the clip, which starts at y 100. The
  // click must be refused, yet the pointer still counts as over the interface.
  UiContext ctx = pointer_ctx({50, 50});
  ctx.clip = UiRect{0, 100, 100, 100};
  EXPECT_FALSE(is_clicked(ctx, {0, 0, 100, 100}));
  EXPECT_TRUE(ctx.pointer_over_interface);
}

TEST(UiButton, ClicksOnlyOnAReleaseOverAnEnabledButtonInTheInputPass) {
  const UiRect r{100, 100, 200, 64};
  struct Case {
    ButtonStyle style;
    bool clicked;
    UiPoint at;
    bool expect;
  };
  // The button covers x 100 to 300 and y 100 to 164. The point (299, 163) is therefore just
  // inside, while x 300 and y 164 fall on the excluded edges.
  const Case cases[] = {
      {ButtonStyle::Normal, true, {150, 120}, true},    {ButtonStyle::Accent, true, {100, 100}, true},
      {ButtonStyle::Selected, true, {299, 163}, true},  {ButtonStyle::Disabled, true, {150, 120}, false},
      {ButtonStyle::Normal, false, {150, 120}, false},  {ButtonStyle::Normal, true, {300, 120}, false},
      {ButtonStyle::Normal, true, {150, 164}, false},
  };
  for (const Case& c : cases) {
    UiContext ctx = pointer_ctx(c.at, c.clicked);
    EXPECT_EQ(button(ctx, r, no_icon, "x", c.style), c.expect) << static_cast<int>(c.style);
    // The pointer mark depends on position alone: a disabled button, or one hovered without a
    // click, still sets it.
    EXPECT_EQ(ctx.pointer_over_interface, contains(r, c.at));
  }
  // The draw pass never clicks, whatever the context says.
  DrawList list;
  UiContext draw;
  draw.list = &list;
  draw.clicked = true;
  EXPECT_FALSE(button(draw, r, 7, "Go", ButtonStyle::Accent));
  EXPECT_GT(list.instances.size(), 4u);
}

TEST(UiButton, PressedLookMovesTheBodyButNotTheShadow) {
  const UiRect r{0, 0, 100, 50};
  DrawList up, down;
  UiContext a;
  a.list = &up;
  button(a, r, no_icon, "", ButtonStyle::Normal);
  UiContext b;
  b.list = &down;
  // Only the second context has a pointer over the button with the press held, so any difference
  // between the two lists comes from the pressed look.
  b.pointer = UiPoint{50, 25};
  b.held = true;
  button(b, r, no_icon, "", ButtonStyle::Normal);
  // The checks below compare shapes by index, which only makes sense if both looks emit the same
  // number of shapes. The assertion stops the test before a mismatch could read the wrong shape or
  // run past the end.
  ASSERT_EQ(up.instances.size(), down.instances.size());
  EXPECT_EQ(up.instances[0].p0[1], down.instances[0].p0[1]);  // the shadow stays
  EXPECT_FLOAT_EQ(down.instances[2].p0[1] - up.instances[2].p0[1], 3.0f);  // the body sinks 3
}

TEST(UiTitledPanel, CloseButtonEmptiesTheSidePanelInOrder) {
  // This works out to (950, 44), a point within the close button near the panel's top right
  // corner.
  UiContext ctx = pointer_ctx({1000 - 84 + 34, 12 + 32});
  const UiRect content = titled_panel(ctx, {0, 0, 1000, 800}, "Title");
  // The content is inset 22 at the left and right (1000 - 44 = 956), 88 at the top and 12 at the
  // bottom (88 + 700 = 788 of 800).
  EXPECT_EQ(content, (UiRect{22, 88, 956, 700}));
  // Vector equality compares element by element, so this pins the order of the four actions as
  // well as their presence.
  const std::vector<Action> expected{byte_action(ActionTag::ToggleTab, 5),
                                     optional_id_action(ActionTag::SelectDurivov, std::nullopt),
                                     optional_id_action(ActionTag::SelectBuilding, std::nullopt),
                                     plain_action(ActionTag::CloseVisitor)};
  EXPECT_EQ(ctx.actions, expected);
}

TEST(UiScroll, MaximumAndThumbFollowTheContent) {
  const UiRect view{0, 0, 300, 200};
  struct Case {
    float content;
    float max;
    bool thumb;
  };
  // The maximum is the content height less the view height, never below zero: 1000 - 200 = 800.
  // Content of exactly 200 fills the view, so it neither scrolls nor gets a thumb.
  for (const Case& c : {Case{150, 0, false}, Case{200, 0, false}, Case{1000, 800, true}}) {
    UiContext ctx;
    scroll_begin(ctx, 1, view, 0);
    scroll_end(ctx, 1, view, c.content, 0);
    // With no pointer, scroll_begin adds no action, so the single one is the maximum that
    // scroll_end reports.
    ASSERT_EQ(ctx.actions.size(), 1u);
    EXPECT_EQ(ctx.actions[0], byte_number_action(ActionTag::SetScrollMax, 1, c.max));
    EXPECT_EQ(scroll_thumb(view, c.content, 0).has_value(), c.thumb);
    // scroll_begin set a clip for the region's widgets. It must be gone after scroll_end, or
    // widgets laid out later would be cut to this view.
    EXPECT_FALSE(ctx.clip.has_value());
  }
  // A scroll of 800 is the maximum for this content, so the thumb's bottom meets the view's: 200 -
  // 50 = 150. Its x of 306 puts it 6 units to the right of the view.
  const auto thumb = scroll_thumb(view, 1000, 800);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(*thumb, (UiRect{306, 150, 8, 50}));  // 200² / 1000 = 40, raised to 50, at the end
}

TEST(UiScroll, HeldDragAndWheelScrollOnlyOverTheView) {
  const UiRect view{0, 0, 300, 200};
  UiContext ctx;
  ctx.pointer = UiPoint{10, 10};
  ctx.held = true;
  ctx.drag = {0, 15};
  ctx.wheel = 1;
  // The return value is the offset to add to the content's y, the negated scroll. It uses the 40
  // passed in, because the drag and the wheel only queue actions and do not change the scroll
  // within this pass.
  EXPECT_FLOAT_EQ(scroll_begin(ctx, 0, view, 40), -40.0f);
  // Dragging down by 15 moves the content with the pointer and so lowers the scroll by 15. One
  // wheel step of +1 lowers it by 70, and the two stay separate actions, drag first.
  const std::vector<Action> expected{byte_number_action(ActionTag::ScrollBy, 0, -15.0f),
                                     byte_number_action(ActionTag::ScrollBy, 0, -70.0f)};
  EXPECT_EQ(ctx.actions, expected);
  UiContext outside;
  // x 310 is past the view's right edge at 300, so neither the held drag nor the wheel may scroll
  // this region.
  outside.pointer = UiPoint{310, 10};
  outside.held = true;
  outside.drag = {0, 15};
  outside.wheel = 1;
  scroll_begin(outside, 0, view, 0);
  EXPECT_TRUE(outside.actions.empty());
}

TEST(UiScroll, AButtonScrolledOutOfItsRegionCannotBeClicked) {
  UiContext ctx = pointer_ctx({50, 250});
  // There is deliberately no scroll_end before the button, so the region's clip still applies. The
  // button spans y 220 to 284 and contains the pointer at 250, but the region ends at 200.
  scroll_begin(ctx, 0, {0, 0, 300, 200}, 0);
  EXPECT_FALSE(button(ctx, {0, 220, 300, 64}, no_icon, "Below", ButtonStyle::Normal));
  EXPECT_TRUE(ctx.pointer_over_interface);
}

TEST(UiWrap, SplitsAtWhiteSpaceAndKeepsLongWordsWhole) {
  init_font_once();
  // Measured rather than written as a number, so the wrapping limit matches the font exactly. At
  // this width one word just fits and a second cannot join it.
  const float w_word = text_width_at("abcdef", 24);
  EXPECT_TRUE(wrap_text("", 24, 100).empty());
  EXPECT_TRUE(wrap_text(" \t\n\u00a0\u3000 ", 24, 100).empty());
  EXPECT_EQ(wrap_text("abcdef", 24, 1), (std::vector<std::string>{"abcdef"}));
  EXPECT_EQ(wrap_text("abcdef abcdef", 24, w_word), (std::vector<std::string>{"abcdef", "abcdef"}));
  const float both = text_width_at("abcdef abcdef", 24);
  // The doubled space collapses to one when the words are joined, so the line is exactly as wide
  // as the text measured above, and an exact fit stays on one line.
  EXPECT_EQ(wrap_text("abcdef  abcdef", 24, both), (std::vector<std::string>{"abcdef abcdef"}));  // not wider: one line
  // The em space, line separator, no-break space and ideographic space all separate words. U+2028
  // forces no line break, and the no-break space does not hold its neighbours together.
  EXPECT_EQ(wrap_text("\u2003ab\u2028\u00a0cd\u3000", 24, 1000), (std::vector<std::string>{"ab cd"}));
  // A bad byte stays inside its word and no split lands inside a multi-byte sequence.
  EXPECT_EQ(wrap_text("a\xff" "b \xe2\x80", 24, 1000), (std::vector<std::string>{"a\xff" "b \xe2\x80"}));
  // The two-byte letters stay whole inside their word, while the three-byte em space is removed as
  // a single separator together with the plain space before it.
  EXPECT_EQ(wrap_text("\xc3\xa9t\xc3\xa9 \xe2\x80\x83x", 24, 1000), (std::vector<std::string>{"\xc3\xa9t\xc3\xa9 x"}));
}

TEST(UiWrap, OneLineEndsInWholeWordsAndAnEllipsisWhenMoreFollows) {
  init_font_once();
  struct Case {
    const char* text;
    float width;
    const char* line;
  };
  // Two limits around the same words: the first has room for "abc def" alone, the second also for
  // the ellipsis. As more text follows, the first limit has to give up "def" to make room for the
  // ellipsis.
  const float first_two = text_width_at("abc def", 20);
  const float first_two_cut = text_width_at("abc def\u2026", 20);
  const Case cases[] = {
      {"Two swings. Higher, higher!", 500, "Two swings. Higher, higher!"},
      {"  Two \u3000 swings.  ", 500, "Two swings."},
      {"", 500, ""},
      {"abc def ghi", first_two_cut, "abc def\u2026"},
      {"abc def ghi", first_two, "abc\u2026"},  // the whole first line fits, but not with the ellipsis
      {"Wibblewobble more", 60, "Wib\u2026"},  // not one word fits with it: cut by characters
      {"Wibblewobble", 60, "Wib\u2026"},       // one word wider than its line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(one_line_with_ellipsis(c.text, 20, c.width), c.line) << c.text << " in " << c.width;
  }
}

TEST(UiFitText, ShrinksDownToTheFloorThenCutsWithAnEllipsis) {
  // Whole keeps both text and size, Smaller keeps the text at a reduced size, Cut sits at the
  // floor size with an ellipsis, and Nothing is an empty text because there is no usable room.
  enum class Fit { Whole, Smaller, Cut, Nothing };
  struct Case {
    const char* text;
    float size, width;
    Fit fit;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // An empty text has no width, so it counts as Whole even in a room of 0. A room of 1, NaN or
  // below zero leaves other texts with nothing.
  const Case cases[] = {
      {"Effects", 28, 500, Fit::Whole},
      {"", 18, 0, Fit::Whole},
      {"07:20 \u00b7 Spring", 18, 98, Fit::Smaller},
      {"07:20 \u00b7 Summer", 18, 98, Fit::Smaller},
      {"Low: flat shading; no grass, flowers or fireflies", 18, 384, Fit::Smaller},
      {"Low: flat shading; no grass, flowers or fireflies", 18, 200, Fit::Cut},
      {"07:20 \u00b7 Summer", 18, 40, Fit::Cut},  // the cut never splits the two-byte dot
      {"Wibgle", 18, 1, Fit::Nothing},
      {"Wibgle", 18, nan, Fit::Nothing},
      {"Wibgle", 18, -5, Fit::Nothing},
  };
  for (const Case& c : cases) {
    const FittedText f = fit_text(c.text, c.size, c.width);
    const std::string what = std::string(c.text) + " in " + std::to_string(c.width);
    // NaN needs its own branch: std::max(NaN, 0.0f) returns NaN, and the comparison below would
    // then fail whatever the fitted width is.
    const float room = std::isnan(c.width) ? 0.0f : std::max(c.width, 0.0f);
    EXPECT_LE(text_width_at(f.text, f.size), room) << what;
    EXPECT_TRUE(utf8_valid(f.text)) << what;
    switch (c.fit) {
      case Fit::Whole:
        EXPECT_EQ(f.text, c.text) << what;
        EXPECT_EQ(f.size, c.size) << what;
        break;
      case Fit::Smaller:
        EXPECT_EQ(f.text, c.text) << what;
        EXPECT_LT(f.size, c.size) << what;
        EXPECT_GE(f.size, fit_floor * c.size) << what;
        // Width grows in proportion to size, so a text that is shrunk only as far as needed ends
        // up as wide as its room, apart from rounding.
        EXPECT_NEAR(text_width_at(f.text, f.size), c.width, 0.01f) << what << ": fills its room";
        break;
      // The braces are required: without them the jump to the Nothing label would cross the
      // initialisation of these locals, which does not compile.
      case Fit::Cut: {
        EXPECT_FLOAT_EQ(f.size, fit_floor * c.size) << what;
        // Has to hold before the subtraction below, which would wrap around on a text shorter than
        // the ellipsis's three bytes.
        ASSERT_TRUE(f.text.ends_with("\u2026")) << what;
        const std::string head = f.text.substr(0, f.text.size() - std::string("\u2026").size());
        EXPECT_TRUE(std::string_view(c.text).starts_with(head)) << what;
        EXPECT_FALSE(head.ends_with(' ')) << what;
        // One more character would not have fitted.
        const std::size_t next = head.size() + utf8_next(c.text, head.size()).length;
        // next counts in bytes but moves by one whole character, so this is the cut text with one
        // character more. The check suits cuts that fall inside a word, as here ("flo" before
        // "w"); after dropped trailing spaces, the next character would be a space.
        const std::string longer = std::string(c.text).substr(0, next) + "\u2026";
        EXPECT_GT(text_width_at(longer, f.size), c.width) << what;
        break;
      }
      case Fit::Nothing: EXPECT_EQ(f.text, "") << what; break;
    }
  }
}

// The cut pinned text by text: the longest prefix of whole characters that fits with the ellipsis,
// trailing spaces dropped before it; a long name is cut the same as a short one.
TEST(UiFitText, TheCutKeepsTheLongestPrefixOfWholeCharacters) {
  init_font_once();
  struct Case {
    std::string text;
    float size, width;
    std::string cut;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::string long_name(4000, 'w');
  // These cuts depend on the font's glyph widths and on fit_floor, so a change to either can move
  // them. "Wibgle" shows the last steps: at 16 only the ellipsis fits, at 8 not even that. The
  // literals holding \xff are split because a hex escape swallows every hex digit after it, and
  // "b" is one.
  const Case cases[] = {
      {"Low: flat shading; no grass, flowers or fireflies", 18, 200, "Low: flat shading; no grass, flo\u2026"},
      {"Low: flat shading; no grass, flowers or fireflies", 18, 120, "Low: flat shading\u2026"},
      {"ab   cd", 20, 40, "ab\u2026"},
      {"   abc", 20, 12, "\u2026"},
      {"Wibgle", 20, 16, "\u2026"},
      {"Wibgle", 20, 8, ""},
      {"Cr\u00e8me br\u00fbl\u00e9e f\u00fcr J\u00f6rg", 20, 110, "Cr\u00e8me br\u00fbl\u00e9e f\u2026"},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 20, 50, "\u00e9\u00e9\u00e9\u00e9\u00e9\u2026"},
      {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", 20, 30, "\u65e5\u672c\u2026"},
      {"\U0001F409\U0001F409\U0001F409\U0001F409", 20, 20, "\U0001F409\u2026"},
      {"07:20 \u00b7 Summer", 18, 40, "07:2\u2026"},
      {"a\xff" "bcdef", 20, 40, "a\xff" "b\u2026"},
      {long_name, 18, 300, std::string(26, 'w') + "\u2026"},
      {long_name, nan, 300, ""},
  };
  for (const Case& c : cases) {
    const FittedText f = fit_text(c.text, c.size, c.width);
    // Only the first 40 bytes go into the message, so a failure on the 4000-letter name stays
    // readable.
    EXPECT_EQ(f.text, c.cut) << c.text.substr(0, 40) << " in " << c.width;
  }
}

TEST(UiFitText, AButtonLabelStaysInsideItsButton) {
  DrawList list;
  UiContext ctx;
  ctx.list = &list;
  const UiRect r{100, 100, 130, 84};
  button(ctx, r, 3, "A label far too long for this button", ButtonStyle::Normal);
  ASSERT_FALSE(list.instances.empty());
  // The bounds start inverted, so if no glyph is found left stays greater than right and the
  // assertion after the loop fails instead of the edge checks passing on nothing.
  float left = 1e9f, right = -1e9f;
  // The glyph quads are the label's; p0 holds a quad's corner and size.
  for (const ShapeInstance& s : list.instances) {
    if (shape_kind_of(s) != static_cast<std::uint32_t>(ShapeKind::glyph)) continue;
    left = std::min(left, s.p0[0]);
    right = std::max(right, s.p0[0] + s.p0[2]);
  }
  ASSERT_LT(left, right) << "no glyphs";
  EXPECT_GE(left, r.x);
  EXPECT_LE(right, r.x + r.w);
}

TEST(UiToasts, FadeInAndOutAndNewestFirst) {
  // The fade-in takes the first 0.25 and the fade-out runs from 4 to 5, so 0.125 and 4.5 are both
  // halfway at 0.5.
  const std::pair<float, float> alphas[] = {{0, 0}, {0.125f, 0.5f}, {0.25f, 1}, {4, 1}, {4.5f, 0.5f}, {5, 0}};
  for (auto [age, alpha] : alphas) EXPECT_FLOAT_EQ(toast_alpha(age), alpha) << age;
  GameState game = new_world(1);
  // The number is each toast's age, and a negative age means it has not appeared yet. The newest
  // stands last in the list but must be drawn first, at y 145, with the next one 60 lower.
  game.ui.toasts = {{"old", 1.0f}, {"waiting", -0.5f}, {"new", 0.5f}};
  UiContext ctx;
  UiLog log;
  ctx.log = &log;
  draw_toasts(game, ctx, 0, 0, 1340);
  ASSERT_EQ(log.texts.size(), 2u);  // a toast not yet shown takes no slot
  EXPECT_EQ(log.texts[0].text, "new");
  EXPECT_FLOAT_EQ(log.texts[0].y, 145.0f);
  EXPECT_EQ(log.texts[1].text, "old");
  EXPECT_FLOAT_EQ(log.texts[1].y, 205.0f);
  // Placing a building and showing performance figures together push the first toast down from 145
  // to 291.
  game.ui.placing_kind = BuildingKind::Den;
  game.settings.perf_stats = 1;
  // The same log serves both draws. Without clearing it, index 0 would still be the text from the
  // first one.
  log.texts.clear();
  draw_toasts(game, ctx, 0, 0, 1340);
  EXPECT_FLOAT_EQ(log.texts[0].y, 216.0f + 50.0f + 25.0f);
}

TEST(UiStars, CountFromTheTalentScale) {
  // The count is five times the value over the scale, rounded and held between 1 and 5. For
  // example 0.45 / 1.5 = 0.3, times 5 is 1.5; a value of 0 or NaN still gives one star.
  EXPECT_EQ(star_count(80.0f, 80.0f), 5);
  EXPECT_EQ(star_count(0.0f, 1.5f), 1);
  EXPECT_EQ(star_count(0.45f, 1.5f), 2);  // 1.5 rounds to 2
  EXPECT_EQ(star_count(9.0f, 1.4f), 5);
  EXPECT_EQ(star_count(std::numeric_limits<float>::quiet_NaN(), 1.6f), 1);
}

TEST(UiCostRow, ToleratesTheAffordSlackAndSkipsFreeGoods) {
  UiContext ctx;
  UiLog log;
  ctx.log = &log;
  // The first list is the cost, the second the stock. A shortfall of 0.000000001 still counts as
  // affordable and stays cream, 2 against 3 gets the warning colour, and the two zero costs write
  // no text.
  cost_row(ctx, 0, 0, {8, 0, 3, 0}, {7.999999999, 0, 2, 0}, 24);
  ASSERT_EQ(log.texts.size(), 2u);
  EXPECT_EQ(log.texts[0].text, "8");
  EXPECT_EQ(log.texts[0].colour, theme::cream);
  EXPECT_EQ(log.texts[1].text, "3");
  EXPECT_EQ(log.texts[1].colour, theme::warning);
}

TEST(UiPortrait, ScaleIsNanSafeAndCapped) {
  GameState game = new_world(3);
  Durivov d = game.village.monsters.at(0);
  const float s = portrait_scale(d, 250, 210, 1.0f);
  EXPECT_GT(s, 0.0f);
  EXPECT_LE(s, 2.4f);
  // A NaN height behaves like a practically unlimited one, which leaves the other limits to decide
  // the scale.
  EXPECT_FLOAT_EQ(portrait_scale(d, 250, std::numeric_limits<float>::quiet_NaN(), 1.0f), portrait_scale(d, 250, 1e9f, 1.0f));
  EXPECT_FALSE(std::isnan(portrait_scale(d, 250, 210, std::numeric_limits<float>::quiet_NaN())));
  // Outside the clip the portrait is skipped; the input pass never draws it.
  DrawList list;
  UiContext ctx;
  ctx.list = &list;
  // The clip ends at y 100, exactly where the portrait begins. Touching edges do not overlap, so
  // nothing is drawn; one more unit of clip height below is enough to draw it.
  ctx.clip = UiRect{0, 0, 100, 100};
  durivov_portrait(ctx, d, {0, 100, 250, 210}, 1.0f, theme::card);
  EXPECT_TRUE(list.instances.empty());
  ctx.clip = UiRect{0, 0, 100, 101};
  durivov_portrait(ctx, d, {0, 100, 250, 210}, 1.0f, theme::card);
  EXPECT_GE(list.instances.size(), 2u);
}

// A clip region's rectangle as a UiRect, none when the region lifts the clip.
std::optional<UiRect> region_rect(const ClipRegion& r) {
  if (!r.rect) return std::nullopt;
  return UiRect{r.rect->x, r.rect->y, r.rect->w, r.rect->h};
}

TEST(UiPortrait, TheMonsterIsHeldToItsCardAndTheScrollClipComesBack) {
  GameState game = new_world(3);
  const Durivov& d = game.village.monsters.at(0);
  const UiRect card{40, 60, 160, 150};
  struct Case {
    std::optional<UiRect> scroll;
    UiRect held;  // the clip of the monster's shapes
  };
  // In the second case the card covers y 60 to 210 and the scroll region starts at 100, which
  // leaves 110 units of height. On x the card already lies inside the region, so its 160 stays.
  const Case cases[] = {
      {std::nullopt, card},
      {UiRect{0, 100, 300, 300}, {40, 100, 160, 110}},  // the part of the card inside the scroll region
  };
  for (const Case& c : cases) {
    DrawList list;
    UiContext ctx;
    ctx.list = &list;
    ctx.clip = c.scroll;
    durivov_portrait(ctx, d, card, 1.0f, theme::card);
    ASSERT_EQ(list.clip_regions.size(), 2u);
    // The frame and the background first, unclipped by the card; then every shape of the monster in it.
    EXPECT_EQ(list.clip_regions[0].first_instance, 2u);
    EXPECT_EQ(region_rect(list.clip_regions[0]), c.held);
    EXPECT_GT(list.instances.size(), 2u);
    // The restoring region starts one past the monster's last shape, so it covers none of them and
    // applies to whatever is drawn next.
    EXPECT_EQ(list.clip_regions[1].first_instance, list.instances.size());
    EXPECT_EQ(region_rect(list.clip_regions[1]), c.scroll) << "the clip that was set comes back";
  }
}

TEST(UiNames, TablesOfTheCards) {
  const std::pair<std::uint8_t, std::string_view> activities[] = {
      {0, "Loafing about"}, {1, "Loafing about"}, {4, "On the hunt"}, {10, "Having a meal"}, {15, "Off to the hatchery"},
      {22, "Off to make a wish"}, {27, "Picking up a buckeye"}, {29, "Jumping in the leaves"},
      {30, "Setting off exploring"}, {31, "On an expedition"}, {32, "Off to the Far Meadow"}, {33, "Off to the Far Meadow"}};
  // The tag is a std::uint8_t, which a stream would print as a character; the cast makes a failure
  // show its number.
  for (auto [tag, text] : activities) EXPECT_EQ(activity_label_of_tag(tag), text) << int(tag);
  BodyPlan plan;
  const std::string_view gaits[] = {"Walker", "Crawler", "Flyer", "Slitherer", "Inchworm", "Hopper", "Oozer"};
  // Casting the counter ties each name to the enum's numeric value, so reordering Gait without its
  // texts fails here.
  for (std::uint8_t g = 0; g < 7; ++g) {
    plan.gait = static_cast<Gait>(g);
    EXPECT_EQ(gait_text(plan), gaits[g]);
  }
  const std::string_view strides[] = {"steady", "bouncy", "waddly", "prancy", "sneaky"};
  for (std::uint8_t s = 0; s < 5; ++s) {
    plan.walk_style = s;
    EXPECT_EQ(stride_text(plan), strides[s]);
  }
  EXPECT_EQ(job_noun(Job::Forage), "forager");
  EXPECT_EQ(job_noun(Job::Lumber), "lumberer");
  EXPECT_EQ(job_noun(Job::Mine), "miner");
  EXPECT_EQ(job_noun(Job::Hunt), "hunter");
  EXPECT_EQ(job_noun(Job::Farm), "farmer");
  // Negative and NaN times show as zero, and fractions are dropped rather than rounded: 125.9
  // becomes 125, which is 2 minutes and 5 seconds.
  EXPECT_EQ(format_mm_ss(-3.0f), "0:00");
  EXPECT_EQ(format_mm_ss(std::numeric_limits<float>::quiet_NaN()), "0:00");
  EXPECT_EQ(format_mm_ss(125.9f), "2:05");
}

TEST(UiNames, EveryTypographicSignTheInterfaceWritesIsInTheFont) {
  const auto set = font_character_set();
  for (char32_t c : {U'·', U'×', U'—', U'…'}) EXPECT_NE(std::find(set.begin(), set.end(), c), set.end());
}

TEST(UiQueries, NamesAndGrownMonstersAtHome) {
  GameState game = new_world(5);
  auto& ms = game.village.monsters;
  ASSERT_GE(ms.size(), 3u);
  // Everyone starts out grown, then one is sent exploring and one made young again, so each of
  // those two is left out of the result for a single reason.
  for (Durivov& d : ms) d.age = game.tuning.grown_age;
  ms[1].activity = Exploring{};
  ms[2].age = 1.0f;
  FarMeadowResident r;
  // Copied after the ages were set, so this resident is grown too. If it is missing from the
  // monsters at home, that is because it lives in the meadow and not because of its age.
  r.durivov = ms[0];
  r.durivov.id = 900;
  r.durivov.name = "Far One";
  game.meadow_residents.push_back(r);
  EXPECT_EQ(durivov_name_by_id(game, 900), "Far One");
  EXPECT_FALSE(village_durivov_name(game, 900));
  // The result follows the order of the ids asked for. The meadow resident's id is skipped without
  // leaving an empty entry, although durivov_name_by_id does find it.
  EXPECT_EQ(durivov_names_for_ids(game, {ms[1].id, 900, ms[0].id}), (std::vector<std::string>{ms[1].name, ms[0].name}));
  const auto grown = grown_home_monsters(game);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_EQ(grown[0].get().id, ms[0].id);
}

}  // namespace
}  // namespace wendle
