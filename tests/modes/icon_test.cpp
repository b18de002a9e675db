// The icon mode's pieces without a GPU: the coverage worked out from black and white renderings, the
// drawn bounds, the design rectangle, the foreground path and the monster chooser with its messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/shown_text.h"
#include "shell/modes/mode_icon.h"

namespace wendle {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// The expected numbers fit a coverage of 255 minus the mean rise of the three colour channels from
// black to white, with the black picture's colour then divided by that coverage. A grey of 50 and
// 200 rises by 150, so alpha is 105 and the colour 50 * 255 / 105 = 121.
TEST(IconAlpha, RecoversCoverageFromBlackAndWhite) {
  struct Case {
    Pixel black;
    Pixel white;
    Pixel expected;
  };
  // With only red rising, the mean is 255 / 3 = 85, hence the alpha of 170. In the last case the
  // mean is below zero, which would carry alpha past 255 if it were not held.
  const std::vector<Case> cases{
      {{10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}},  // opaque: the same on both
      {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},        // nothing drawn
      {{50, 50, 50, 255}, {200, 200, 200, 255}, {121, 121, 121, 105}},  // 105/255 of a grey
      {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 170}},          // only red shows through
      {{200, 100, 0, 255}, {100, 100, 0, 255}, {200, 100, 0, 255}},  // white darker: held at opaque
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> out = recover_alpha(c.black, c.white);
    // The casts to int keep the message readable, since a std::uint8_t streams as a character.
    EXPECT_EQ(Pixel({out[0], out[1], out[2], out[3]}), c.expected)
        << int(c.black[0]) << " on black, " << int(c.white[0]) << " on white";
  }
}

TEST(IconAlpha, StopsAtTheShorterPictureAndKeepsTheBlackOnesRest) {
  // Two pixels against one: the first loses its coverage, the second has no partner and must come
  // back byte for byte.
  const std::vector<std::uint8_t> black{0, 0, 0, 255, 7, 8, 9, 255};
  const std::vector<std::uint8_t> white{255, 255, 255, 255};
  EXPECT_EQ(recover_alpha(black, white), (std::vector<std::uint8_t>{0, 0, 0, 0, 7, 8, 9, 255}));
}

// Makes a square RGBA picture that is zero except for the alpha at the listed (column, row) pairs.
// Both numbers must be below `side`, because the index is not checked.
std::vector<std::uint8_t> picture_with(std::uint32_t side, std::vector<std::pair<std::uint32_t, std::uint32_t>> at,
                                       std::uint8_t alpha) {
  std::vector<std::uint8_t> px(std::size_t{side} * side * 4, 0);
  // Column 2, row 1 of a picture 8 wide is pixel 10, so its alpha is byte 43.
  for (const auto& [col, row] : at) px[(std::size_t{row} * side + col) * 4 + 3] = alpha;
  return px;
}

TEST(IconBounds, SpansThePixelsOfAlphaNineOrMore) {
  // The points are out of order and (3, 3) lies inside the other two, so the bounds have to be a
  // true minimum and maximum. Both ends are inclusive.
  const auto b = drawn_bounds(picture_with(8, {{2, 1}, {5, 6}, {3, 3}}, 9), 8);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->c0, 2u);
  EXPECT_EQ(b->c1, 5u);
  EXPECT_EQ(b->r0, 1u);
  EXPECT_EQ(b->r1, 6u);
  // Faint pixels, nothing at all, or a single column: the monster drew nothing.
  EXPECT_FALSE(drawn_bounds(picture_with(8, {{2, 1}, {5, 6}}, 8), 8).has_value());
  EXPECT_FALSE(drawn_bounds(picture_with(8, {}, 0), 8).has_value());
  // Both points are in column 4, so the bounds would have no width to frame, however opaque the
  // pixels are.
  EXPECT_FALSE(drawn_bounds(picture_with(8, {{4, 0}, {4, 7}}, 255), 8).has_value());
}

TEST(IconDesignRect, CoversTheSquareOfTheDesignCanvas) {
  for (const std::uint32_t side : {64u, 1024u}) {
    // The square spans y from -550 to 1450, with its middle at 450, and must not change with the
    // picture's side in pixels.
    const DesignRect r = icon_design_rect(side, 1.0f);
    EXPECT_FLOAT_EQ(r.x0, 0.0f) << side;
    EXPECT_FLOAT_EQ(r.y0, -550.0f) << side;
    EXPECT_FLOAT_EQ(r.w, 2000.0f) << side;
    EXPECT_FLOAT_EQ(r.h, 2000.0f) << side;
  }
}

TEST(IconPaths, ForegroundDropsAFinalPngExactly) {
  EXPECT_EQ(foreground_path("a.png"), "a-fg.png");
  EXPECT_EQ(foreground_path("a"), "a-fg.png");
  EXPECT_EQ(foreground_path("a.PNG"), "a.PNG-fg.png");
  EXPECT_EQ(foreground_path("dir.png/x.png"), "dir.png/x-fg.png");
  EXPECT_EQ(foreground_path("out/icon.png"), "out/icon-fg.png");
}

std::vector<Durivov> monsters_named(std::vector<std::string> names) {
  std::vector<Durivov> list;
  for (std::string& n : names) {
    Durivov d;
    d.name = std::move(n);
    list.push_back(std::move(d));
  }
  return list;
}

TEST(IconChooser, PicksByIndexOrNameOrSaysWhatThereIs) {
  using Choice = std::variant<std::size_t, std::string>;
  // Two of the names hold a quote or a backslash, so the "have" list also proves that names are
  // escaped in messages.
  const std::vector<Durivov> m = monsters_named({"Ada", "Bo \"Big\"", "Cy\\"});
  struct Case {
    std::optional<std::string_view> wanted;
    Choice expected;
  };
  const std::vector<Case> cases{
      {std::nullopt, std::size_t{0}},
      {"#0", std::size_t{0}},
      {"#+2", std::size_t{2}},
      {"Cy\\", std::size_t{2}},
      {"#-1", std::string("index: invalid digit found in string")},
      {"#", std::string("index: cannot parse integer from empty string")},
      {"#99999999999999999999", std::string("index: number too large to fit in target type")},
      {"#999", std::string(R"(no monster Some("#999"); have ["Ada", "Bo \"Big\"", "Cy\\"])")},
      {"ada", std::string(R"(no monster Some("ada"); have ["Ada", "Bo \"Big\"", "Cy\\"])")},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_icon_monster(m, c.wanted), c.expected) << c.wanted.value_or("none");
  // Without a wanted name the first monster is taken, but an empty list has no first one: the
  // answer must be a message, not index 0.
  EXPECT_EQ(choose_icon_monster({}, std::nullopt), Choice(std::string("no monster None; have []")));
}

TEST(IconChooser, QuotesControlCharactersAsEscapes) {
  EXPECT_EQ(quoted_text("a\nb\tc\rd"), R"("a\nb\tc\rd")");
  // The explicit length of 3 is needed because a string made from the bare literal would end at
  // the zero byte.
  EXPECT_EQ(quoted_text(std::string("x\0y", 3)), R"("x\0y")");
  EXPECT_EQ(quoted_text("\x01\x1b\x7f"), R"("\u{1}\u{1b}\u{7f}")");
  EXPECT_EQ(quoted_text("Zoë"), "\"Zoë\"");
}

}  // namespace
}  // namespace wendle
