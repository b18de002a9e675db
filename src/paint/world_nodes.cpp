/*
 * Turns one resource node, or a young tree, into shapes on a draw list and keeps no state between
 * calls. draw_tree picks a painter by the node's kind, and a tree's amount decides between the
 * grown tree and the stump. Later shapes cover earlier ones, so the order of the pushes is the
 * layering: body first, then snow and small details. Berries and falling leaves take their scatter
 * from hashes of the node's id, so nothing about them has to be stored.
 */
#include "paint/world_nodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/hash.h"
#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/paint_hash.h"
#include "paint/snow.h"
#include "paint/trees.h"

namespace wendle {
namespace {

constexpr std::uint8_t natural_tree = static_cast<std::uint8_t>(TreeSpecies::None);
constexpr std::uint8_t hemlock = static_cast<std::uint8_t>(TreeSpecies::Hemlock);

// A planted tree keeps the species it was planted as; a wild one grows as its id picks.
TreeLook node_look(const WorldNode& node) {
  // paint_standing_tree makes the same choice for its cached pieces; if the two differed, a tree
  // would change its look when shaken.
  return tree_palette(node.id, node.planter.has_value() ? node.species : natural_tree);
}

// The two units of a node's k-th detail: the tree hash of K, and lowbias32 of lowbias32(K) + 1.
struct DetailUnits {
  float u1, u2;
};

// The same key gives the same pair in each frame, so callers build one key per detail from the
// node's id and a counter.
DetailUnits detail_units(std::uint32_t key) { return {tree_unit(key), lowbias_unit(hash_lowbias(key) + 1u)}; }

// Leaves shaken loose while the tree rustles: they drift down and fade as the rustle dies away.
void draw_falling_leaves(DrawList& list, const WorldNode& node, const TreeLook& look, const Rgba& light, float canopy_x,
                         float y, float c, float t) {
  const float rustle = node.wiggle;
  // The factor is 1 at a rustle of 0.5 and 0.24 at 0.12, where draw_grown_tree stops asking for
  // leaves.
  const Rgba colour = with_alpha(light, 2.0f * std::min(rustle, 1.0f));
  const float cy = y - look.trunk_height * c - 30.0f * c;
  for (std::uint32_t i = 0; i < 4; ++i) {
    const float fi = static_cast<float>(i);
    const DetailUnits u = detail_units(node.id * 13u + i);
    const float lx = canopy_x + look.lean * c + 8.0f * std::sin(3.0f * t + fi) + (u.u1 - 0.5f) * 70.0f * c;
    // The fall is driven by the rustle, not by time: at 1 a leaf is at its start, at 0.5 it has
    // dropped 21 to 35 units times c, depending on u2.
    const float ly = cy + 20.0f * c + (1.0f - rustle) * 70.0f * c * (0.6f + 0.4f * u.u2);
    push_plain(list, ellipse_desc(lx, ly, 5.0f * c, 2.6f * c, std::sin(4.0f * t + fi)), colour);
  }
}

void draw_grown_tree(DrawList& list, const WorldNode& node, float x, float y, float c, float fullness, float sway,
                     float shake, float t, float progress, Season season) {
  const TreeLook look = node_look(node);
  // The trunk top bends less than the canopy, which carries the gust and the shake further.
  const float trunk_sway = 2.0f * shake + 1.5f * sway;
  // In sum 8 x shake + 5.5 x sway. paint_standing_tree shifts its cached canopy by the same 5.5 x
  // gust, so the canopy does not jump when a shake begins or ends.
  const float canopy_x = x + 6.0f * shake + 4.0f * sway + trunk_sway;
  draw_tree_trunk(list, x, y, c, look, trunk_sway, progress, season);
  draw_tree_canopy(list, canopy_x, y, c, fullness, look, progress, season);
  const std::optional<CanopyColours> colours = canopy_colours(look, progress, season);
  // A bare tree has no canopy colours and so nothing to drop.
  if (colours && node.wiggle > 0.12f) draw_falling_leaves(list, node, look, colours->light, canopy_x, y, c, t);
}

void draw_stump(DrawList& list, const WorldNode& node, float x, float y, float c) {
  const TreeLook look = node_look(node);
  push_soft_shape(list, ellipse_desc(x, y, 55.0f * c, 16.0f * c), ground_shadow, 10.0f);
  // Grouped shapes reach the list only at the flush, so whatever must lie over them is pushed
  // after it.
  OutlineGroup group;
  // The corner stays within the box's half height of 12c; the limit of 6 takes over once c passes
  // 0.5.
  const float corner = std::min({12.0f * c, 14.0f * c, 6.0f});
  push_outlined(group, box_desc(x, y - 10.0f * c, 14.0f * c, 12.0f * c, corner), look.bark_light, look.bark_dark);
  flush_outlined(group, list, outline_colour, 2.5f);
  push_plain(list, ellipse_desc(x, y - 22.0f * c, 13.0f * c, 5.0f * c), rgb8(224, 191, 138));
}

// ceil(9 x fullness), held to 0..9 so that no amount from a save can ask for endless berries.
std::uint32_t berry_count(float fullness) {
  // Rounding up keeps one berry while anything is left: 0.01 gives 1, 0.5 gives 5, 0 gives none.
  return saturate_cast<std::uint32_t>(std::ceil(nan_clamp(fullness, 0.0f, 1.0f) * 9.0f));
}

void draw_berries(DrawList& list, const WorldNode& node, float x, float y, float c, float fullness) {
  const std::uint32_t count = berry_count(fullness);
  // A berry's place depends on the id and j alone, so a falling count removes the last berries and
  // leaves the others where they were.
  for (std::uint32_t j = 0; j < count; ++j) {
    const DetailUnits u = detail_units(node.id * 31u + j);
    const float a = two_pi * u.u1;
    const float d = 12.0f + 14.0f * u.u2;
    const float bx = x + std::cos(a) * d * c;
    // The ring of 12 to 26 units is flattened to 0.8 and centred 24c above the foot, among the
    // leaves.
    const float by = y + std::sin(a) * d * 0.8f * c - 24.0f * c;
    push_plain(list, circle_desc(bx, by, 6.5f * c), rgb8(90, 26, 26));
    push_plain(list, circle_desc(bx, by, 5.2f * c), rgb8(255, 93, 108), rgb8(196, 33, 58));
    push_plain(list, circle_desc(bx - 1.5f, by - 1.8f, 1.5f * c), Rgba{1.0f, 1.0f, 1.0f, 0.8f});
  }
}

void draw_bush(DrawList& list, const WorldNode& node, float x, float y, float c, float fullness, float progress,
               Season season) {
  constexpr std::array<std::array<float, 3>, 4> leaves{{{-20, -18, 22}, {18, -20, 23}, {0, -34, 24}, {-2, -14, 22}}};
  constexpr std::array<SnowCap, 3> caps{{{-16, -32, 12}, {2, -50, 14}, {18, -36, 11}}};
  push_soft_shape(list, ellipse_desc(x, y, 42.0f * c, 13.0f * c), Rgba{0.0f, 0.1f, 0.0f, 0.22f}, 8.0f);
  OutlineGroup group;
  for (const auto& [dx, dy, r] : leaves) {
    push_outlined(group, circle_desc(x + dx * c, y + dy * c, r * c), rgb8(95, 176, 78), rgb8(60, 127, 55));
  }
  flush_outlined(group, list, rgb8(34, 69, 31), 2.5f);
  if (is_snowy(season, progress)) draw_snow_caps(list, caps, x, y, c);
  draw_berries(list, node, x, y, c, fullness);
}

// A rock shrinks to 0.55 of its size as it is mined out; its snow shrinks with it.
void draw_rock(DrawList& list, float x, float y, float c, float fullness, float progress, Season season) {
  // Half full gives 0.775. Only radii and heights take w; the offsets across keep to c, so the two
  // stones stay side by side as they shrink.
  const float w = 0.55f + 0.45f * fullness;
  push_soft_shape(list, ellipse_desc(x, y, 40.0f * c, 12.0f * c), ground_shadow, 8.0f);
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x - 6.0f * c, y - 18.0f * c * w, 30.0f * c * w, 22.0f * c * w, -0.2f),
                rgb8(183, 191, 198), rgb8(125, 135, 144));
  push_outlined(group, ellipse_desc(x + 16.0f * c, y - 10.0f * c * w, 20.0f * c * w, 14.0f * c * w, 0.3f),
                rgb8(169, 178, 186), rgb8(115, 125, 134));
  flush_outlined(group, list, rgb8(58, 63, 69), 2.5f);
  push_plain(list, ellipse_desc(x - 14.0f * c, y - 28.0f * c * w, 9.0f * c, 4.0f * c, -0.3f),
             Rgba{1.0f, 1.0f, 1.0f, 0.4f});
  // The green patch at the foot does not take w, so it keeps its size while the rock above it
  // shrinks.
  push_plain(list, ellipse_desc(x - 2.0f * c, y - 4.0f * c, 14.0f * c, 4.0f * c), with_alpha(rgb8(111, 165, 79), 0.8f));
  if (!is_snowy(season, progress)) return;
  const std::array<SnowCap, 3> caps{
      {{-10.0f, -36.0f * w, 16.0f * w}, {8.0f, -38.0f * w, 12.0f * w}, {18.0f, -22.0f * w, 9.0f * w}}};
  draw_snow_caps(list, caps, x, y, c);
}

// Grown by 1.5 in the dark colour first, so each tier or leaf carries its own thin outline.
void push_sapling_leaf(DrawList& list, const ShapeDesc& desc, const CanopyColours& colours) {
  push_plain(list, inflate_shape(desc, 1.5f), colours.dark);
  push_plain(list, desc, colours.light, colours.mid);
}

}  // namespace

void draw_tree(DrawList& list, const WorldNode& node, float x, float y, float c, float fullness, float sway,
               float shake, float t, float progress, Season season) {
  switch (node.kind) {
    case WorldNodeKind::Tree:
      // paint_world_node splits stump from standing tree at the same amount, so both tests have to
      // change together.
      if (node.amount >= 1.0f) {
        draw_grown_tree(list, node, x, y, c, fullness, sway, shake, t, progress, season);
      } else {
        draw_stump(list, node, x, y, c);
      }
      return;
    case WorldNodeKind::Bush:
      draw_bush(list, node, x, y, c, fullness, progress, season);
      return;
    case WorldNodeKind::Rock:
      draw_rock(list, x, y, c, fullness, progress, season);
      return;
  }
}

void draw_sapling(DrawList& list, float x, float y, float s, std::uint8_t species, float progress, Season season) {
  // No node id reaches this function, so a fixed 7 takes its place and the look depends on the
  // species byte alone.
  const TreeLook look = tree_palette(7, species);
  // Only the thickness has this floor: at s = 0.3 the stem is 12 tall but is drawn as thick as at
  // 0.5, so it does not thin away.
  const float stem = std::max(s, 0.5f);
  push_plain(list, capsule_desc(x, y, x, y - 40.0f * s, 2.4f * stem, 1.4f * stem), look.bark_dark);
  const std::optional<CanopyColours> colours = canopy_colours(look, progress, season);
  if (!colours) return;
  // The test reads the look rather than the argument, so a Hemlock picked by hash gets its tiers
  // too.
  if (look.species == hemlock) {
    constexpr std::array<float, 3> half_widths{14.0f, 11.0f, 8.0f};
    for (std::size_t i = 0; i < half_widths.size(); ++i) {
      const float w = half_widths[i] * s;
      // Tiers sit 14s, 24s and 34s up the stem. Each reaches 10s above and 6s below that, so a
      // tier's base overlaps the tip beneath it by 6s.
      const float a = y - (0.35f + 0.25f * static_cast<float>(i)) * 40.0f * s;
      push_sapling_leaf(list, triangle_desc(x - w, a + 6.0f * s, x + w, a + 6.0f * s, x, a - 10.0f * s, 1.5f),
                        *colours);
    }
    return;
  }
  // Offset to the side, share of the stem's height and tilt; the last leaf sits on the very tip.
  constexpr std::array<std::array<float, 3>, 3> leaves{
      {{-7.0f, 0.62f, -0.6f}, {7.0f, 0.72f, 0.6f}, {0.0f, 1.0f, 0.0f}}};
  for (const auto& [dx, f, r] : leaves) {
    push_sapling_leaf(list, ellipse_desc(x + dx * s, y - f * 40.0f * s, 8.0f * s, 4.6f * s, r), *colours);
  }
}

}  // namespace wendle
