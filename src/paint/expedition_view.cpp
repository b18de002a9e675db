/*
 * Paints the whole expedition site from back to front: ground, scenery for the destination, props
 * and explorers sorted by their foot's y, dust puffs, then labels. Scattered scenery is not stored
 * anywhere. Each piece's place and look are hashed afresh on every call from the scene seed and
 * the piece's own number, so they stay put while the time t moves only the wind, the water and the
 * pulses. Pieces outside the visible rectangle, mostly widened by a margin, are skipped before any
 * shape is pushed. Pictures worth keeping go through draw_cached_piece, whose keys must name
 * everything that changes the picture.
 */
#include "paint/expedition_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "gfx/font_atlas.h"
#include "gfx/shape_words.h"
#include "paint/effects_painter.h"
#include "paint/expedition_props.h"
#include "paint/icons.h"
#include "paint/layer_cache.h"
#include "paint/monster/durivov_painter.h"
#include "paint/paint_hash.h"
#include "paint/small_painters.h"
#include "paint/trees.h"
#include "paint/world_frame.h"
#include "paint/world_ground.h"
#include "sim/events/expedition_scene.h"

namespace wendle {
namespace {

// u(seed, k): the scenery's unit number, wrapping in 32 bits.
float scene_unit(std::uint32_t seed, std::uint32_t k) { return lowbias_unit(seed ^ k); }

// The village's breeze at the amplitude asked for.
float wind_gust(float x, float y, float t, float amplitude) { return world_gust(x, y, t) * amplitude; }

// A damaged destination byte reads as the Deep Woods, as the simulation reads it.
std::size_t site_of(const ExpeditionScene& scene) {
  // The result indexes the ground palette and picks the scenery, so it has to stay below
  // destination_count.
  const auto d = static_cast<std::size_t>(scene.destination);
  return d < destination_count ? d : 0;
}

void paint_ground(DrawList& list, std::size_t site, const WorldRect& visible) {
  constexpr std::array<std::array<Rgba, 2>, destination_count> palette{{
      {Rgba{0.310f, 0.510f, 0.251f, 1.0f}, Rgba{0.373f, 0.580f, 0.314f, 1.0f}},
      {Rgba{0.498f, 0.729f, 0.388f, 1.0f}, Rgba{0.573f, 0.788f, 0.467f, 1.0f}},
      {Rgba{0.612f, 0.569f, 0.471f, 1.0f}, Rgba{0.694f, 0.651f, 0.549f, 1.0f}},
  }};
  // The extra 50 units on each side keep the ground's own edges out of view.
  const WorldRect g = grow_rect(visible, 50.0f);
  // A clearing of 1 x 1: the scene has no Hearth to keep grass off.
  push_ground(list, g.x, g.y, g.w, g.h, scene_half_width, scene_half_height, 1.0f, 1.0f, palette[site][0],
              palette[site][1]);
}

// Sun dapples, moss, twigs and fallen leaves on the woodland floor.
void paint_woods_floor(DrawList& list, std::uint32_t seed, const WorldRect& visible) {
  constexpr std::array<Rgba, 4> leaf_colours{Rgba{0.788f, 0.467f, 0.180f, 0.85f}, Rgba{0.847f, 0.635f, 0.227f, 0.85f},
                                             Rgba{0.604f, 0.353f, 0.165f, 0.85f}, Rgba{0.478f, 0.604f, 0.227f, 0.85f}};
  constexpr Rgba twig{0.435f, 0.294f, 0.173f, 1.0f};
  const WorldRect near = grow_rect(visible, 80.0f);
  // Every number comes from m alone, so skipping a piece that is out of view never shifts the
  // others. The products wrap in 32 bits, which unsigned arithmetic allows.
  for (std::uint32_t m = 0; m < 470; ++m) {
    const std::uint32_t k = 2004795789u - 187861891u * m;
    const std::uint32_t l = 0x9f53acbcu - 187861891u * m;
    const float x = (2 * scene_unit(seed, k - 1336530526u) - 1) * scene_half_width;
    const float y = (2 * scene_unit(seed, k - 668265263u) - 1) * scene_half_height;
    if (!inside_rect(near, x, y)) continue;
    const float q = scene_unit(seed, k);
    // Of every eight pieces one is a dapple, one a moss patch, one a twig and the other five are
    // leaves.
    switch (m % 8) {
      case 0: {
        // With q = 0.5 the dapple is 85 wide and 38.25 high in half sizes, and its soft edge is
        // 42.5.
        const float r = 50 + 70 * q;
        push_soft_shape(list, ellipse_desc(x, y, r, 0.45f * r), {1.0f, 0.95f, 0.6f, 0.1f}, r / 2);
        break;
      }
      case 1: {
        const float r = 24 + 30 * q;
        push_soft_shape(list, ellipse_desc(x, y, r, r / 2), {0.2f, 0.42f, 0.18f, 0.45f}, 8.0f);
        break;
      }
      case 2: {
        // The twig tilts at most 0.6 radians from level, and n is half its length, since it runs n
        // both ways from (x, y).
        const float a = (q - 0.5f) * 1.2f;
        const float n = 14 + 12 * scene_unit(seed, l);
        const float c = std::cos(a), s = std::sin(a);
        push_plain(list, capsule_desc(x - n * c, y - n * s, x + n * c, y + n * s, 1.8f, 1.2f), twig);
        // The side shoot starts a fifth of n past the twig's middle, on its centre line, and turns
        // 0.9 radians away from it.
        const float bx = x + 0.2f * n * c, by = y + 0.2f * n * s;
        push_plain(list, capsule_desc(bx, by, bx + 8 * std::cos(a - 0.9f), by + 8 * std::sin(a - 0.9f), 1.2f, 0.8f), twig);
        break;
      }
      default: {
        // Scaling q by 3.99 instead of 4 keeps even q = 1 inside the last of the four colours.
        const float rx = 6 + 3 * scene_unit(seed, l + 668265263u);
        push_plain(list, ellipse_desc(x, y, rx, 3.2f, pi * scene_unit(seed, l)),
              leaf_colours[table_index(3.99f * q, leaf_colours.size())]);
        break;
      }
    }
  }
}

void paint_river(DrawList& list, float t) {
  // Sand first, water over it. The sizes are half sizes, so the sand spans y -156 to 136 and the
  // water -130 to 110, which leaves a 26 unit beach on either side. paint_bank_meadow and
  // paint_reeds use limits fitted to these numbers.
  push_plain(list, box_desc(0, -10, 1500, 146, 40), {0.847f, 0.780f, 0.604f, 1.0f});
  push_plain(list, box_desc(0, -10, 1500, 120, 30), {0.361f, 0.702f, 0.839f, 1.0f}, {0.184f, 0.471f, 0.659f, 1.0f});
  for (std::uint32_t m = 0; m < 40; ++m) {
    // The ripples drift right at 40 units a second and wrap from 1500 back to -1500. At t = 0,
    // ripple 20 starts from 3140, wraps to 140 and lands at x = -1360.
    const float x = std::fmod(157.0f * static_cast<float>(m) + 40 * t, 3000.0f) - 1500;
    // Five rows 48 apart, from -106 to 86, all within the water.
    const float y = 48.0f * static_cast<float>(m % 5) - 106;
    push_plain(list, capsule_desc(x, y, x + 34, y, 1.6f), {1.0f, 1.0f, 1.0f, 0.35f});
  }
}

// Three blades fan out from roots 4.5 apart to tips 9.5 apart, and the sway moves only the tips.
// The heights hash the variant and not the place, so one cached picture fits every tuft of that
// variant and sway.
void draw_bank_tuft(DrawList& list, std::uint32_t variant, float sway, float x, float y) {
  for (int q = -1; q <= 1; ++q) {
    const float fq = static_cast<float>(q);
    // Adding 1 to q before the cast keeps the number from going negative.
    const float r = lowbias_unit(131u * variant + 5u + 17u * static_cast<std::uint32_t>(q + 1));
    push_plain(list, capsule_desc(x + 4.5f * fq, y, x + 9.5f * fq + sway, y - 14 - 3 * r, 2.0f, 0.5f),
          {0.373f, 0.604f, 0.271f, 1.0f});
  }
}

// Grass tufts and flowers of the meadow on both banks, cached by look and sway step only, so a few
// pictures serve the whole meadow.
void paint_bank_meadow(DrawList& list, const WorldView& view, std::uint32_t seed, const WorldRect& visible, float t) {
  const WorldRect near = grow_rect(visible, 40.0f);
  for (std::uint32_t n = 0; n < 520; ++n) {
    const std::uint32_t b = n * 0xe4a8711bu;
    const float x = (2 * scene_unit(seed, b - 2048144789u) - 1) * scene_half_width;
    const float y = (2 * scene_unit(seed, b + 198677718u) - 1) * scene_half_height;
    // The excluded band is a little wider than the sand, by 8 units above and 4 below, so nothing
    // grows on the beach or in the water.
    if (!inside_rect(near, x, y) || (y > -164.0f && y < 140.0f)) continue;
    // One plant in six is a flower, the rest are tufts.
    if (n % 6 != 0) {
      const std::uint32_t v = hash_lowbias(seed ^ (n * 0x85ebca6bu)) % 6u;
      // The sway is rounded to whole units before it goes into both the key and the picture. A
      // gust of 2.6 gives 3 for both, so neighbours with the same step share one picture; an
      // unrounded sway would ask for a new picture nearly every frame.
      const float g = round_half_away(wind_gust(x, y, t, 4.0f));
      draw_cached_piece(list, view, piece_key({7, v, key_word_rounded(g)}), 0, x, y, x, y,
                        [&](DrawList& l, float px, float py) { draw_bank_tuft(l, v, g, px, py); });
    } else {
      const std::uint32_t c = table_index(3.99f * scene_unit(seed, b - 1849467071u), 4);
      const float g = round_half_away(0.6f * wind_gust(x, y, t, 4.0f));
      // The leading 8 keeps flower keys apart from the tufts' 7, whose variant and sway numbers
      // overlap with these.
      draw_cached_piece(list, view, piece_key({8, c, key_word_rounded(g)}), 0, x, y, x, y,
                        [&](DrawList& l, float px, float py) { draw_bank_flower(l, c, g, px, py); });
    }
  }
}

void paint_reeds(DrawList& list, std::uint32_t seed, const WorldRect& visible, float t) {
  for (std::uint32_t i = 0; i < 120; ++i) {
    const std::uint32_t a = 0x85655c6au + 238926849u * i;
    const std::uint32_t c = 0x48180a9fu + 238926849u * i;
    const float x = (2 * scene_unit(seed, a + 1028477387u) - 1) * 1450;
    const float e = scene_unit(seed, a);
    // Odd reeds stand on the near bank at y 134 to 150, even ones on the far bank at -152 to -166,
    // both around the sand's edge.
    const float y = i % 2 == 1 ? 134 + 16 * e : -152 - 14 * e;
    if (!inside_rect(visible, x, y)) continue;
    // A fixed lean of up to 4 units either way, plus the wind of the moment.
    const float lean = (scene_unit(seed, c - 1028477387u) - 0.5f) * 8 + wind_gust(x, y, t, 3.0f);
    const float h = 30 + 22 * scene_unit(seed, c);
    push_plain(list, capsule_desc(x, y, x + lean, y - h, 2.0f, 1.2f), {0.333f, 0.525f, 0.227f, 1.0f});
    if (scene_unit(seed, a + 1209535135u) > 0.4f) {
      // The brown head sits 6 units below the tip, and 0.9 of the lean keeps it close to the
      // slanted stem.
      push_plain(list, ellipse_desc(x + 0.9f * lean, y - h + 6, 3.3f, 7.5f), {0.478f, 0.310f, 0.169f, 1.0f});
    }
  }
}

void paint_cliff_floor(DrawList& list, std::uint32_t seed, const WorldRect& visible) {
  const WorldRect near = grow_rect(visible, 60.0f);
  for (std::uint32_t n = 0; n < 260; ++n) {
    const std::uint32_t l = 0x1715609du + 0x08d12e65u * n;
    const float x = (2 * scene_unit(seed, l - 2027808484u) - 1) * scene_half_width;
    // The y range is -160 to 800, so the floor's marks begin where the ridge's lowest feet can
    // end.
    const float y = 960 * scene_unit(seed, l + 626627285u) - 160;
    if (!inside_rect(near, x, y)) continue;
    if (n % 5 == 0) {
      const float a = pi * scene_unit(seed, l - 1013904242u);
      const float s = 30 + 40 * scene_unit(seed, l + 1640531527u);
      const float c = std::cos(a), sn = std::sin(a);
      // A crack of half length s along the angle a. Its control point lies 0.25 s off the middle,
      // at right angles to the crack, which bends it slightly.
      push_plain(list, bezier_desc(x - s * c, y - s * sn, x - 0.25f * s * sn, y + 0.25f * s * c, x + s * c, y + s * sn, 1.6f, 0.6f),
            {0.35f, 0.3f, 0.25f, 0.5f});
    } else {
      const float r = 3 + 6 * lowbias_unit(seed ^ l);
      push_plain(list, ellipse_desc(x, y, r, 0.6f * r), {0.45f, 0.42f, 0.38f, 0.55f});
    }
  }
}

// The same ridge on every trip: hashed without the seed, always whole.
void paint_cliff_ridge(DrawList& list) {
  OutlineGroup group;
  std::uint32_t g = 3;
  // The loop header advances only g; x moves in the body, where the width is known. Each peak
  // reads g - 2, g - 1 and g, so the step of 7 gives every peak hash numbers of its own.
  for (float x = -1450.0f; x < 1450.0f; g += 7) {
    const float base = 40 * lowbias_unit(g) - 200;
    const float w = 160 + 120 * lowbias_unit(g - 2);
    const float apex = -620 - 160 * lowbias_unit(g - 1);
    push_outlined(group, triangle_desc(x, base, x + w, base, x + w / 2, apex, 18), {0.604f, 0.604f, 0.627f, 1.0f},
                  {0.424f, 0.424f, 0.455f, 1.0f});
    // Stepping by 0.7 of the width makes neighbours overlap: a peak 200 wide is followed 140
    // further on, so no gap opens between them.
    x += 0.7f * w;
  }
  // All peaks are gathered in one group and flushed once, after the loop.
  flush_outlined(group, list, {0.271f, 0.271f, 0.298f, 1.0f}, 3.0f);
}

// Runs before paint_by_depth, so everything here lies behind the props and explorers whatever its
// y. Site 0 takes the last branch, which is also where site_of sends a bad destination.
void paint_scenery(const ExpeditionScene& scene, DrawList& list, const WorldView& view, std::size_t site,
                   const WorldRect& visible, float t) {
  const std::uint32_t seed = scene.scene_seed;
  if (site == 1) {
    paint_river(list, t);
    paint_bank_meadow(list, view, seed, visible, t);
    paint_reeds(list, seed, visible, t);
  } else if (site == 2) {
    paint_cliff_floor(list, seed, visible);
    paint_cliff_ridge(list);
  } else {
    paint_woods_floor(list, seed, visible);
  }
}

void paint_lily_pad(DrawList& list, float s, float x, float y, std::size_t index) {
  push_plain(list, ellipse_desc(x, y, 16 * s, 8 * s), {0.310f, 0.604f, 0.227f, 1.0f});
  // The notch is a wedge from the centre to the right rim, painted in a shade between the river's
  // two colours so that it looks like a cut in the leaf.
  push_plain(list, triangle_desc(x, y, x + 15 * s, y - 4 * s, x + 15 * s, y + 4 * s, 0), {0.247f, 0.561f, 0.749f, 1.0f});
  if (index % 3 == 0) push_plain(list, circle_desc(x - 4, y - 3, 3.5f * s), {1.0f, 0.651f, 0.839f, 1.0f});
}

// One prop: its point quivers while it is dug; every kind but a lily pad is a cached picture.
void paint_prop(const ExpeditionScene& scene, DrawList& list, const WorldView& view, std::size_t index, float t) {
  const SceneProp& p = scene.props[index];
  // A shake of 1 moves the prop 3 units either way, and a shake of 0 leaves it still. Adding the
  // index shifts the phase, so props dug together do not quiver in step.
  const float x = p.x + p.shake * std::sin(28 * t + static_cast<float>(index)) * 3;
  const float s = p.scale;
  if (p.kind == lily_pad_prop_kind) {
    paint_lily_pad(list, s, x, p.y, index);
    return;
  }
  const std::uint64_t seed = scene.scene_seed;
  // Key b holds what can change a prop's picture: its kind, the exact bits of its scale and
  // whether it is taken. Key a says which prop of which trip it is. A nest that loses its egg
  // therefore gets a new key b and is drawn again.
  const std::uint64_t key_b = piece_key({p.kind, key_word_bits(s), p.taken ? 1u : 0u});
  const std::uint64_t key_a = piece_key({3, seed, index, 0});
  if (p.kind == tree_prop_kind) {
    // The palette depends only on the trip's seed and the prop's index, so a tree keeps its look
    // from frame to frame.
    const TreeLook look = tree_palette(static_cast<std::uint32_t>(piece_key({seed, index})), 6);
    draw_cached_piece(list, view, key_a, key_b, x, p.y, x, p.y, [&](DrawList& l, float px, float py) {
      draw_tree_trunk(l, px, py, s, look, 0.0f, 0.5f, Season::Summer);
    });
    // The canopy's picture slides with the unrounded gust; the cache keeps it drawn at the anchor.
    draw_cached_piece(list, view, piece_key({3, seed, index, 1}), key_b, x, p.y, x + wind_gust(p.x, p.y, t, 5.5f),
                      p.y, [&](DrawList& l, float px, float py) {
                        draw_tree_canopy(l, px, py, s, 1.0f, look, 0.5f, Season::Summer);
                      });
    return;
  }
  if (p.kind == pine_prop_kind) {
    // Unlike the tree, whose trunk stays still under a sliding canopy, a pine is one picture and
    // slides as a whole.
    draw_cached_piece(list, view, key_a, key_b, x, p.y, x + wind_gust(p.x, p.y, t, 2.0f), p.y,
                      [&](DrawList& l, float px, float py) { draw_pine(l, s, px, py); });
    return;
  }
  draw_cached_piece(list, view, key_a, key_b, x, p.y, x, p.y,
                    [&](DrawList& l, float px, float py) { draw_expedition_prop(l, p.kind, p.taken, s, px, py); });
  // The glow pulses between 0.05 and 0.25 opacity, so it is painted live over the cached picture
  // instead of being part of it. A nest stops glowing once its egg is taken.
  if (p.kind == crystal_prop_kind || (p.kind == egg_prop_kind && !p.taken)) {
    const float a = (0.6f + 0.4f * std::sin(static_cast<float>(index) + 2.5f * t)) * 0.25f;
    push_glow(list, circle_desc(x, p.y - 22 * s, 34 * s), {0.9f, 0.8f, 1.0f, a}, 20.0f);
  }
}

void paint_explorer(DrawList& list, OutlineGroup& scratch, const SceneExplorer& ex, const WorldView& view, float t) {
  const float r = durivov_visual_radius(ex.plan);
  // The pool of light grows with the body: a radius of 40 gives a half width of 46. It is pushed
  // before the body so that it lies under it.
  const float light = 0.8f * r + 14;
  push_soft_shape(list, ellipse_desc(ex.x, ex.y, light, 0.32f * light), {1.0f, 0.95f, 0.6f, 0.35f}, 10.0f);
  DurivovStyle style;
  style.screen_scale = view.ppu;
  draw_durivov(list, scratch, ex.plan, ex.rig, ex.x, ex.y, style);
  if (ex.carries_egg) {
    // The egg floats above the body and bobs 3 units either way. With r = 40 and a rig ground of
    // 30 its centre is 89 to 95 units above the explorer's point.
    draw_glowing_egg(list, ex.x, ex.y - (0.9f * r + ex.rig.ground + 26 + 3 * std::sin(3 * t)), 0.8f);
  }
}

// One thing to paint in depth order. The flag tells whether the index refers to the scene's
// explorers or to its props.
struct DepthEntry {
  float y = 0.0f;
  bool explorer = false;
  std::size_t index = 0;
};

void paint_by_depth(const ExpeditionScene& scene, DrawList& list, const WorldView& view, const WorldRect& visible,
                    float t) {
  // The test looks only at the foot, while pictures rise well above it, so the wide margin keeps a
  // tree whose foot is just below the view.
  const WorldRect near = grow_rect(visible, 250.0f);
  std::vector<DepthEntry> entries;
  entries.reserve(scene.props.size() + scene.explorers.size());
  for (std::size_t i = 0; i < scene.props.size(); ++i) {
    if (inside_rect(near, scene.props[i].x, scene.props[i].y)) entries.push_back({scene.props[i].y, false, i});
  }
  // Explorers have to be added after the props, because the sort below keeps the order of
  // insertion for equal y.
  for (std::size_t i = 0; i < scene.explorers.size(); ++i) {
    if (inside_rect(near, scene.explorers[i].x, scene.explorers[i].y)) {
      entries.push_back({scene.explorers[i].y, true, i});
    }
  }
  // Stable, so a prop and an explorer at the same depth keep the prop behind.
  std::stable_sort(entries.begin(), entries.end(), [](const DepthEntry& a, const DepthEntry& b) { return a.y < b.y; });
  OutlineGroup scratch;
  for (const DepthEntry& e : entries) {
    if (e.explorer) {
      paint_explorer(list, scratch, scene.explorers[e.index], view, t);
    } else {
      paint_prop(scene, list, view, e.index, t);
    }
  }
}

void paint_puffs(const ExpeditionScene& scene, DrawList& list) {
  for (const DigParticle& c : scene.particles) {
    // A puff fades evenly over 0.8 seconds, so at 0.2 seconds it is at 0.75. The clamp holds older
    // ones at zero.
    const Rgba colour{c.colour.r, c.colour.g, c.colour.b, nan_clamp(1 - c.age / 0.8f, 0.0f, 1.0f)};
    push_plain(list, ellipse_desc(c.x, c.y, c.size, 0.7f * c.size, 9 * c.age), colour);
  }
}

void paint_label(DrawList& list, const FindLabel& label) {
  const FindLabelPose pose = find_label_pose(label);
  const float k = pose.opacity;
  // Written as a negated test so that an opacity that is not a number also returns here.
  if (!(k > 0.0f)) return;
  const bool egg = label.good == egg_find;
  const std::string text = egg ? std::string("A wild egg!") : floating_label_text(label.amount);
  // The measured width is scaled by 32/48 to suit text drawn at size 32.
  const float width = text_width(text) * 32.0f / 48.0f;
  // For goods the 64 units are 48 before the text, for the icon, and 16 after it. Text 60 wide
  // gives hw = 62 and runs from -14 to 46 about the label's x. The egg's text has no icon and gets
  // 18 on either side.
  const float hw = (width + (egg ? 36.0f : 64.0f)) / 2;
  push_plain(list, box_desc(label.x, pose.y, hw, 24, std::fmin(hw, 24.0f)), {0.1f, 0.12f, 0.09f, 0.8f * k});
  if (egg) {
    draw_text(list, text, label.x, pose.y, 32, {1.0f, 0.886f, 0.478f, k}, 1);
    return;
  }
  draw_goods_icon(list, label.good, label.x - hw + 28, pose.y, 13);
  const Rgba colour = label.storage_full ? Rgba{0.604f, 0.604f, 0.573f, k} : Rgba{1.0f, 0.965f, 0.847f, k};
  draw_text(list, text, label.x - hw + 48, pose.y, 32, colour, 0);
}

}  // namespace

FindLabelPose find_label_pose(const FindLabel& label) {
  const float a = label.age;
  // The smaller of the two ramps wins, so the opacity peaks near 0.92 at about 0.18 seconds and
  // never reaches 1. At 1.1 seconds the label is 30 units up at half opacity. Past its life it
  // clamps to zero, and paint_label skips it.
  return {label.y - 60 * a / find_label_life, nan_clamp(std::fmin(1 - a / find_label_life, 5 * a), 0.0f, 1.0f)};
}

void draw_expedition_view(const ExpeditionScene& scene, DrawList& list, const WorldView& view,
                          const WorldRect& visible, float t) {
  // Shapes take the list's space when they are pushed, so this comes before all painting. The list
  // is left in space 0 afterwards.
  list.space = 0;
  const std::size_t site = site_of(scene);
  paint_ground(list, site, visible);
  paint_scenery(scene, list, view, site, visible, t);
  paint_by_depth(scene, list, view, visible, t);
  paint_puffs(scene, list);
  for (const FindLabel& label : scene.labels) paint_label(list, label);
}

}  // namespace wendle
