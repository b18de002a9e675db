/*
 * Draws trees as layers: shadow, trunk and ground litter in one call, the leafy or bare crown in
 * another. tree_palette turns a seed and a species into a TreeLook, which holds the colours and
 * season dates that the painters then read; finer detail is hashed again from the look's seed at
 * each draw, so nothing is stored for it. The season passes in whole steps, not smoothly, so a
 * tree's leaves, litter and branches change only at a few moments. canopy_colours decides between
 * leaves and bare wood, and its empty result is what sends draw_tree_canopy to the branches.
 */
#include "paint/trees.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/materials.h"
#include "paint/paint_hash.h"
#include "paint/snow.h"
#include "sim/village/grove.h"
#include "sim/village/world.h"

namespace wendle {
namespace {

// ---- Tables -------------------------------------------------------------------------------------------

struct LeafRow {
  Rgba light, mid, dark;
};

// A species' colours. A variant unit v below a split picks the first row; a split of 1 means one row.
struct SpeciesColours {
  std::array<LeafRow, 2> leaves;
  // Compared with the same unit v as autumn_split, so the two choices are linked. A Sugar Maple
  // with v = 0.55 takes its first leaf row (below 0.6) and its second autumn row (not below 0.5).
  float leaf_split;
  std::array<LeafRow, 2> autumn;
  float autumn_split;
  Rgba bark_light, bark_dark;
  // Trunk height before the seed varies it by up to 12% either way.
  float height;
};

constexpr LeafRow row(Rgba a, Rgba b, Rgba c) { return {a, b, c}; }

constexpr LeafRow maple_green = row(rgb8(79, 166, 74), rgb8(47, 111, 52), rgb8(30, 61, 30));
constexpr LeafRow oak_green = row(rgb8(63, 143, 68), rgb8(37, 95, 46), rgb8(21, 52, 26));
constexpr LeafRow tulip_green = row(rgb8(120, 184, 76), rgb8(70, 131, 47), rgb8(36, 68, 26));
constexpr LeafRow buckeye_green = row(rgb8(60, 138, 66), rgb8(34, 88, 43), rgb8(19, 50, 25));
constexpr LeafRow sycamore_green = row(rgb8(111, 174, 76), rgb8(63, 122, 52), rgb8(31, 61, 28));
constexpr LeafRow hemlock_green = row(rgb8(63, 138, 74), rgb8(36, 92, 51), rgb8(23, 58, 32));
constexpr LeafRow oak_brown = row(rgb8(184, 105, 58), rgb8(126, 66, 36), rgb8(58, 30, 14));
constexpr LeafRow tulip_gold = row(rgb8(230, 200, 74), rgb8(176, 142, 42), rgb8(74, 60, 18));
constexpr LeafRow buckeye_orange = row(rgb8(227, 154, 62), rgb8(168, 94, 38), rgb8(69, 36, 16));
constexpr LeafRow sycamore_gold = row(rgb8(217, 176, 76), rgb8(164, 119, 44), rgb8(74, 53, 18));

// Rows here and in species_shapes are indexed by the species number, so both tables must keep the
// order of TreeSpecies.
constexpr std::array<SpeciesColours, tree_species_count> species_colours{{
    {{maple_green, row(rgb8(90, 174, 76), rgb8(53, 122, 54), rgb8(31, 64, 30))},
     0.6f,
     {row(rgb8(232, 145, 58), rgb8(184, 90, 38), rgb8(74, 36, 16)),
      row(rgb8(216, 85, 58), rgb8(158, 47, 36), rgb8(64, 20, 14))},
     0.5f,
     rgb8(154, 134, 112),
     rgb8(99, 82, 64),
     70.0f},
    {{oak_green, oak_green}, 1.0f, {oak_brown, oak_brown}, 1.0f, rgb8(140, 108, 76), rgb8(84, 64, 44), 59.5f},
    {{tulip_green, tulip_green}, 1.0f, {tulip_gold, tulip_gold}, 1.0f, rgb8(164, 156, 140), rgb8(108, 101, 88), 80.5f},
    {{buckeye_green, buckeye_green},
     1.0f,
     {buckeye_orange, buckeye_orange},
     1.0f,
     rgb8(138, 132, 122),
     rgb8(87, 82, 74),
     70.0f},
    {{sycamore_green, row(rgb8(130, 187, 82), rgb8(79, 136, 54), rgb8(39, 70, 27))},
     0.55f,
     {sycamore_gold, sycamore_gold},
     1.0f,
     rgb8(239, 233, 218),
     rgb8(143, 133, 116),
     73.5f},
    // A Hemlock never turns: its autumn row only keeps the record whole.
    {{hemlock_green, row(rgb8(79, 154, 98), rgb8(44, 104, 70), rgb8(24, 58, 40))},
     0.6f,
     {hemlock_green, hemlock_green},
     1.0f,
     timber,
     timber_shade,
     42.0f},
}};

// A leaf clump: its offset from the canopy's centre and its radius, in units of the tree's scale.
struct Blob {
  float x, y, r;
};

constexpr std::array<Blob, 5> maple_blobs{{{0, -10, 46}, {-34, 10, 34}, {34, 8, 36}, {-14, -40, 34}, {18, -36, 32}}};
constexpr std::array<Blob, 7> oak_blobs{
    {{0, -8, 40}, {-42, 8, 31}, {42, 6, 32}, {-22, -28, 30}, {24, -26, 29}, {-64, 16, 22}, {64, 14, 22}}};
constexpr std::array<Blob, 7> tulip_blobs{
    {{0, 4, 37}, {-21, 18, 30}, {21, 16, 31}, {-10, -26, 34}, {12, -36, 31}, {-2, -58, 29}, {4, -76, 22}}};
constexpr std::array<Blob, 6> buckeye_blobs{
    {{0, -6, 40}, {-30, 12, 30}, {30, 10, 31}, {-20, -36, 30}, {20, -38, 30}, {0, -58, 26}}};
constexpr std::array<Blob, 10> sycamore_blobs{{{-46, 4, 29},
                                               {-60, -14, 22},
                                               {-32, -18, 24},
                                               {46, 2, 30},
                                               {60, -16, 22},
                                               {30, -20, 24},
                                               {0, -50, 33},
                                               {-20, -64, 24},
                                               {20, -66, 25},
                                               {0, -34, 20}}};
// Sizes the twig array in draw_bare_branches, so it has to be the longest blob list; a species
// given more than ten blobs must raise it.
constexpr std::size_t max_blobs = sycamore_blobs.size();

// A species' sizes and layouts. The blob list also places the bare branches and their snow, so Hemlock,
// which has tiers instead of blobs, borrows the Sugar Maple's for its branches.
struct SpeciesShape {
  float foot_radius, top_radius, shadow_half_width;
  std::span<const Blob> blobs;
  std::array<Blob, 2> highlights;  // the second always has radius 10
};

// Hemlock's highlights stay empty because its canopy is drawn from tiers and does not reach the
// code that reads them.
constexpr std::array<SpeciesShape, tree_species_count> species_shapes{{
    {13, 9, 55, maple_blobs, {{{-10, -34, 14}, {26, -22, 10}}}},
    {15, 10, 66, oak_blobs, {{{-22, -32, 14}, {30, -20, 10}}}},
    {12, 9, 55, tulip_blobs, {{{-8, -64, 11}, {12, -24, 10}}}},
    {13, 9, 55, buckeye_blobs, {{{-14, -44, 13}, {22, -20, 10}}}},
    {13, 9, 66, sycamore_blobs, {{{-8, -62, 13}, {-50, -12, 10}}}},
    {10, 8, 55, maple_blobs, {}},
}};

constexpr std::uint8_t sycamore = static_cast<std::uint8_t>(TreeSpecies::Sycamore);
constexpr std::uint8_t hemlock = static_cast<std::uint8_t>(TreeSpecies::Hemlock);
constexpr std::uint8_t buckeye = static_cast<std::uint8_t>(TreeSpecies::OhioBuckeye);
constexpr std::uint8_t tulip = static_cast<std::uint8_t>(TreeSpecies::TulipTree);

constexpr Rgba fresh_green = rgb8(198, 224, 112);

// A look built by hand may carry any byte; it draws as a Sugar Maple rather than read past a table.
std::size_t species_row(std::uint8_t species) { return is_tree_species(species) ? species : 0; }

// ---- Hashing ------------------------------------------------------------------------------------------

// The painters' detail units of one tree: k(n) = (seed x 668265263) ^ n through the tree hash.
struct TreeKeys {
  std::uint32_t base;
  // The same n gives the same unit, so each kind of detail keeps to its own range: blobs and tiers
  // from 0, Sycamore branches 160 to 176, bark from 240, seed balls from 320, nuts from 400,
  // candles from 480, fallen leaves from 560. A new detail needs a free range, or it will move in
  // step with another.
  float unit(std::uint32_t n) const { return tree_unit(base ^ n); }
  // Spreads a unit from 0 to 1 over -1 to 1, for offsets to either side.
  float sign(std::uint32_t n) const { return 2.0f * unit(n) - 1.0f; }
};

TreeKeys keys_of(std::uint32_t seed) { return {seed * 668265263u}; }

// ---- Season steps -------------------------------------------------------------------------------------

// Whole steps of span / steps gone since `start`, held to lo..steps.
int season_step(float p, float start, float span, int steps, int lo) {
  // With start 0.2, span 0.15 and 4 steps, p = 0.26 gives 1.6 and so step 1. Before the start the
  // floor is negative and lo holds it.
  const int s = saturate_cast<int>(std::floor((p - start) / span * static_cast<float>(steps)));
  return std::clamp(s, lo, steps);
}

// The eight Spring stages of leaf growth, 1 as soon as the leaves are out.
int spring_stage(const TreeLook& look, float p) { return season_step(p, look.leaf_out, 0.28f, 8, 1); }
// turn_start is at most 0.44, so the turn is over by 0.59, before the earliest drop at 0.72.
int turn_step(const TreeLook& look, float p) { return season_step(p, look.turn_start, 0.15f, 4, 0); }
// drop_start is at most 0.87, so the last step comes by 0.99 and the tree is bare before Winter
// begins.
int drop_step(const TreeLook& look, float p) { return season_step(p, look.drop_start, 0.12f, 4, 0); }

// ---- Trunk pieces -------------------------------------------------------------------------------------

struct TrunkTop {
  float x, y;
};

// A Sycamore's own pale branches and bark patches, which are not colours of its look.
struct SycamoreBark {
  Rgba branches;
  std::array<Rgba, 3> patches;
};

constexpr SycamoreBark sycamore_bark{
    {0.95f, 0.93f, 0.87f, 1.0f},
    {{{0.62f, 0.60f, 0.47f, 0.85f}, {0.55f, 0.52f, 0.47f, 0.80f}, {0.73f, 0.69f, 0.55f, 0.80f}}}};

void add_sycamore_branches(OutlineGroup& group, const TreeKeys& k, const TreeLook& look, const Rgba& colour,
                           TrunkTop top, float c) {
  // An end offset from the canopy's centre, then the hash number for the bend; the numbers are
  // small whole values, so the cast back from float is exact.
  constexpr std::array<std::array<float, 3>, 3> branches{{{-40, -4, 160}, {40, -6, 168}, {0, -40, 176}}};
  for (const auto& [b, cc, n] : branches) {
    const float ex = top.x + b * look.mirror * c;
    const float ey = top.y - 30.0f * c + cc * c;
    const float mx = (top.x + ex) * 0.5f + k.sign(static_cast<std::uint32_t>(n)) * 6.0f * c;
    const float my = (top.y + ey) * 0.5f;
    // The branch starts 6 units below the trunk's top, which buries the joint in the trunk.
    push_outlined_solid(group, bezier_desc(top.x, top.y + 6.0f * c, mx, my, ex, ey, 6.5f * c, 3.0f * c), colour);
  }
}

void draw_sycamore_bark(DrawList& list, const TreeKeys& k, const SpeciesShape& shape,
                        const std::array<Rgba, 3>& patch_colours, float x, float y, TrunkTop top, float c) {
  const float foot_y = y - 4.0f;
  for (std::uint32_t i = 0; i < 7; ++i) {
    const std::uint32_t n = 240 + 8 * i;
    // The patches climb from 0.12 to 0.78 of the trunk's height, each moved by at most 0.04.
    const float t = 0.12f + 0.11f * static_cast<float>(i) + k.sign(n) * 0.04f;
    // The trunk's radius at height t: with 13 at the foot and 9 at the top, t = 0.5 gives 11.
    // Patches are sized and shifted by it; 0.45 of shift and at most 0.40 of half width add up to
    // 0.85, inside the trunk's edge.
    const float w = (shape.foot_radius + (shape.top_radius - shape.foot_radius) * t) * c;
    const float px = x + (top.x - x) * t + k.sign(n + 1) * 0.45f * w;
    const float py = foot_y + (top.y - foot_y) * t;
    const float rx = (0.28f + 0.12f * std::fabs(k.sign(n + 2))) * w;
    push_plain(list, ellipse_desc(px, py, rx, 0.2f * w, k.sign(n + 3) * 0.6f), patch_colours[i % 3]);
  }
}

Rgba shaded_leaf(const Rgba& c) {
  return {nan_clamp(c.r * 0.9f, 0.0f, 1.0f), nan_clamp(c.g * 0.9f, 0.0f, 1.0f), nan_clamp(c.b * 0.9f, 0.0f, 1.0f), c.a};
}

void draw_fallen_leaves(DrawList& list, const TreeKeys& k, const TreeLook& look, std::uint32_t groups, float half_width,
                        float x, float y, float c) {
  const Rgba mid = shaded_leaf(look.autumn_mid);
  const Rgba light = shaded_leaf(look.autumn_light);
  // Four leaves to a group. A leaf's place depends on j alone, so a new group adds leaves and
  // leaves the earlier ones where they lie.
  for (std::uint32_t j = 0; j < 4 * groups; ++j) {
    const std::uint32_t n = 560 + 8 * j;
    const float a = k.sign(n) * pi;
    // At least 0.35 of the way out, so that the leaves do not heap up on the foot.
    const float f = 0.35f + 0.65f * std::fabs(k.sign(n + 1));
    const float lx = x + std::cos(a) * f * half_width * 1.1f * c;
    // The absolute sine keeps leaves from scattering behind the trunk: they lie from 2 units above
    // the foot line to 16 below it.
    const float ly = y + std::fabs(std::sin(a)) * f * 18.0f * c - 2.0f * c;
    push_plain(list, ellipse_desc(lx, ly, 4.6f * c, 2.4f * c, k.sign(n + 2) * 1.5f), j % 3 == 0 ? mid : light);
  }
}

void draw_buckeye_nuts(DrawList& list, const TreeKeys& k, const TreeLook& look, float x, float y, float c) {
  constexpr std::array<float, 3> side{1.0f, -0.8f, 1.0f};
  for (std::uint32_t i = 0; i < 3; ++i) {
    const std::uint32_t m = 401 + 8 * i;
    // Drops a nut for the lowest quarter of the range, so trees differ in how many they have.
    if (k.sign(m - 1) < -0.5f) continue;
    // Before mirroring, the three nuts lie at 26, 48 x -0.8 = -38.4 and 70 units from the foot.
    const float nx = x + (26.0f + 22.0f * static_cast<float>(i)) * side[i] * look.mirror * c;
    const float ny = y + (4.0f + 4.0f * k.sign(m)) * c;
    push_plain(list, ellipse_desc(nx, ny, 6.2f * c, 5.4f * c), rgb8(42, 22, 8));
    push_plain(list, ellipse_desc(nx, ny, 5.2f * c, 4.4f * c), rgb8(138, 74, 34), rgb8(78, 36, 16));
    push_plain(list, ellipse_desc(nx - 1.2f * c, ny + 1.6f * c, 2.6f * c, 1.8f * c, 0.2f), rgb8(217, 192, 143));
    push_plain(list, circle_desc(nx + 1.6f * c, ny - 1.8f * c, 1.1f * c), Rgba{1.0f, 1.0f, 1.0f, 0.7f});
  }
}

// ---- Canopy pieces ------------------------------------------------------------------------------------

// Where blob j's bare branch ends, as an offset from the trunk top.
struct Offset {
  float x, y;
};

// Uses the hash numbers 8j and 8j + 1 as draw_blob_canopy does, so a branch leans the way its leaf
// clump was moved. For the blob at (-34, 10) and no jitter, the end is 30.6 units to the side and
// 9 - 10 - 30 = -31 in y, that is, above the trunk's top.
Offset branch_reach(const TreeKeys& k, const TreeLook& look, const Blob& blob, std::uint32_t j, float c) {
  return {(k.sign(8 * j) * 6.0f + 0.9f * blob.x) * look.mirror * c,
          (k.sign(8 * j + 1) * 6.0f + 0.9f * blob.y - 10.0f) * c - 30.0f * c};
}

void draw_branch_snow(DrawList& list, const TreeKeys& k, const TreeLook& look, float x, float y, float c) {
  const float bx = x + look.lean * c;
  const float by = y - look.trunk_height * c;
  const std::span<const Blob> blobs = species_shapes[species_row(look.species)].blobs;
  for (std::uint32_t j = 0; j < blobs.size(); ++j) {
    const Offset e = branch_reach(k, look, blobs[j], j, c);
    // Snow lies along the straight line to the branch's end, from 0.3 to 0.75 of it, lifted by 3
    // and then 2 units to rest on the upper side.
    push_plain(list,
               capsule_desc(bx + 0.3f * e.x, by + 0.3f * e.y - 3.0f * c, bx + 0.75f * e.x, by + 0.75f * e.y - 2.0f * c, 2.4f * c, 1.4f * c),
               snow_white);
  }
}

struct HemlockTier {
  float axis, half_width, base, apex_x, apex_y;
};

// Tier 0 is the lowest and widest. Half widths go 54, 43, 32, 21 and the bases rise by 30; at h =
// 1 a tier is 58 deep, so it overlaps the next by 28 and no trunk shows between them.
HemlockTier hemlock_tier(const TreeKeys& k, const TreeLook& look, float x, float y, float c, float h, std::uint32_t i) {
  const float fi = static_cast<float>(i);
  const float depth = (0.8f + 0.2f * h) * 58.0f * c;
  // The lowest base hangs 12 units below the trunk's top and hides it.
  const float lowest_base = y - look.trunk_height * c + 12.0f * c;
  const float axis = x + look.lean * c + k.sign(8 * i) * 3.0f * c;
  const float base = lowest_base - 30.0f * fi * c;
  return {axis, (54.0f - 11.0f * fi) * c * h, base, axis + k.sign(8 * i + 1) * 4.0f * c, base - depth};
}

void draw_tier_snow(DrawList& list, const HemlockTier& t, float c) {
  // lx and rx are the midpoints of the tier's two sloping sides, so the snow triangle covers
  // exactly its upper half.
  const float lx = (t.axis - t.half_width + t.apex_x) * 0.5f;
  const float rx = (t.axis + t.half_width + t.apex_x) * 0.5f;
  const float my = (t.base + t.apex_y) * 0.5f;
  push_plain(list, triangle_desc(lx, my, rx, my, t.apex_x, t.apex_y, 3.0f), snow_white);
  // Three discs along the snow's lower edge break up the straight line.
  for (const float q : {0.2f, 0.5f, 0.8f}) {
    push_plain(list, circle_desc(lx + (rx - lx) * q, my + 1.0f, 3.6f * c), snow_white);
  }
  const float reach = 0.92f * t.half_width;
  push_plain(list,
             capsule_desc(t.axis - reach, t.base - 2.0f * c, t.axis + reach, t.base - 2.0f * c, 2.4f * c, 2.4f * c),
             snow_white);
}

void draw_hemlock_tiers(DrawList& list, const TreeKeys& k, const TreeLook& look, const CanopyColours& colours, float x,
                        float y, float c, float h, bool snowy) {
  const std::uint32_t tiers = k.sign(72) > 0.3f ? 4 : 3;
  OutlineGroup group;
  // Tiers go in from the bottom up, so that an upper one overlaps the one below.
  for (std::uint32_t i = 0; i < tiers; ++i) {
    const HemlockTier t = hemlock_tier(k, look, x, y, c, h, i);
    push_outlined(group,
                  triangle_desc(t.axis - t.half_width, t.base, t.axis + t.half_width, t.base, t.apex_x, t.apex_y, 5.0f),
                  colours.light, colours.mid);
  }
  flush_outlined(group, list, colours.dark, 2.6f);
  if (!snowy) return;
  // The tiers are worked out again from the same keys and so match those drawn. Snow waits for the
  // flush, or the tiers would cover it.
  for (std::uint32_t i = 0; i < tiers; ++i) draw_tier_snow(list, hemlock_tier(k, look, x, y, c, h, i), c);
}

void draw_blob_canopy(DrawList& list, const TreeKeys& k, const TreeLook& look, const SpeciesShape& shape,
                      const CanopyColours& colours, float cx, float cy, float c, float h) {
  OutlineGroup group;
  for (std::uint32_t j = 0; j < shape.blobs.size(); ++j) {
    const Blob& b = shape.blobs[j];
    const float bx = cx + (b.x + 5.0f * k.sign(8 * j)) * look.mirror * c;
    const float by = cy + (b.y + 5.0f * k.sign(8 * j + 1)) * c;
    // h shrinks the clumps but not their distances, so a thin canopy breaks into tufts around the
    // branch ends instead of closing in on the trunk.
    const float r = (1.0f + 0.1f * k.sign(8 * j + 2)) * b.r * c * h;
    push_outlined(group, circle_desc(bx, by, r), colours.light, colours.mid);
  }
  flush_outlined(group, list, colours.dark, 2.8f);
  const Rgba& l = colours.light;
  // Lightens the leaf colour by 55% of the way to white, but blue only towards 0.85, which keeps
  // the glint warm.
  const Rgba glint{l.r + (1.0f - l.r) * 0.55f, l.g + (1.0f - l.g) * 0.55f, l.b + (0.85f - l.b) * 0.55f, 0.35f};
  for (const Blob& hl : shape.highlights) {
    push_soft_shape(list, circle_desc(cx + hl.x * look.mirror * c, cy + hl.y * c, hl.r * c * h), glint, 6.0f);
  }
}

void draw_buckeye_candles(DrawList& list, const TreeKeys& k, const TreeLook& look, float cx, float cy, float c,
                          float h) {
  constexpr std::array<Offset, 5> points{{{-30, -40}, {-4, -66}, {24, -52}, {38, -6}, {-40, -2}}};
  for (std::uint32_t i = 0; i < points.size(); ++i) {
    const std::uint32_t m = 480 + 8 * i;
    // Leaves out a candle for the lowest 35% of the range.
    if (k.sign(m) < -0.3f) continue;
    // Unlike the clumps, the candles' places are scaled by h, so they move inwards as the canopy
    // thins.
    const float e = cx + (points[i].x + 5.0f * k.sign(m + 1)) * look.mirror * c * h;
    const float base = cy + points[i].y * c * h;
    const float apex = e + k.sign(m + 2) * 2.0f * c;
    push_plain(list, triangle_desc(e - 5.5f * c, base, e + 5.5f * c, base, apex, base - 15.0f * c, 2.4f * c),
               rgb8(106, 90, 42));
    push_plain(
        list,
        triangle_desc(e - 4.2f * c, base - 0.8f * c, e + 4.2f * c, base - 0.8f * c, apex, base - 13.6f * c, 2.0f * c),
        rgb8(251, 243, 200), rgb8(232, 210, 122));
  }
}

}  // namespace

// ---- Look and season ----------------------------------------------------------------------------------

std::uint8_t tree_species_pick(float e) {
  // Upper ends of the species' shares. A unit of 0.6 is past 0.54 but below 0.7 and gives 3;
  // anything from 0.86 up, or a NaN, passes all five cuts and gives 5.
  constexpr std::array<float, 5> cuts{0.22f, 0.4f, 0.54f, 0.7f, 0.86f};
  std::uint8_t s = 0;
  while (s < cuts.size() && !(e < cuts[s])) ++s;
  return s;
}

TreeLook tree_palette(std::uint32_t seed, std::uint8_t species) {
  const std::uint32_t base = seed * 0x9e3779b9u;
  const auto unit = [base](std::uint32_t salt) { return tree_unit(base ^ salt); };
  // A species byte that is not valid is replaced by one picked from the seed, so the same seed
  // still gives the same tree.
  if (!is_tree_species(species)) species = tree_species_pick(unit(0x85ebca6bu));
  const SpeciesColours& sc = species_colours[species];
  const float v = unit(0x0bd794d6u);
  const LeafRow& leaves = sc.leaves[v < sc.leaf_split ? 0 : 1];
  const LeafRow& autumn = sc.autumn[v < sc.autumn_split ? 0 : 1];

  TreeLook look;
  look.leaf_light = leaves.light;
  look.leaf_mid = leaves.mid;
  look.leaf_dark = leaves.dark;
  look.autumn_light = autumn.light;
  look.autumn_mid = autumn.mid;
  look.autumn_dark = autumn.dark;
  look.leaf_out = 0.02f + 0.12f * unit(0xb54a1dc3u);
  look.turn_start = 0.04f + 0.4f * unit(0xa97288edu);
  look.drop_start = 0.72f + 0.15f * unit(0x2f5e5358u);
  look.bark_light = sc.bark_light;
  look.bark_dark = sc.bark_dark;
  // The factor runs from 0.88 to 1.12: a Sugar Maple's 70 becomes 61.6 to 78.4.
  look.trunk_height = sc.height * (0.88f + 0.24f * unit(0x17af29acu));
  // Tulip Trees grow straight.
  look.lean = (unit(0x9d9af417u) - 0.5f) * (species == tulip ? 6.0f : 14.0f);
  // Flips the crown's layout left to right, so one blob list serves two shapes of tree.
  look.mirror = unit(0x2386be82u) < 0.5f ? -1.0f : 1.0f;
  // The plain seed is kept, not base: keys_of does its own multiplication, with another constant.
  look.look_seed = seed;
  look.species = species;
  return look;
}

// An empty result means bare branches. Both ends of the leafy time meet Summer's colours: Spring's
// last stage and Fall's first step each blend by 0.
std::optional<CanopyColours> canopy_colours(const TreeLook& look, float progress, Season season) {
  const CanopyColours summer{look.leaf_light, look.leaf_mid, look.leaf_dark};
  // Before the switch, so that a Hemlock stays green and leafy through Winter too.
  if (look.species == hemlock) return summer;
  switch (season) {
    case Season::Spring: {
      if (progress < look.leaf_out) return std::nullopt;
      // Fresh leaves start yellow-green and darken step by step.
      const float t = static_cast<float>(8 - spring_stage(look, progress)) / 8.0f * 0.45f;
      // At stage 1 t is 7/8 x 0.45, about 0.39; at stage 8 it is 0. The middle colour takes only
      // 0.6 of that and the dark edge none, so the outline keeps its strength.
      return CanopyColours{mix(look.leaf_light, fresh_green, t), mix(look.leaf_mid, fresh_green, 0.6f * t),
                           look.leaf_dark};
    }
    case Season::Summer:
      return summer;
    case Season::Fall: {
      // After the fourth drop step the crown is bare, which keeps the same step out of the
      // thinning in draw_tree_canopy.
      if (drop_step(look, progress) == 4) return std::nullopt;
      const float f = static_cast<float>(turn_step(look, progress)) / 4.0f;
      return CanopyColours{mix(look.leaf_light, look.autumn_light, f), mix(look.leaf_mid, look.autumn_mid, f),
                           mix(look.leaf_dark, look.autumn_dark, f)};
    }
    default:
      return std::nullopt;
  }
}

std::uint32_t fallen_leaf_count(const TreeLook& look, float progress, Season season) {
  if (season != Season::Fall || look.species == hemlock) return 0;
  // The turn gives up to 2 groups and the drop up to 4, so the cap of 5 does bite at the end. A
  // fully turned tree at drop step 1 has 2 + 1 = 3 groups, or 12 leaves.
  const int count = turn_step(look, progress) / 2 + drop_step(look, progress);
  return static_cast<std::uint32_t>(std::min(count, 5));
}

namespace {

// The trunk, with the Sycamore's bark colours given so that an icon's silhouette can hide them.
void paint_trunk(DrawList& list, float x, float y, float c, const TreeLook& look, float sway, float progress,
                 Season season, const SycamoreBark& bark) {
  const TreeKeys k = keys_of(look.look_seed);
  const SpeciesShape& shape = species_shapes[species_row(look.species)];
  // Sway moves only the trunk's top. draw_tree_canopy takes no sway, so its caller has to shift x
  // by the same amount for the crown to stay on the trunk.
  const TrunkTop top{x + sway + look.lean * c, y - look.trunk_height * c};
  const float half_width = shape.shadow_half_width;

  push_soft_shape(list, ellipse_desc(x, y, half_width * c, 16.0f * c), ground_shadow, 10.0f);
  OutlineGroup group;
  // The 4 lifts the foot just off the ground line at every scale.
  push_outlined(group, capsule_desc(x, y - 4.0f, top.x, top.y, shape.foot_radius * c, shape.top_radius * c),
                look.bark_light, look.bark_dark);
  // The branches must join the group before the flush, to be outlined together with the trunk; the
  // bark patches must come after it, to lie on the trunk.
  if (look.species == sycamore) add_sycamore_branches(group, k, look, bark.branches, top, c);
  flush_outlined(group, list, outline_colour, 2.5f);
  if (look.species == sycamore) draw_sycamore_bark(list, k, shape, bark.patches, x, y, top, c);

  draw_fallen_leaves(list, k, look, fallen_leaf_count(look, progress, season), half_width, x, y, c);
  if (look.species == buckeye && season == Season::Fall) draw_buckeye_nuts(list, k, look, x, y, c);
}

}  // namespace

// ---- Painters -----------------------------------------------------------------------------------------

void draw_tree_trunk(DrawList& list, float x, float y, float c, const TreeLook& look, float sway, float progress,
                     Season season) {
  paint_trunk(list, x, y, c, look, sway, progress, season, sycamore_bark);
}

void draw_tree_canopy(DrawList& list, float x, float y, float c, float fullness, const TreeLook& look, float progress,
                      Season season) {
  const TreeKeys k = keys_of(look.look_seed);
  const SpeciesShape& shape = species_shapes[species_row(look.species)];
  const float cx = x + look.lean * c;
  // The canopy's centre is 30 units above the trunk's top, the same lift that branch_reach adds;
  // change one and the branches no longer meet the leaves.
  const float cy = y - look.trunk_height * c - 30.0f * c;
  const bool snowy = is_snowy(season, progress);
  const std::optional<CanopyColours> colours = canopy_colours(look, progress, season);

  if (!colours) {
    // Buds appear from 0.04 of Spring, the moment is_snowy turns false, so they are not drawn
    // together with snow. A tree whose leaf_out comes before 0.04 goes from bare to leafy without
    // buds.
    draw_bare_branches(list, x, y, c, look, season == Season::Spring && progress >= 0.04f);
    if (snowy) draw_branch_snow(list, k, look, x, y, c);
    if (look.species == sycamore) draw_seed_balls(list, cx, cy, c, 0.8f, look.mirror, look.look_seed);
    return;
  }
  if (look.species == hemlock) {
    // Fullness 0 still gives 0.65 of the size, so even the sparsest crown covers the trunk's top.
    draw_hemlock_tiers(list, k, look, *colours, x, y, c, 0.65f + 0.35f * fullness, snowy);
    return;
  }

  // A canopy still growing out in Spring, or thinning in Fall, lets its branches show through.
  float h = 0.65f + 0.35f * fullness;
  int stage = 0;
  if (season == Season::Spring) {
    stage = spring_stage(look, progress);
    // Pushed before the canopy, so that the leaves cover the branches where the clumps have grown.
    // At stage 8 the branches are left out.
    if (stage <= 7) draw_bare_branches(list, x, y, c, look, false);
    // Stage 1 gives 0.25 + 0.75 / 8, about 0.34 of the full size, and stage 8 gives all of it.
    h *= 0.25f + 0.75f * static_cast<float>(stage) / 8.0f;
  } else if (season == Season::Fall) {
    const int drop = drop_step(look, progress);
    if (drop >= 1) draw_bare_branches(list, x, y, c, look, false);
    // The largest drop here is 3, as step 4 has already returned as bare: 1 - 0.48 leaves 0.52.
    h *= 1.0f - 0.16f * static_cast<float>(drop);
  }

  draw_blob_canopy(list, k, look, shape, *colours, cx, cy, c, h);
  // Stages 6 to 8 include the rest of Spring after the leaves are full, so the candles stay until
  // Summer.
  if (look.species == buckeye && season == Season::Spring && stage >= 6) {
    draw_buckeye_candles(list, k, look, cx, cy, c, h);
  }
  if (look.species == sycamore && season == Season::Fall) {
    draw_seed_balls(list, cx, cy, c, h, look.mirror, look.look_seed);
  }
}

void draw_bare_branches(DrawList& list, float x, float y, float c, const TreeLook& look, bool buds) {
  const TreeKeys k = keys_of(look.look_seed);
  const std::span<const Blob> blobs = species_shapes[species_row(look.species)].blobs;
  const float bx = x + look.lean * c;
  const float by = y - look.trunk_height * c;

  // Two twigs to a branch, hence twice the longest blob list; only the first `ends` entries are
  // filled.
  std::array<Offset, 2 * max_blobs> twig_ends{};
  std::size_t ends = 0;
  OutlineGroup group;
  for (std::uint32_t j = 0; j < blobs.size(); ++j) {
    const Offset e = branch_reach(k, look, blobs[j], j, c);
    const float gx = bx + e.x;
    const float gy = by + e.y;
    // The curve's control point lies near the middle of the branch, moved up to 8 units sideways
    // and lifted by 6, which gives the branch its bow.
    const float ctl_x = bx + 0.45f * (gx - bx) + k.sign(8 * j + 3) * 8.0f * c;
    const float ctl_y = by + 0.45f * (gy - by) - 6.0f * c;
    push_outlined(group, bezier_desc(bx, by + 4.0f * c, ctl_x, ctl_y, gx, gy, 5.0f * c, 1.8f * c), look.bark_light,
                  look.bark_dark);

    // Two twigs fork at 45 degrees either side of the branch's last direction.
    const float len = std::hypot(gx - ctl_x, gy - ctl_y);
    // The last direction runs from the control point to the end. If the two coincide the length is
    // 0, and a zero direction gives twigs of no length instead of a division by zero.
    const float dx = len > 0.0f ? (gx - ctl_x) / len : 0.0f;
    const float dy = len > 0.0f ? (gy - ctl_y) / len : 0.0f;
    const float twig = (11.0f + 4.0f * k.sign(8 * j + 4)) * c;
    for (const float s : {1.0f, -1.0f}) {
      // 0.7 stands for the sine and cosine of 45 degrees. A branch ending along (1, 0) gets twigs
      // along (0.7, 0.7) and (0.7, -0.7).
      const float tx = gx + twig * (0.7f * dx + 0.7f * s * -dy);
      const float ty = gy + twig * (0.7f * dy + 0.7f * s * dx);
      push_outlined_solid(group, capsule_desc(gx, gy, tx, ty, 1.5f * c, 0.7f * c), look.bark_light);
      twig_ends[ends++] = {tx, ty};
    }
  }
  flush_outlined(group, list, outline_colour, 2.0f);
  if (!buds) return;
  for (std::size_t i = 0; i < ends; ++i) {
    // Buds follow the flush so that they sit on top of the twig ends; the darker, larger disc is
    // their rim.
    push_plain(list, circle_desc(twig_ends[i].x, twig_ends[i].y, 2.6f * c), rgb8(60, 106, 42));
    push_plain(list, circle_desc(twig_ends[i].x, twig_ends[i].y, 1.9f * c), rgb8(159, 208, 96));
  }
}

void draw_seed_balls(DrawList& list, float cx, float cy, float c, float spread, float mirror, std::uint32_t seed) {
  constexpr std::array<Offset, 4> candidates{{{-52, 26}, {-34, 20}, {40, 24}, {56, 18}}};
  const TreeKeys k = keys_of(seed);
  for (std::uint32_t i = 0; i < candidates.size(); ++i) {
    const std::uint32_t m = 320 + 8 * i;
    // Leaves out a ball for the lowest 30% of the range.
    if (k.sign(m) < -0.4f) continue;
    const float sx = cx + (candidates[i].x + 4.0f * k.sign(m + 1)) * mirror * c;
    // Spread scales only the height about the canopy's centre: at 0.8 the first ball's stalk
    // starts (26 - 8) x 0.8 = 14.4 units below it.
    const float sy = cy + (candidates[i].y - 8.0f) * c * spread;
    const float ball_y = sy + (10.0f + 3.0f * k.sign(m + 2)) * c;
    push_plain(list, capsule_desc(sx, sy, sx, ball_y, 0.9f * c, 0.9f * c), rgb8(90, 67, 38));
    push_plain(list, circle_desc(sx, ball_y, 5.2f * c), rgb8(63, 44, 24));
    push_plain(list, circle_desc(sx, ball_y, 4.2f * c), rgb8(176, 138, 82), rgb8(122, 90, 48));
  }
}

void draw_tree_icon(DrawList& list, std::uint8_t species, float x, float y, float c, bool silhouette) {
  // A fixed seed, so a species has the same icon wherever it is drawn.
  TreeLook look = tree_palette(11, species);
  SycamoreBark trunk_bark = sycamore_bark;
  if (silhouette) {
    constexpr Rgba fill = rgb8(44, 74, 42);
    constexpr Rgba dark = rgb8(28, 48, 27);
    // Set before painting, since the painters read their colours from the look. Light and mid are
    // equal, which flattens the shading from one to the other.
    look.leaf_light = look.leaf_mid = look.autumn_light = look.autumn_mid = fill;
    look.bark_light = look.bark_dark = fill;
    look.leaf_dark = look.autumn_dark = dark;
    // A silhouette hides the species' colours, the Sycamore's pale bark too.
    trunk_bark = {fill, {fill, fill, fill}};
  }
  paint_trunk(list, x, y, c, look, 0.0f, 0.5f, Season::Summer, trunk_bark);
  // Summer at 0.5 keeps snow, bare branches, candles and fallen leaves out of the icon.
  draw_tree_canopy(list, x, y, c, 1.0f, look, 0.5f, Season::Summer);
}

}  // namespace wendle
