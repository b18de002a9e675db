/*
 * Turns a building record into draw-list shapes from back to front, later pushes covering earlier
 * ones. draw_building sends play equipment and decorations to their own painters and the other
 * kinds through draw_body to the painters here, but a Hatchery's second part goes to
 * draw_hatchery_front. Painters measure from the foot point (x, y), up being smaller y, and mostly
 * scale by the footprint radius L. Outlined parts wait in an OutlineGroup until flush_outlined, so
 * details lying on them are pushed after it. draw_scaffold and draw_farm_crops stand apart and
 * take their position from the record.
 */
#include "paint/buildings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/decorations.h"
#include "paint/icons.h"
#include "paint/materials.h"
#include "paint/play_equipment.h"
#include "paint/snow.h"

namespace wendle {
namespace {

constexpr Rgba plank = rgb8(122, 79, 43);
constexpr Rgba raw_wood = rgb8(176, 122, 69);
constexpr Rgba raw_wood_shade = rgb8(122, 82, 41);
constexpr Rgba thatch = rgb8(242, 212, 140);
constexpr Rgba thatch_shade = rgb8(201, 155, 82);
constexpr Rgba gold = rgb8(255, 216, 77);

// The level shown as a row of up to five gold dots, 12 apart from `first_x`. Level 0 (never from a
// save, whose reader raises it to 1) shows none.
void draw_level_pips(DrawList& list, std::uint32_t level, float first_x, float y) {
  const std::uint32_t n = std::min<std::uint32_t>(level, 5);
  for (std::uint32_t i = 0; i < n; ++i) {
    push_plain(list, circle_desc(first_x + 12.0f * static_cast<float>(i), y, 4), gold);
  }
}

// Only the still parts: fire and pennants move, so draw_building_extras adds them over this body.
// The level is not drawn here either, since the pennants count it.
void draw_hearth(DrawList& list, float x, float y, float L) {
  draw_stone_ring(list, 10, x, y - 6, 0.62f * L, 0.28f * L, 15, 11, 2.5f);
  push_plain(list, ellipse_desc(x, y - 6, 0.48f * L, 0.18f * L), rgb8(59, 42, 32));
  // Each log is an angle and a length factor, crossing the middle of the ring. The sine is
  // flattened to 0.3 so the logs seem to lie on the ground: 0.5 and 1.0 give lx = 21.1 and ly =
  // 3.5. The 24 is fixed, so a larger Hearth gets a wider ring but the same logs.
  constexpr std::array<std::array<float, 2>, 3> logs{{{0.5f, 1.0f}, {-0.5f, 1.0f}, {0.1f, 0.8f}}};
  for (const auto& [a, s] : logs) {
    const float lx = 24.0f * s * std::cos(a);
    const float ly = 0.3f * 24.0f * s * std::sin(a);
    push_plain(list, capsule_desc(x - lx, y - 8 - ly, x + lx, y - 8 + ly, 6, 5), rgb8(122, 74, 42));
  }
}

void draw_den(DrawList& list, const Building& b, float x, float y, float L) {
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x, y - 0.35f * L, L, 0.72f * L), earth, earth_shade);
  push_outlined(group, ellipse_desc(x - 0.5f * L, y - 0.15f * L, 0.5f * L, 0.4f * L), rgb8(147, 114, 74),
                earth_shade);
  flush_outlined(group, list, outline_colour, 3);
  push_plain(list, ellipse_desc(x, y - 0.95f * L, 0.65f * L, 0.18f * L), turf);
  for (int i = 0; i < 6; ++i) {
    const float t = x - 0.5f * L + 0.2f * L * static_cast<float>(i);
    push_plain(list, bezier_desc(t, y - 0.95f * L, t + 3, y - 1.1f * L, t + 6, y - 1.2f * L, 2.5f, 0.5f), rgb8(79, 143, 60));
  }
  push_plain(list, ellipse_desc(x + 0.2f * L, y - 0.18f * L, 0.34f * L, 0.32f * L), doorway_dark);
  // As wide as the ellipse above and starting at its widest line, y - 0.18 L, so the doorway gets
  // straight sides down to y + 0.02 L.
  push_plain(list, box_desc(x + 0.2f * L, y - 0.08f * L, 0.34f * L, 0.1f * L, 0), doorway_dark);
  draw_level_pips(list, b.level, x - 0.6f * L, y - 0.55f * L);
}

void draw_nest(DrawList& list, const Building& b, float x, float y, float L) {
  OutlineGroup group;
  push_outlined(group, capsule_desc(x, y, x, y - 1.7f * L, 11, 8), timber, timber_shade);
  push_outlined_solid(group, capsule_desc(x, y - 0.9f * L, x - 0.6f * L, y - 1.3f * L, 5, 3), roundwood);
  // Flushed before the basket joins the same group, so that the basket and its thicker outline
  // cover the top of the trunk.
  flush_outlined(group, list, outline_colour, 2.5f);
  const float n = y - 1.7f * L;
  push_outlined(group, ellipse_desc(x, n - 6, 0.95f * L, 0.42f * L), wicker, wicker_shade);
  flush_outlined(group, list, outline_colour, 3);
  for (int i = 0; i < 7; ++i) {
    const float w = x + 0.27f * L * static_cast<float>(i) - 0.8f * L;
    push_plain(list, bezier_desc(w, n - 12, w + 10, n - 2, w + 22, n - 10, 2, 1.5f), raw_wood_shade);
  }
  push_plain(list, ellipse_desc(x, n - 14, 0.7f * L, 0.16f * L), wicker_hollow);
  draw_level_pips(list, b.level, x - 0.4f * L, n + 14);
}

void draw_hatchery(DrawList& list, float x, float y, float L) {
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x, y - 14, 1.05f * L, 0.45f * L), pale_wood, pale_wood_shade);
  flush_outlined(group, list, outline_colour, 3);
  push_plain(list, ellipse_desc(x, y - 24, 0.8f * L, 0.22f * L), raw_wood_shade);  // where the eggs lie
}

// Drawn over the eggs: the straw rim, the posts and the roof.
void draw_hatchery_front(DrawList& list, float x, float y, float L) {
  for (int i = 0; i < 8; ++i) {
    // The angle runs over the near half of the rim from left to right: i = 0 starts at x - L, i =
    // 4 at the lowest point, y + 0.32 L - 14. It stops one step short of pi because each straw
    // reaches 14 further right from its start.
    const float a = pi * static_cast<float>(i) / 8.0f;
    const float q = x - L * std::cos(a);
    const float r = y + 0.32f * L * std::sin(a) - 14;
    push_plain(list, bezier_desc(q, r, q + 6, r + 8, q + 14, r + 2, 2, 1), thatch_shade);
  }
  for (const float side : {-0.95f, 0.95f}) {
    push_plain(list, capsule_desc(x + side * L, y, x + side * L, y - 1.5f * L, 4, 3.5f), roundwood);
  }
  push_grown(list, triangle_desc(x - 1.2f * L, y - 1.45f * L, x + 1.2f * L, y - 1.45f * L, x, y - 2.1f * L, 4), 3,
        thatch, thatch_shade);
}

void draw_storehouse(DrawList& list, float x, float y, float L) {
  const float w = 1.5f * L;
  const float h = 0.95f * L;
  OutlineGroup group;
  // box_desc takes half sizes, hence w / 2 and h / 2. The corner radius is held to the shorter
  // half side, so a small box is not asked for rounder corners than it has room for: at L = 10, h
  // / 2 = 4.75 wins over 6.
  push_outlined(group, box_desc(x, y - h / 2, w / 2, h / 2, std::min({w / 2, h / 2, 6.0f})), weatherboard,
                weatherboard_shade);
  push_outlined(group, triangle_desc(x - 0.62f * w, y - h + 4, x + 0.62f * w, y - h + 4, x, y - h - 0.7f * L, 4),
                roof_tile, roof_tile_shade);
  flush_outlined(group, list, outline_colour, 3);
  for (int i = 0; i < 4; ++i) {
    const float py = y - h + 12 + 0.22f * h * static_cast<float>(i);
    push_plain(list, capsule_desc(x - 0.45f * w, py, x + 0.45f * w, py, 1.2f), plank);
  }
  push_plain(list, box_desc(x, y - 0.275f * h, 14, 0.275f * h, std::min(0.275f * h, 4.0f)), door_wood);
  draw_goods_icon(list, 1, x + 0.65f * w, y - 10, 9);  // Wood
  draw_goods_icon(list, 0, x - 0.65f * w, y - 12, 8);  // Food
}

void draw_wishing_well(DrawList& list, float x, float y) {
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x, y - 46, 56, 20), rgb8(168, 175, 182), rgb8(125, 133, 140));
  flush_outlined(group, list, outline_colour, 2.5f);
  push_plain(list, ellipse_desc(x, y - 44, 44, 13), rgb8(60, 127, 174), rgb8(31, 79, 120));
  push_outlined(group, capsule_desc(x - 48, y - 20, x - 48, y - 150, 6, 5.5f), timber, timber_shade);
  push_outlined(group, capsule_desc(x + 48, y - 20, x + 48, y - 150, 6, 5.5f), timber, timber_shade);
  push_outlined(group, capsule_desc(x - 52, y - 122, x + 52, y - 122, 4.5f), timber, timber_shade);
  flush_outlined(group, list, outline_colour, 2.5f);
  push_plain(list, capsule_desc(x + 12, y - 122, x + 12, y - 84, 1.6f), rgb8(107, 90, 58));
  push_grown(list, box_desc(x + 12, y - 77, 10, 9, 4), 2, rgb8(176, 122, 72), plank);
  // The near wall comes after the water, the posts and the bucket. Its top edge at y - 46 hides
  // the near part of the water, which reaches down to y - 31, and the feet of the posts at y - 20;
  // pushed earlier, it would leave them standing in front of the stone.
  push_outlined(group, box_desc(x, y - 23, 58, 23, 18), rgb8(184, 191, 198), rgb8(133, 141, 148));
  flush_outlined(group, list, outline_colour, 2.5f);
  constexpr std::array<std::array<float, 2>, 7> stones{
      {{-38, -34}, {-10, -30}, {18, -34}, {42, -28}, {-26, -14}, {4, -12}, {32, -14}}};
  for (const auto& [dx, dy] : stones) push_plain(list, ellipse_desc(x + dx, y + dy, 11, 6), Rgba{1, 1, 1, 0.12f});
  push_grown(list, triangle_desc(x - 72, y - 142, x + 72, y - 142, x, y - 192, 6), 3, rgb8(216, 97, 90), rgb8(168, 60, 56));
  for (int i = 0; i < 3; ++i) {
    const float half = 60.0f - 16.0f * static_cast<float>(i);
    const float ly = y - 150 - 13.0f * static_cast<float>(i);
    push_plain(list, capsule_desc(x - half, ly, x + half, ly, 1.2f), Rgba{0, 0, 0, 0.18f});
  }
}

void draw_pond_water(DrawList& list, float x, float y, float L) {
  // Half width and half height of the water. draw_pond_ice repeats both and draw_dock repeats n,
  // so a change here must be made there too, or the ice and the dock no longer meet the shore.
  const float n = 1.15f * L;
  const float m = 0.55f * L;
  push_plain(list, ellipse_desc(x, y + 4, n + 14, m + 9), rgb8(107, 143, 76));
  push_plain(list, ellipse_desc(x, y, n + 7, m + 5), shore_sand);
  push_plain(list, ellipse_desc(x, y, n, m), water, deep_water);
  push_plain(list, ellipse_desc(x - 0.3f * L, y - 0.2f * L, 0.35f * L, 0.08f * L), Rgba{1, 1, 1, 0.25f});
}

void draw_pond_ice(DrawList& list, float x, float y, float L) {
  const float n = 1.15f * L;
  const float m = 0.55f * L;
  push_plain(list, ellipse_desc(x, y, n, m), rgb8(228, 242, 248), rgb8(180, 214, 230));
  // The opening in the ice, a little left of the middle. Its rim goes first and is 3 wider and 2
  // taller on each side, so a thin ring of it stays visible round the open water.
  const float hx = x - 0.05f * L;
  push_plain(list, ellipse_desc(hx, y, 0.55f * n + 3, 0.55f * m + 2), rgb8(156, 198, 220));
  push_plain(list, ellipse_desc(hx, y, 0.55f * n, 0.55f * m), rgb8(74, 152, 192), rgb8(44, 112, 160));
  push_plain(list, capsule_desc(x + m, y - 0.32f * L, x + 0.85f * L, y - 0.18f * L, 3, 1.5f), Rgba{1, 1, 1, 0.8f});
  const Rgba crack{0.55f, 0.7f, 0.8f, 0.7f};
  push_plain(list, capsule_desc(x - 0.95f * L, y + 0.05f * L, x - 0.75f * L, y + 0.25f * L, 0.9f, 0.6f), crack);
  push_plain(list, capsule_desc(x + 0.7f * L, y + 0.2f * L, x + 0.95f * L, y + 0.1f * L, 0.9f, 0.6f), crack);
}

void draw_lily_pads(DrawList& list, float x, float y, float L, std::uint32_t mark) {
  const Rgba pad = (mark & PondMark::fall) != 0 ? rgb8(168, 166, 74) : leaf_green;
  constexpr std::array<std::array<float, 3>, 3> pads{
      {{-0.45f, 0.12f, 1.0f}, {0.3f, 0.2f, 0.8f}, {0.55f, -0.12f, 0.7f}}};
  for (const auto& [a, b, s] : pads) {
    const float px = x + a * L;
    const float py = y + b * L;
    push_plain(list, ellipse_desc(px, py, 13 * s, 7 * s), pad);
    // The notch in the pad is not cut out but painted over it in the water's lower colour, so it
    // has to follow any change to deep_water in draw_pond_water.
    push_plain(list, triangle_desc(px, py, px + 12 * s, py - 3 * s, px + 12 * s, py + 3 * s, 0), deep_water);
  }
  if ((mark & PondMark::flower) != 0) {
    push_plain(list, circle_desc(x - 0.45f * L, y + 0.08f * L, 3.5f), rgb8(255, 154, 208));
  }
}

// On the side away from the dock, so they never stand in its way.
void draw_reeds(DrawList& list, float x, float y, float L, bool dock) {
  const float s = dock ? -1.0f : 1.0f;
  for (int j = 0; j < 3; ++j) {
    const float fj = static_cast<float>(j);
    // With a dock the reeds stand at x - 0.85 L, x - 0.97 L and x - 1.09 L, otherwise at the same
    // distances to the right. Each further one is rooted 4 lower and is 6 longer. The tips lean 2
    // to the left on both sides.
    const float px = x + s * L * (0.85f + 0.12f * fj);
    const float qy = y - 0.05f * L + 4 * fj;
    push_plain(list, capsule_desc(px, qy, px - 2, qy - 34 - 6 * fj, 2, 1.2f), rgb8(90, 138, 58));
    push_plain(list, ellipse_desc(px - 2, qy - 30 - 6 * fj, 3.2f, 7), plank);
  }
}

void draw_dock(DrawList& list, float x, float y, float L) {
  const float n = 1.15f * L;
  // The deck runs from 0.3 n, out over the water, to 22 past the water's right edge. That makes it
  // 0.7 n + 22 long.
  const float t = x + 0.3f * n;
  const float e = x + n + 22;
  // Posts go before the deck, which spans y - 12 to y + 32 and so hides the far post's foot at y +
  // 2 and the near post's top at y + 22.
  for (const float d : {-18.0f, 18.0f}) {
    push_plain(list, capsule_desc(t + 6, y + 20 + d, t + 6, y + 4 + d, 5), bark);
    push_plain(list, ellipse_desc(t + 6, y + 20 + d, 9, 3), Rgba{1, 1, 1, 0.3f});
  }
  const float half = (e - t) / 2;
  push_grown(list, box_desc((t + e) / 2, y + 10, half, 22, std::min(half, 4.0f)), 2.5f, painted_wood, timber);
  // Counts whole 14-wide boards, and the loop draws the seams between them, none at either end. At
  // L = 100 the deck is 102.5 long: 7 boards, 6 seams, the last at 84, and the remainder widens
  // the final board to 18.5.
  const int planks = saturate_cast<int>(std::floor((e - t) / 14.0f));
  for (int j = 1; j < planks; ++j) {
    const float px = t + 14.0f * static_cast<float>(j);
    push_plain(list, capsule_desc(px, y - 10, px, y + 30, 1), plank);
  }
  push_plain(list, capsule_desc(t + 2, y + 32, e - 2, y + 32, 3), timber_shade);
}

void draw_pond(DrawList& list, const Building& b, float x, float y, float L, std::uint32_t mark) {
  draw_pond_water(list, x, y, L);
  // Ice is laid over the finished water and takes the place of the pads, so a frozen pond shows
  // neither pads nor flower. The dock is pushed last, over water or ice.
  if ((mark & PondMark::frozen) != 0) {
    draw_pond_ice(list, x, y, L);
  } else {
    draw_lily_pads(list, x, y, L, mark);
  }
  draw_reeds(list, x, y, L, b.has_dock);
  draw_level_pips(list, b.level, x - 0.6f * L, y + 0.62f * L);
  if (b.has_dock) draw_dock(list, x, y, L);
}

// The sign of d is the direction and its size scales the offsets but not the board, which stays 52
// wide. With d = 1 the tip is at x + 58; with d = -0.8 it is at x - 46.4 and the head shrinks from
// 16 to 12.8 long.
void draw_arrow_board(DrawList& list, float x, float h, float d) {
  OutlineGroup group;
  const Rgba shade = rgb8(179, 138, 79);
  push_outlined(group, box_desc(x + 18 * d, h, 26, 9, 3), pale_wood, shade);
  push_outlined(group, triangle_desc(x + 42 * d, h - 12, x + 42 * d, h + 12, x + 58 * d, h, 2), pale_wood, shade);
  flush_outlined(group, list, outline_colour, 2.5f);
}

// The arrows point away from the village centre, by the side of it the post stands on.
void draw_trail_post(DrawList& list, float x, float y, float L) {
  // The centre is x = 0, and a post exactly on it counts as standing on the right. Only the upper
  // board follows s; the lower one gets -0.8 s and points the opposite way. At x = -300 the upper
  // board points left and the lower one right.
  const float s = x >= 0.0f ? 1.0f : -1.0f;
  OutlineGroup group;
  push_outlined(group, capsule_desc(x, y, x, y - 2 * L, 6, 5), timber, timber_shade);
  flush_outlined(group, list, outline_colour, 2.5f);
  draw_arrow_board(list, x, y - 2 * L + 12, s);
  draw_arrow_board(list, x, y - 2 * L + 36, -0.8f * s);
  push_outlined(group, box_desc(x + 27, y - 15, 15, 15, 9), green_canvas, rgb8(95, 143, 58));
  flush_outlined(group, list, outline_colour, 2.5f);
  push_plain(list, box_desc(x + 27, y - 24.5f, 13, 5.5f, 5.5f), rgb8(79, 122, 48));
  push_plain(list, circle_desc(x + 27, y - 14, 3), gold);
}

void draw_nursery_house(DrawList& list, float x, float y, float L) {
  const float w = 0.95f * L;
  const float x0 = x - w;
  // Top of the walls. They form a square of side w with its right edge at x, so their foot is at y
  // - 1.25 L + 0.95 L = y - 0.3 L, behind the watering can and the shelf. The door's lower edge, r
  // + 0.69 w + 0.31 w, meets that foot.
  const float r = y - 1.25f * L;
  OutlineGroup group;
  push_outlined(group, box_desc(x - w / 2, r + w / 2, w / 2, w / 2, std::min(w / 2, 5.0f)), rgb8(156, 194, 138),
                rgb8(111, 154, 98));
  push_outlined(group, triangle_desc(x0 - 14, r + 6, x + 14, r + 6, x - w / 2, r - 0.55f * L, 4), roof_tile,
                roof_tile_shade);
  flush_outlined(group, list, outline_colour, 3);
  push_plain(list, box_desc(x0 + 0.5f * w, r + 0.69f * w, 0.18f * w, 0.31f * w, std::min({0.18f * w, 0.31f * w, 3.0f})),
             door_wood);
  push_plain(list, box_desc(x0 + 0.18f * w, r + 0.29f * w, 0.1f * w, 0.11f * w, std::min({0.1f * w, 0.11f * w, 2.0f})),
        rgb8(223, 242, 255));
}

void draw_tree_nursery(DrawList& list, float x, float y, float L) {
  draw_nursery_house(list, x, y, L);
  const Rgba can = rgb8(107, 143, 168);
  const float cx = x - 0.25f * L;
  push_plain(list, box_desc(cx, y - 16, 11, 10, 4), can);
  push_plain(list, capsule_desc(cx + 10, y - 18, cx + 24, y - 30, 2.6f, 2.2f), can);
  OutlineGroup group;
  push_outlined(group, capsule_desc(x - 0.15f * L, y, x - 0.15f * L, y - 44, 4), raw_wood, raw_wood_shade);
  push_outlined(group, capsule_desc(x + 0.95f * L, y, x + 0.95f * L, y - 44, 4), raw_wood, raw_wood_shade);
  push_outlined(group, box_desc(x + 0.4f * L, y - 45, 0.65f * L, 7, std::min(0.65f * L, 4.0f)), painted_wood,
                painted_wood_shade);
  flush_outlined(group, list, outline_colour, 2.5f);
  for (int i = 0; i < 3; ++i) {
    const float t = x + 34.0f * static_cast<float>(i) - 0.75f * L;
    push_plain(list, box_desc(t, y + 16, 14, 5, 2), rgb8(122, 86, 54));
    for (const float dx : {-7.0f, 0.0f, 7.0f}) push_plain(list, ellipse_desc(t + dx, y + 10, 3, 4), rgb8(111, 191, 79));
  }
}

// Only the Pond reads mark here. draw_building has already taken out the play equipment, the
// decorations and the Hatchery's second part, so the Hatchery case draws just what lies beneath
// the eggs.
void draw_body(DrawList& list, const Building& b, float x, float y, float L, std::uint32_t mark) {
  switch (b.kind) {
    case BuildingKind::Hearth: draw_hearth(list, x, y, L); break;
    case BuildingKind::Den: draw_den(list, b, x, y, L); break;
    case BuildingKind::Nest: draw_nest(list, b, x, y, L); break;
    case BuildingKind::Farm: break;  // its field is draw_farm_crops
    case BuildingKind::Hatchery: draw_hatchery(list, x, y, L); break;
    case BuildingKind::Storehouse: draw_storehouse(list, x, y, L); break;
    case BuildingKind::WishingWell: draw_wishing_well(list, x, y); break;
    case BuildingKind::Pond: draw_pond(list, b, x, y, L, mark); break;
    case BuildingKind::TrailPost: draw_trail_post(list, x, y, L); break;
    case BuildingKind::TreeNursery: draw_tree_nursery(list, x, y, L); break;
    default: break;
  }
}

// A Farm passes this test although draw_body adds nothing for it, so its body is the shadow alone
// and the plants come from draw_farm_crops.
bool casts_shadow(BuildingKind kind) { return kind != BuildingKind::Pond && !is_play_equipment(kind); }

}  // namespace

std::uint32_t building_season_mark(BuildingKind kind, float season_progress, Season season) {
  if (kind == BuildingKind::Pond) {
    std::uint32_t mark = 0;
    if (season == Season::Fall) mark |= PondMark::fall;
    // At the two ends of Winter the mark is 0, which means open water with green pads and no
    // flower: progress 0.05 gives 0, 0.06 gives frozen, 0.97 gives 0 again. No season sets more
    // than one bit.
    if (season == Season::Winter && season_progress >= 0.06f && season_progress < 0.97f) mark |= PondMark::frozen;
    if (season == Season::Spring || season == Season::Summer) mark |= PondMark::flower;
    return mark;
  }
  // The same value as PondMark::frozen, so a mark has a meaning only together with its kind.
  if (is_decoration(kind)) return is_snowy(season, season_progress) ? 1 : 0;
  return 0;
}

void draw_building(DrawList& list, const Building& b, float x, float y, bool second_part, float season_progress,
                   Season season) {
  if (!is_building_kind(b.kind)) return;
  const float L = footprint_radius(b);
  // The first part has already laid the shadow. It is translucent, so laying it twice would darken
  // the ground from 0.28 to about 0.48.
  if (!second_part && casts_shadow(b.kind)) {
    push_soft_shape(list, ellipse_desc(x, y, 1.05f * L, 0.32f * L), Rgba{0.0f, 0.08f, 0.0f, 0.28f}, 10.0f);
  }
  // These two branches ignore second_part, so asking for it gives the whole shape again. They must
  // be tested before draw_body, which has no case of its own for such kinds.
  if (is_play_equipment(b.kind)) {
    draw_play_equipment(list, b.kind, x, y);
  } else if (is_decoration(b.kind)) {
    draw_decoration(list, b.kind, x, y, 1.0f, building_season_mark(b.kind, season_progress, season) != 0);
  } else if (second_part && b.kind == BuildingKind::Hatchery) {
    draw_hatchery_front(list, x, y, L);
  } else {
    draw_body(list, b, x, y, L, building_season_mark(b.kind, season_progress, season));
  }
}

void draw_scaffold(DrawList& list, const Building& b) {
  const float L = footprint_radius(b);
  const float x = b.x;
  const float y = b.y;
  const float progress = nan_clamp(b.progress, 0.0f, 1.0f);
  // The poles grow with the work but start at 15 per cent, so a new site is visible at once. At L
  // = 60 they are 11.7 high at progress 0, 39 at one half and 78 when done. The bar below uses the
  // unraised progress and so starts empty.
  const float h = std::max(progress, 0.15f) * 1.3f * L;
  push_plain(list, capsule_desc(x - 0.7f * L, y, x - 0.7f * L, y - h, 3), raw_wood);
  push_plain(list, capsule_desc(x + 0.7f * L, y, x + 0.7f * L, y - h, 3), raw_wood);
  for (float k = 0.0f; k < h; k += 26.0f) {
    push_plain(list, capsule_desc(x - 0.75f * L, y - k, x + 0.75f * L, y - k, 2.4f), raw_wood);
  }
  const float left = x - 0.7f * L;
  // The bar rides 26 above the pole tops and rises with them. Frame, track and fill are pushed in
  // that order; the frame is 2.5 larger on each side, hence 12 + 5 = 17 high.
  const float top = y - h - 26;
  push_rounded_rect(list, left - 2.5f, top - 2.5f, std::max(5 + 1.4f * L, 0.0f), 17, 7, outline_colour);
  push_rounded_rect(list, left, top, 1.4f * L, 12, 6, rgb8(90, 74, 58));
  push_rounded_rect(list, left, top, 1.4f * L * progress, 12, 6, rgb8(255, 207, 74));
}

void draw_farm_crops(DrawList& list, const Building& farm, float t) {
  const float L = footprint_radius(farm);
  const float x = farm.x;
  const float y = farm.y;
  const float g = farm.crop_growth;
  const float h = 18 * g + 6;
  // The heads turn from green to gold as the crop ripens past 0.55.
  const float f = std::min((g - 0.55f) / 0.45f, 1.0f);
  // From green (127, 200, 74) at f = 0 to gold (255, 194, 52) at f = 1; growth 0.775 gives f =
  // 0.5, halfway. Below 0.55 f is negative and the colour means nothing, which does no harm
  // because the heads are drawn only above that growth.
  const Rgba head{(127 + 128 * f) / 255.0f, (200 - 6 * f) / 255.0f, (74 - 22 * f) / 255.0f, 1.0f};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 6; ++i) {
      const float px = x - 0.75f * L + 0.3f * L * static_cast<float>(i);
      const float py = y - 0.4f * L + 0.27f * L * static_cast<float>(r);
      // The foot stays put and the tip swings by at most 2 g, so a seedling at growth 0 stands
      // still. Taking the phase from px makes the sway pass along the row like wind; plants in one
      // column move together.
      const float top_x = px + 2 * g * std::sin(0.05f * px + 1.5f * t);
      push_plain(list, capsule_desc(px, py, top_x, py - h, 2.2f, 1.6f), leaf_green);
      push_plain(list, ellipse_desc(px - 4, py - h / 2, 5 * g + 1, 2.5f, -0.5f), rgb8(99, 181, 72));
      if (g > 0.55f) push_plain(list, ellipse_desc(top_x, py - h, 4 + 2 * f, 6 + 3 * f), head);
    }
  }
  // Slightly below 1, so growth that ends a rounding error short still counts as ripe.
  if (g >= 0.999f) {
    const float bx = x + 0.95f * L;
    const float by = y - 0.8f * L;
    push_plain(list, circle_desc(bx, by, 12), gold);
    push_plain(list, capsule_desc(bx, by - 6, bx, by + 2, 2), outline_colour);
    push_plain(list, circle_desc(bx, by + 6, 1.8f), outline_colour);
  }
  constexpr std::array<std::array<float, 2>, 4> posts{{{-1, -0.55f}, {1, -0.55f}, {-1, 0.55f}, {1, 0.55f}}};
  for (const auto& [sx, sy] : posts) {
    const float fx = x + sx * (4 + L);
    const float fy = y + sy * L;
    push_plain(list, capsule_desc(fx, fy, fx, fy - 20, 4, 3.5f), roundwood);
  }
}

}  // namespace wendle
