/*
 * Checks the distance field, the packed glyph atlas, and the text code that measures and places
 * glyphs from it. The atlas comes from init_font_once, and the drawing tests read pen offsets and
 * cap height from that same atlas, so their expected positions follow the font instead of fixed
 * numbers. Horizontal positions are also held against text_width, which ties measuring and drawing
 * together: a change to advances in just one of them fails here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/font_atlas.h"

namespace wendle {
namespace {

TEST(DistanceTransform, SingleSeedGivesEuclideanDistances) {
  std::vector<uint8_t> mask(7 * 7, 0);
  // Rows are stored one after another, so this seeds the centre cell (3, 3). The corner (0, 0) is
  // then 3 away on both axes, which gives sqrt(9 + 9) = sqrt(18).
  mask[3 * 7 + 3] = 1;
  const std::vector<float> d = distance_transform(mask, 7, 7);
  auto at = [&](int x, int y) { return d[static_cast<std::size_t>(y) * 7 + x]; };
  EXPECT_EQ(at(3, 3), 0.0f);
  EXPECT_EQ(at(2, 3), 1.0f);
  EXPECT_EQ(at(3, 4), 1.0f);
  EXPECT_FLOAT_EQ(at(4, 4), std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(at(2, 2), std::sqrt(2.0f));
  EXPECT_EQ(at(3, 1), 2.0f);
  EXPECT_EQ(at(5, 3), 2.0f);
  EXPECT_FLOAT_EQ(at(0, 0), std::sqrt(18.0f));
}

TEST(FontAtlas, HoldsEveryCharacterPackedWithoutOverlap) {
  const FontAtlas& atlas = init_font_once();
  EXPECT_EQ(font_character_set().size(), 101u);
  EXPECT_EQ(atlas.glyphs.size(), 101u);
  EXPECT_EQ(atlas.base_size, 48.0f);
  EXPECT_GT(atlas.cap_height, 10.0f);

  const Glyph& space = atlas.glyphs.at(U' ');
  EXPECT_GT(space.advance, 0.0f);
  // A zero box width marks a glyph without ink; the packing loop below skips such glyphs because
  // they own no texels.
  EXPECT_EQ(space.box_size[0], 0.0f);
  const Glyph& bang = atlas.glyphs.at(U'!');
  // UVs are fractions of a 1024 x 512 atlas, so multiplying gives texels. The box of '!' starts at
  // texel 1 on both axes and its quad 4 texels further in, at 5.
  EXPECT_FLOAT_EQ(bang.uv_min[0] * 1024, 1 + 4);
  EXPECT_FLOAT_EQ(bang.uv_min[1] * 512, 1 + 4);

  // Boxes (the quad plus its 4-texel inset) lie inside the atlas and never overlap; texels outside every
  // box are 0.
  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (const auto& [c, g] : atlas.glyphs) {
    if (g.box_size[0] == 0) continue;
    // Rounding recovers whole texels from the float UVs before the inset is added back; plain
    // truncation could land one texel low.
    const Box b{static_cast<int>(std::lround(g.uv_min[0] * 1024)) - 4, static_cast<int>(std::lround(g.uv_min[1] * 512)) - 4,
                static_cast<int>(std::lround(g.uv_max[0] * 1024)) + 4, static_cast<int>(std::lround(g.uv_max[1] * 512)) + 4};
    EXPECT_GE(b.x0, 0);
    EXPECT_GE(b.y0, 0);
    EXPECT_LE(b.x1, 1024);
    EXPECT_LE(b.y1, 512);
    // The box is 4 texels wider than the quad on both sides, so 8 comes off before comparing with
    // box_size.
    EXPECT_EQ(b.x1 - b.x0 - 8, static_cast<int>(g.box_size[0]));
    boxes.push_back(b);
  }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      // The far edges are exclusive, so boxes that merely touch count as apart.
      const bool apart = boxes[i].x1 <= boxes[j].x0 || boxes[j].x1 <= boxes[i].x0 || boxes[i].y1 <= boxes[j].y0 ||
                         boxes[j].y1 <= boxes[i].y0;
      EXPECT_TRUE(apart) << i << " " << j;
    }
  std::vector<uint8_t> covered(1024 * 512, 0);
  for (const Box& b : boxes)
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) covered[static_cast<std::size_t>(y) * 1024 + x] = 1;
  std::size_t stray = 0;
  for (std::size_t i = 0; i < covered.size(); ++i) stray += (!covered[i] && atlas.atlas_bytes[i] != 0);
  EXPECT_EQ(stray, 0u);
  // A solid glyph reaches deep inside values in its middle.
  EXPECT_GT(*std::max_element(atlas.atlas_bytes.begin(), atlas.atlas_bytes.end()), 200);
}

TEST(TextWidth, SumsAdvancesWithQuestionMarkFallback) {
  EXPECT_EQ(text_width(""), 0.0f);
  EXPECT_EQ(text_width("\xC3\x84"), text_width("?"));  // U+00C4 is not in the set
  // Shows that 'A' has a glyph of its own, since the fallback would make the two widths equal.
  EXPECT_NE(text_width("A"), text_width("?"));
  EXPECT_FLOAT_EQ(text_width("AB"), text_width("A") + text_width("B"));
  // Truncated and stray bytes: each bad sequence is one '?', never a read past the end.
  EXPECT_FLOAT_EQ(text_width("A\xE2\x80"), text_width("A?"));
  // Two stray continuation bytes count as two bad sequences, while the cut-off pair E2 80 above
  // counts as one.
  EXPECT_FLOAT_EQ(text_width("\x80\x80"), text_width("??"));
}

TEST(DrawText, PushesOneGlyphPerInkedCharacter) {
  DrawList list;
  list.space = 1;
  // Size 48 equals the atlas base size, so pen offsets apply unscaled below. The space adds no
  // instance but still moves the pen, which is why 'b' starts at the width of "a ".
  draw_text(list, "a b", 0, 0, 48, {1, 1, 1, 1}, 0);
  ASSERT_EQ(list.instances.size(), 2u);
  EXPECT_EQ(list.instances[0].info[0], 5.0f);
  EXPECT_EQ(list.instances[0].info[1], 1.0f);
  const float b_left = list.instances[1].p0[0] - init_font_once().glyphs.at(U'b').pen_offset[0];
  EXPECT_FLOAT_EQ(b_left, text_width("a "));
}

TEST(DrawText, AlignmentAndSize) {
  const float w = text_width("Wendle");
  // Returns the whole list; callers pick the first instance or compare all of them.
  auto first_left = [](uint8_t align, float size) {
    DrawList list;
    draw_text(list, "Wendle", 100, 50, size, {1, 1, 1, 1}, align);
    return list;
  };
  const Glyph& W = init_font_once().glyphs.at(U'W');
  EXPECT_FLOAT_EQ(first_left(1, 48).instances[0].p0[0], 100 - w / 2 + W.pen_offset[0]);
  EXPECT_FLOAT_EQ(first_left(2, 48).instances[0].p0[0], 100 - w + W.pen_offset[0]);
  // An alignment above 2 is placed like 2, with the text ending at x.
  EXPECT_FLOAT_EQ(first_left(7, 48).instances[0].p0[0], 100 - w + W.pen_offset[0]);
  const DrawList big = first_left(0, 48);
  const DrawList small = first_left(0, 24);
  ASSERT_EQ(big.instances.size(), small.instances.size());
  for (std::size_t i = 0; i < big.instances.size(); ++i) {
    EXPECT_FLOAT_EQ(small.instances[i].p0[2] * 2, big.instances[i].p0[2]);
    EXPECT_FLOAT_EQ(small.instances[i].p0[3] * 2, big.instances[i].p0[3]);
    // Halving the size halves the quad's width and height, but p1 must stay the same at both
    // sizes.
    EXPECT_EQ(small.instances[i].p1, big.instances[i].p1);
  }
  // y is the middle of the capitals.
  const float baseline = 50 + init_font_once().cap_height / 2;
  EXPECT_FLOAT_EQ(big.instances[0].p0[1], baseline + W.pen_offset[1]);
}

}  // namespace
}  // namespace wendle
