/*
 * Turns one frame's state into the flat shapes of the world, appended to the draw list so that
 * what is pushed later covers what came before. paint_flat_world lays down one ground instance,
 * then runs the painters for decor, ponds, placement overlays, building grounds, leaves, paths and
 * puffs in a fixed order. Scattered details keep no state of their own: their places come from
 * hashes of the world seed or an id, so they stay put between frames while the clock drives sway,
 * ripples and pulses. Ponds, building grounds, leaves and paths are tested against the visible
 * rectangle before their shapes are pushed.
 */
#include "paint/world_ground.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/layer_cache.h"
#include "paint/materials.h"
#include "paint/paint_hash.h"
#include "paint/play_equipment.h"
#include "paint/sky.h"
#include "paint/small_painters.h"
#include "paint/world_objects.h"
#include "sim/village/buildings.h"
#include "sim/village/grove.h"
#include "sim/village/placement.h"

namespace wendle {
namespace {

constexpr float decor_cell = 90.0f;
constexpr std::int64_t max_decor_cells = 2500;
// The family is the first word of a cached piece's key, which keeps a tuft and a flower with the
// same look and sway from sharing one entry.
constexpr std::uint64_t tuft_family = 5;
constexpr std::uint64_t flower_family = 6;

// Which decor a cell of unit number r holds in the season (u7 thins Winter's grass).
std::optional<DecorKind> decor_of_cell(Season season, float r, float u7) {
  // The bands of r are tested in order, so a cell holds one thing at most. In Winter the second
  // number drops about two thirds of the tufts.
  if (r < 0.55f) {
    if (season == Season::Winter && u7 < 0.66f) return std::nullopt;
    return DecorKind::Tuft;
  }
  // Spring's flowers reach 0.67 and so cover the pebble band of 0.62 to 0.64. In Summer the two
  // bands meet at 0.62; in Fall r = 0.56 is a flower, 0.60 is bare and 0.63 is a pebble.
  const float flower_top = season == Season::Spring ? 0.67f : season == Season::Summer ? 0.62f : 0.575f;
  if (season != Season::Winter && r < flower_top) return DecorKind::Flower;
  if (season != Season::Spring && r >= 0.62f && r < 0.64f) return DecorKind::Pebble;
  return std::nullopt;
}

std::optional<DecorItem> decor_cell_item(const GameState& state, const WorldFrame& frame, std::int32_t cx,
                                         std::int32_t cy) {
  // The key depends on the cell and the seed alone, so a cell gives the same item however the view
  // moves. Casting to unsigned first makes negative cells and the large products wrap in a defined
  // way.
  const std::uint32_t k = static_cast<std::uint32_t>(cy) * 19349663u ^ frame.seed_lo ^
                          static_cast<std::uint32_t>(cx) * 73856093u;
  // Numbers 0 and 1 place the item inside its own cell: cell 2 with a unit number of 0.5 gives x =
  // 225. Each property draws on its own index, so changing one doesn't disturb the others.
  const float px = (key_unit(k, 0) + static_cast<float>(cx)) * decor_cell;
  const float py = (key_unit(k, 1) + static_cast<float>(cy)) * decor_cell;
  // Items beyond the map's half extents, or within 160 units of the origin, are dropped after
  // placing, so an edge cell may be empty in one spot and filled in another.
  if (std::fabs(px) > state.map.half_width || std::fabs(py) > state.map.half_height) return std::nullopt;
  if (std::sqrt(px * px + py * py) < 160.0f) return std::nullopt;
  const auto season = static_cast<Season>(frame.view.season);
  const std::optional<DecorKind> kind = decor_of_cell(season, key_unit(k, 2), key_unit(k, 7));
  if (!kind) return std::nullopt;
  DecorItem item{*kind, px, py, 0, 0};
  const float gust = world_gust(px, py, frame.t);
  if (*kind == DecorKind::Tuft) {
    item.look = hash_lowbias(hash_lowbias(k) + 9u) & 7u;
    // The sway is rounded to whole steps so that many tufts can share a cached piece; a gust of
    // 0.5 gives step 3, and a finer step would mean more pieces to keep.
    item.step = round_half_away(gust * 5.0f);
  } else if (*kind == DecorKind::Flower) {
    const float u5 = key_unit(k, 5);
    constexpr std::uint32_t fall_flowers[2] = {1, 2};
    // Fall draws from looks 1 and 2 alone, while the other flowering seasons use looks 0 to 4. The
    // factors just under 2 and 5 keep the index below the table's size.
    item.look = season == Season::Fall ? fall_flowers[table_index(u5 * 1.99f, 2)]
                                       : static_cast<std::uint32_t>(table_index(u5 * 4.99f, 5));
    item.step = round_half_away(gust * 3.0f);
  }
  return item;
}

void paint_decor(const GameState& state, const WorldFrame& frame, DrawList& list) {
  const std::uint8_t season = frame.view.season;
  for (const DecorItem& d : decor_items(state, frame)) {
    if (d.kind == DecorKind::Pebble) {
      push_plain(list, ellipse_desc(d.x, d.y, 7.0f, 4.5f), rgb8(154, 154, 140));
    } else if (d.kind == DecorKind::Tuft) {
      // The key must name everything the drawing depends on apart from position. The season
      // belongs here because draw_grass_tuft takes it; draw_flower doesn't, so its key leaves the
      // season out.
      const std::uint64_t key = piece_key({tuft_family, d.look, key_word(d.step), season});
      draw_cached_piece(list, frame.view, key, 0, d.x, d.y, d.x, d.y, [&](DrawList& l, float px, float py) {
        draw_grass_tuft(l, d.look, d.step, season, px, py);
      });
    } else {
      const std::uint64_t key = piece_key({flower_family, d.look, key_word(d.step)});
      draw_cached_piece(list, frame.view, key, 0, d.x, d.y, d.x, d.y,
                        [&](DrawList& l, float px, float py) { draw_flower(l, d.look, d.step, px, py); });
    }
  }
}

void paint_pond_ice(DrawList& list, const PondEllipse& p, float hx, float hy) {
  const float cx = p.x, cy = p.y, rx = p.rx, ry = p.ry;
  // The ice covers the water already painted by paint_pond, and the hole is then painted back on
  // top at 58% of the radii, inside a slightly larger rim.
  push_plain(list, ellipse_desc(cx, cy, rx, ry), rgb8(228, 242, 248), rgb8(180, 214, 230));
  push_plain(list, ellipse_desc(hx, hy, 0.58f * rx + 3.0f, 0.58f * ry + 2.0f), rgb8(156, 198, 220));
  push_plain(list, ellipse_desc(hx, hy, 0.58f * rx, 0.58f * ry), rgb8(74, 152, 192), rgb8(44, 112, 160));
  push_plain(list, capsule_desc(cx + 0.35f * rx, cy - 0.55f * ry, cx + 0.7f * rx, cy - 0.3f * ry, 3.0f, 1.5f),
            white_at(0.8f));
  // The ends are fractions of the pond's radii from its centre, so cracks scale with the pond.
  // They must stay inside the unit circle to remain on the ice: 0.7 and 0.62 give 0.49 + 0.38 =
  // 0.87.
  constexpr float cracks[3][4] = {{0.55f, 0.3f, 0.8f, 0.45f}, {0.62f, 0.38f, 0.7f, 0.62f}, {-0.85f, -0.2f, -0.7f, -0.45f}};
  for (const auto& c : cracks) {
    push_plain(list, capsule_desc(cx + c[0] * rx, cy + c[1] * ry, cx + c[2] * rx, cy + c[3] * ry, 0.9f, 0.6f),
              Rgba{0.55f, 0.7f, 0.8f, 0.7f});
  }
}

// Rings of short dashes, e.g. ripples and the placement boundary: `slots` capsules of one span each.
void push_ring_dashes(DrawList& list, float cx, float cy, float rx, float ry, int count, float span, float radius,
                      const Rgba& colour) {
  for (int j = 0; j < count; ++j) {
    // The angle is the ellipse's parameter, not a true angle, so dashes come out shorter where a
    // flattened ring curves tightly at its sides.
    const float a = static_cast<float>(j) / static_cast<float>(count) * two_pi;
    push_plain(list,
              capsule_desc(cx + std::cos(a) * rx, cy + std::sin(a) * ry, cx + std::cos(a + span) * rx,
                           cy + std::sin(a + span) * ry, radius, radius),
              colour);
  }
}

void paint_pond(const WorldFrame& frame, DrawList& list, const PondEllipse& p) {
  const float cx = p.x, cy = p.y, rx = p.rx, ry = p.ry;
  push_plain(list, ellipse_desc(cx, cy + 6.0f, rx + 18.0f, ry + 12.0f), rgb8(107, 143, 76));
  push_plain(list, ellipse_desc(cx, cy, rx + 10.0f, ry + 7.0f), rgb8(201, 185, 138));
  push_plain(list, ellipse_desc(cx, cy, rx, ry), rgb8(79, 163, 199), deep_water);
  const bool frozen = ponds_frozen(static_cast<Season>(frame.view.season), frame.view.season_progress);
  // The ripples and the hole in the ice share this centre, a little left of and below the pond's
  // own, so the rings stay inside the hole when the pond is frozen.
  const float hx = cx - 0.2f * rx;
  const float hy = cy + 0.05f * ry;
  if (frozen) paint_pond_ice(list, p, hx, hy);
  const float factor = frozen ? 0.6f : 1.0f;
  for (int i = 0; i < 3; ++i) {
    // The three rings run a third of a cycle apart, and a cycle takes 4 units of the clock. Each
    // fades out as q nears 1, which hides its jump back to the start.
    const float q = std::fmax(fract_f32(static_cast<float>(i) / 3.0f + 0.25f * frame.t), 0.01f);
    const Rgba colour{0.85f, 0.95f, 1.0f, (1.0f - q) * 0.35f};
    // A ring grows from 25% to 75% of the radii. Frozen, the factor 0.6 makes that 15% to 45%,
    // within the 58% hole. The span is half of a twelfth of a turn, so dashes and gaps are equal.
    push_ring_dashes(list, hx, hy, (0.5f * rx * q + 0.25f * rx) * factor, (0.5f * ry * q + 0.25f * ry) * factor, 12,
                     0.2617994f, 1.6f, colour);
  }
  // Lily pads are left out under ice. Otherwise the three sit 2.1 radians apart, and the triangle
  // in a watery blue cuts a notch into the right side of each.
  if (frozen) return;
  const Rgba pad = rgb8(frame.view.season == static_cast<std::uint8_t>(Season::Fall) ? 168 : 95, 166, 74);
  for (int n = 0; n < 3; ++n) {
    const float a = 2.1f * static_cast<float>(n) + 0.7f;
    const float lx = cx + std::cos(a) * rx * 0.55f;
    const float ly = cy + std::sin(a) * ry * 0.5f;
    push_plain(list, ellipse_desc(lx, ly, 16.0f, 9.0f), pad);
    push_plain(list, triangle_desc(lx, ly, lx + 16.0f, ly - 3.0f, lx + 16.0f, ly + 3.0f, 0.0f), rgb8(63, 134, 181));
  }
}

void paint_ponds(const GameState& state, const WorldFrame& frame, DrawList& list) {
  for (const PondEllipse& p : state.map.natural_ponds) {
    // The margin of 30 must cover the grassy bank, which reaches 18 past the water at the sides
    // and below; a smaller one would make banks pop in at the screen's edge.
    const float gx = p.rx + 30.0f, gy = p.ry + 30.0f;
    if (box_overlaps(frame.visible, p.x - gx, p.y - gy, p.x + gx, p.y + gy)) paint_pond(frame, list, p);
  }
}

constexpr Rgba footprint_fill{1.0f, 0.35f, 0.3f, 0.16f};
constexpr Rgba footprint_ring{1.0f, 0.45f, 0.35f, 0.6f};

void footprint_if_seen(const WorldFrame& frame, DrawList& list, float x, float y, float r) {
  if (box_overlaps(frame.visible, x - r, y - r, x + r, y + r)) draw_pebble(list, x, y, r, footprint_fill, footprint_ring);
}

// The pad lies left of its building. At a footprint radius of 60 the centre is 69 + 92 = 161 away,
// so the pad's right edge, 92 from its centre, stops 69 short of the building's centre. The
// overlay and the painted pad both use this.
float pad_centre_x(const Building& b) { return b.x - (footprint_radius(b) * 1.15f + 80.0f + 12.0f); }

// Every building's footprint; with `pads`, also the splash pads'.
void paint_building_footprints(const GameState& state, const WorldFrame& frame, DrawList& list, bool pads) {
  for (const Building& b : state.village.buildings) {
    footprint_if_seen(frame, list, b.x, b.y, footprint_radius(b) + 8.0f);
    // A pad is marked here even while its building is unfinished, whereas paint_building_grounds
    // waits for is_finished before painting it.
    if (pads && b.has_splash_pad) footprint_if_seen(frame, list, pad_centre_x(b), b.y + 16.0f, 88.0f);
  }
}

// The spot under the pointer, or the chosen spot pulsing.
void paint_placement_spot(const GameState& state, const WorldFrame& frame, DrawList& list, float f, bool allowed_here) {
  const UiState& ui = state.ui;
  // A chosen spot takes precedence over the pointer and is green whatever allowed_here says. With
  // neither set nothing is drawn.
  if (!ui.place_point && ui.pointer_world) {
    const Rgba c = allowed_here ? Rgba{0.45f, 1.0f, 0.45f, 0.3f} : Rgba{1.0f, 0.35f, 0.3f, 0.3f};
    push_plain(list, ellipse_desc(ui.pointer_world->first, ui.pointer_world->second, f, 0.6f * f), c);
  } else if (ui.place_point) {
    // The fill's opacity swings between 0.22 and 0.32.
    const float a = (0.5f * std::sin(4.0f * frame.t) + 0.5f) * 0.1f + 0.22f;
    draw_pebble(list, ui.place_point->first, ui.place_point->second, f, Rgba{0.45f, 1.0f, 0.45f, a},
                Rgba{0.6f, 1.0f, 0.6f, 0.9f});
  }
}

void paint_building_placement(const GameState& state, const WorldFrame& frame, DrawList& list) {
  const BuildingKind kind = state.ui.placing_kind;
  const float r = village_radius(state);
  const float m = std::fmax(frame.visible.w, frame.visible.h);
  // The darkening ring is centred at r + band and extends band to either side, so it starts
  // exactly at the village radius. For r = 600 and m = 1000 the band is 1300 and the ring runs
  // from 600 to 3200, well past the view.
  const float band = (2.0f * m + r) / 2.0f;
  push_plain(list, arc_desc(0.0f, 0.0f, r + band, band, 0.0f, two_pi), Rgba{0.0f, 0.0f, 0.05f, 0.3f});
  push_plain(list, circle_desc(0.0f, 0.0f, r), Rgba{0.55f, 1.0f, 0.45f, 0.13f});
  // Stepping by 2 over 96 slots gives 48 dashes, each one slot long with one slot of gap; the
  // clock turns them slowly round the boundary.
  for (int s = 0; s < 96; s += 2) {
    const float a0 = static_cast<float>(s) / 96.0f * two_pi + 0.05f * frame.t;
    push_plain(list, arc_desc(0.0f, 0.0f, r, 5.0f, a0, a0 + 0.06544985f), Rgba{1.0f, 1.0f, 0.9f, 0.8f});
  }
  paint_building_footprints(state, frame, list, true);
  for (const WorldNode& n : state.map.nodes) {
    // Nodes more than 200 outside the village radius are skipped. The mark's radius shrinks with
    // the node but not below 8: scale 1 gives 32, scale 0.3 would give 4 and gets 8.
    if (std::sqrt(n.x * n.x + n.y * n.y) <= r + 200.0f) {
      footprint_if_seen(frame, list, n.x, n.y, std::fmax(n.scale * 40.0f - 8.0f, 8.0f));
    }
  }
  const float f = building_info(kind).radius + 8.0f;
  // The test of pointer_world must come first, since the arguments after it dereference the
  // pointer position.
  const bool allowed = state.ui.pointer_world &&
                       can_place_building(state, kind, state.ui.pointer_world->first, state.ui.pointer_world->second);
  paint_placement_spot(state, frame, list, f, allowed);
}

void paint_tree_placement(const GameState& state, const WorldFrame& frame, DrawList& list) {
  paint_building_footprints(state, frame, list, false);
  for (const WorldNode& n : state.map.nodes) footprint_if_seen(frame, list, n.x, n.y, std::fmax(n.scale * 30.0f, 8.0f));
  // placement_problem reports a reason against planting, so a spot is allowed when it returns
  // nothing; the building overlay's check has the opposite sense.
  const bool allowed = state.ui.pointer_world &&
                       !placement_problem(state, state.ui.pointer_world->first, state.ui.pointer_world->second);
  paint_placement_spot(state, frame, list, 50.0f, allowed);
}

void paint_farm_plot(DrawList& list, const Building& b) {
  const float s = 62.0f * b.size;
  const float ow = s + 6.0f, oh = 0.55f * s + 6.0f;
  // The corner radius is capped by the half extents so that a small plot doesn't get corners
  // larger than itself: at size 0.2 the inner half height is 6.8, which replaces the radius of 10.
  push_plain(list, box_desc(b.x, b.y, ow, oh, std::min({14.0f, ow, oh})), rgb8(107, 74, 43));
  push_plain(list, box_desc(b.x, b.y, s, 0.55f * s, std::min({10.0f, s, 0.55f * s})), rgb8(140, 98, 57),
                rgb8(116, 80, 46));
  for (int n = 0; n < 4; ++n) {
    const float y = b.y - 0.4f * s + static_cast<float>(n) * 0.27f * s;
    push_plain(list, capsule_desc(b.x - 0.85f * s, y, b.x + 0.85f * s, y, 3.0f, 3.0f), rgb8(93, 63, 34));
  }
}

void paint_splash_pad(DrawList& list, float cx, float cy) {
  const ShapeDesc pad = ellipse_desc(cx, cy, 92.0f, 48.0f);
  push_plain(list, inflate_shape(pad, 6.0f), shore_sand);
  push_plain(list, pad, rgb8(143, 211, 234), rgb8(95, 176, 208));
  for (int n = -3; n <= 3; ++n) {
    const float dx = 24.0f * static_cast<float>(n);
    // Half the height of the ellipse at dx, so each tile line ends 3 short of the pad's edge: 45
    // from the centre line in the middle, about 27 at dx = 72. The fmax keeps the root real should
    // the lines be spread beyond 92.
    const float h = 48.0f * std::sqrt(std::fmax(1.0f - (dx / 92.0f) * (dx / 92.0f), 0.0f));
    push_plain(list, capsule_desc(cx + dx, cy - h + 3.0f, cx + dx, cy + h - 3.0f, 0.8f, 0.8f), white_at(0.35f));
  }
  constexpr float nozzles[3][2] = {{-40.0f, -12.0f}, {0.0f, 14.0f}, {40.0f, -10.0f}};
  for (const auto& n : nozzles) {
    push_plain(list, ellipse_desc(cx + n[0], cy + n[1], 10.0f, 4.5f), rgb8(60, 111, 138));
    push_plain(list, ellipse_desc(cx + n[0], cy + n[1], 5.0f, 2.2f), rgb8(201, 214, 220));
  }
}

void paint_building_grounds(const GameState& state, const WorldFrame& frame, DrawList& list) {
  const WorldRect& v = frame.visible;
  for (const Building& b : state.village.buildings) {
    const float f = footprint_radius(b);
    // A farm's plot is painted whether or not the building is finished.
    if (b.kind == BuildingKind::Farm && box_overlaps(v, b.x - (f + 12.0f), b.y - f, b.x + f + 12.0f, b.y + f)) {
      paint_farm_plot(list, b);
    }
    if (b.has_splash_pad && is_finished(b)) {
      const float cx = pad_centre_x(b);
      if (near_rect(v, cx, b.y + 16.0f, 110.0f, 70.0f)) paint_splash_pad(list, cx, b.y + 16.0f);
    }
    // Play equipment above level 1 keeps its ground even when is_finished is false; at level 1 the
    // ground waits for completion.
    if (is_play_equipment(b.kind) && (is_finished(b) || b.level > 1) && near_rect(v, b.x, b.y, 220.0f, 100.0f)) {
      paint_play_ground(list, b.kind, b.x, b.y);
    }
  }
}

void paint_leaf_pile(DrawList& list, float x, float y, std::uint32_t id) {
  push_soft_shape(list, ellipse_desc(x, y + 6.0f, 78.0f, 20.0f), Rgba{0.0f, 0.08f, 0.0f, 0.22f}, 8.0f);
  for (std::uint32_t a = 0; a < 40; ++a) {
    // Keys start from the tree's id, so a pile keeps its shape from frame to frame.
    const std::uint32_t k = a + 31u * id;
    const float fa = static_cast<float>(a) / 40.0f;
    const float d = (key_unit(k, 0) - 0.5f) * 128.0f;
    // The heap is a dome: leaves near the middle rise most, and later ones sit higher and closer
    // in, covering the earlier. Leaf 10 at d = 0 has sqrt(0.25) x -44 = -22 of lift.
    const float lift = -44.0f * std::fmax(1.0f - (d / 68.0f) * (d / 68.0f), 0.0f);
    const float lx = x + (1.0f - 0.3f * fa) * d;
    const float ly = y + 6.0f * key_unit(k, 1) + std::sqrt(fa) * lift - 2.0f;
    const Rgba c = leaf_colours[hash_lowbias(k) & 3u];
    push_grown(list, ellipse_desc(lx, ly, 11.0f, 6.0f, 3.0f * key_unit(k, 2)), 1.2f, c, c, rgb8(90, 42, 16));
  }
}

void paint_acorns(DrawList& list, const GrownTree& tree) {
  for (std::uint32_t a = 0; a < 7; ++a) {
    const std::uint32_t k = a + 53u * tree.id;
    const float angle = two_pi * key_unit(k, 0);
    const float dist = (50.0f * key_unit(k, 1) + 40.0f) * tree.scale;
    const float ax = tree.x + std::cos(angle) * dist;
    // The height uses a fixed spread of 22 rather than dist, so dist moves an acorn sideways only
    // and the scatter stays a flat band below the trunk's foot.
    const float ay = tree.y + std::sin(angle) * 22.0f * tree.scale + 10.0f;
    push_plain(list, ellipse_desc(ax, ay, 4.5f, 5.5f), rgb8(138, 90, 44));
    push_plain(list, ellipse_desc(ax, ay - 4.0f, 5.2f, 2.6f), rgb8(90, 58, 28));
  }
}

void paint_fall_details(const GameState& state, const WorldFrame& frame, DrawList& list) {
  // This follows the calendar's season, unlike the ponds and decor, which use the view's.
  if (frame.day_season != Season::Fall) return;
  for (const LeafPile& p : trees_with_stand_spot(state)) {
    if (near_rect(frame.visible, p.x, p.y, 80.0f, 40.0f)) paint_leaf_pile(list, p.x, p.y, p.tree);
  }
  for (const GrownTree& t : grown_trees_of_species(state.map.nodes, TreeSpecies::WhiteOak)) {
    if (near_rect(frame.visible, t.x, t.y, 140.0f, 60.0f)) paint_acorns(list, t);
  }
}

// The part [lo, hi] of the line from the origin to d (as fractions) whose coordinate lies in [a0, a1].
void clip_path_axis(double d, double a0, double a1, double& lo, double& hi) {
  // With no extent along this axis the line stays at coordinate 0, so it is either wholly inside
  // or wholly outside. Setting hi to -1 empties the range for good, because lo starts at 0 and can
  // only grow.
  if (d == 0.0) {
    if (!(a0 <= 0.0 && 0.0 <= a1)) hi = -1.0;
    return;
  }
  const double f0 = a0 / d, f1 = a1 / d;
  // A negative d swaps the two ends, hence the min and max. For d = 1000 and the interval 200 to
  // 500 the part is 0.2 to 0.5.
  lo = std::max(lo, std::min(f0, f1));
  hi = std::min(hi, std::max(f0, f1));
}

struct StoneRange {
  std::int64_t first, last;
};

// Only the stones that can lie in the view: a building far out (a damaged save can place one anywhere)
// must not cost a stone per 55 units of its path.
StoneRange stones_in_view(float bx, float by, const WorldRect& r, std::int64_t n) {
  double lo = 0.0, hi = 1.0;
  const double x0 = static_cast<double>(r.x), y0 = static_cast<double>(r.y);
  clip_path_axis(static_cast<double>(bx), x0, x0 + static_cast<double>(r.w), lo, hi);
  clip_path_axis(static_cast<double>(by), y0, y0 + static_cast<double>(r.h), lo, hi);
  if (!(lo <= hi)) return {1, 0};
  const auto dn = static_cast<double>(n);
  // One stone is added at either end against rounding, and the limits 2 and n - 2 keep stones
  // clear of both ends of the path. For n = 20 and a part from 0.18 to 0.45 the range is 2 to 10.
  const std::int64_t first = std::max<std::int64_t>(2, saturate_cast<std::int64_t>(std::floor(lo * dn)) - 1);
  const std::int64_t last = std::min<std::int64_t>(n - 2, saturate_cast<std::int64_t>(std::ceil(hi * dn)) + 1);
  return {first, last};
}

bool has_path(BuildingKind k) { return k != BuildingKind::Hearth && !is_decoration(k); }

void paint_paths(const GameState& state, const WorldFrame& frame, DrawList& list) {
  // The margin of 20 covers a stone's half width of 11 plus its sideways shift of up to 6, so
  // testing the unshifted point is enough.
  const WorldRect near = grow_rect(frame.visible, 20.0f);
  for (const Building& b : state.village.buildings) {
    if (!has_path(b.kind)) continue;
    if (!box_overlaps(near, std::fmin(0.0f, b.x), std::fmin(0.0f, b.y), std::fmax(0.0f, b.x), std::fmax(0.0f, b.y))) {
      continue;
    }
    const float len = std::sqrt(b.x * b.x + b.y * b.y);
    const auto n = saturate_cast<std::int64_t>(std::floor(len / 55.0f));
    // Paths shorter than 220 units get no stones. This also guarantees that len is above zero for
    // the divisions below.
    if (n < 4) continue;
    const StoneRange range = stones_in_view(b.x, b.y, near, n);
    for (std::int64_t i = range.first; i <= range.last; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(n);
      const float px = b.x * f, py = b.y * f;
      if (!inside_rect(near, px, py)) continue;
      // The shift runs at right angles to the path and depends on the building's id and the
      // stone's number, so the trail wanders but doesn't move between frames.
      const float o = 6.0f * std::sin(static_cast<float>(b.id) + 1.7f * static_cast<float>(i));
      push_plain(list, ellipse_desc(px + (-b.y / len) * o, py + (b.x / len) * o, 11.0f, 6.0f),
                rgb8(200, 178, 125, 0.32f));
    }
  }
}

void paint_puff(DrawList& list, const Puff& p) {
  // A puff's life of 0.9 is mapped to 0 to 1, and all its opacities carry 1 - q, so an older puff
  // that is still listed is invisible.
  const float q = nan_clamp(p.age / 0.9f, 0.0f, 1.0f);
  // The stain flattens from 5 to 2 within the first 1/14 of a clock unit, while its width grows
  // over the whole life.
  const float ry = 5.0f * (0.4f + 0.6f * (1.0f - std::fmin(14.0f * p.age, 1.0f)));
  push_plain(list, ellipse_desc(p.x, p.y, 14.0f * (1.0f + 0.4f * q), ry), rgb8(107, 82, 51, 0.55f * (1.0f - q)));
  const float ring = 60.0f * q + 12.0f;
  push_ring_dashes(list, p.x, p.y, ring, 0.4f * ring, 16, 0.24166098f, 1.8f, Rgba{1.0f, 0.97f, 0.85f, 0.5f * (1.0f - q)});
  for (int j = 0; j < 6; ++j) {
    const float a = static_cast<float>(j) / 6.0f * two_pi + 0.4f;
    // The square root makes the clouds burst out fast and then slow: at a quarter of the life they
    // have covered half of the 34 units.
    const float d = 34.0f * std::sqrt(q) + 10.0f;
    const float r = 9.0f * q + 5.0f;
    push_soft_shape(list, circle_desc(p.x + std::cos(a) * d, p.y + std::sin(a) * d * 0.45f - 18.0f * q, r),
                    Rgba{0.8039f, 0.7216f, 0.5608f, 0.6f * (1.0f - q)}, 0.8f * r);
  }
}

}  // namespace

void push_ground(DrawList& list, float x, float y, float w, float h, float half_x, float half_y, float clear_x,
                 float clear_y, const Rgba& grass, const Rgba& light) {
  ShapeInstance s;
  // The shader's rectangle is stored as two corners, unlike the x, y, w, h of the parameters.
  s.p0 = {x, y, x + w, y + h};
  s.p1 = {half_x, half_y, clear_x, clear_y};
  s.c0 = pack_rgba8(grass);
  s.c1 = pack_rgba8(light);
  s.info = {static_cast<float>(ShapeKind::ground), static_cast<float>(list.space & 1u), 0.0f, 0.0f};
  list.instances.push_back(s);
}

// Converting a negative float straight to an unsigned type is undefined in C++, so the signed step
// is needed; -2 becomes 2^64 - 2.
std::uint64_t key_word(float v) { return static_cast<std::uint64_t>(saturate_cast<std::int64_t>(v)); }

bool ponds_frozen(Season season, float progress) {
  return season == Season::Winter && progress >= 0.06f && progress < 0.97f;
}

std::vector<DecorItem> decor_items(const GameState& state, const WorldFrame& frame) {
  std::vector<DecorItem> items;
  if (frame.effects_low || (state.layer_skip & 1u) != 0) return items;
  const WorldRect& v = frame.visible;
  // 64 bits, so a saturated first cell less one and the cell count cannot overflow.
  const std::int64_t c0 = std::int64_t{saturate_cast<std::int32_t>(std::floor(v.x / decor_cell))} - 1;
  const std::int64_t c1 = saturate_cast<std::int32_t>(std::ceil((v.x + v.w) / decor_cell));
  const std::int64_t r0 = std::int64_t{saturate_cast<std::int32_t>(std::floor(v.y / decor_cell))} - 1;
  const std::int64_t r1 = saturate_cast<std::int32_t>(std::ceil((v.y + v.h) / decor_cell));
  const std::int64_t rows = r1 - r0 + 1;
  const std::int64_t cols = c1 - c0 + 1;
  // Past the limit the whole layer vanishes instead of being cut off at one side. A view of 1800
  // by 900 at the origin needs 22 x 12 = 264 cells, counting the extra row and column for items
  // that reach in from outside.
  if (rows <= 0 || cols <= 0 || rows * cols > max_decor_cells) return items;
  for (std::int64_t cy = r0; cy <= r1; ++cy) {
    for (std::int64_t cx = c0; cx <= c1; ++cx) {
      const auto item = decor_cell_item(state, frame, static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy));
      if (item) items.push_back(*item);
    }
  }
  return items;
}

void paint_flat_world(const GameState& state, const WorldFrame& frame, DrawList& list) {
  const SeasonNow sn = season_now(state);
  std::array<Rgba, 2> ground = season_palette(static_cast<std::uint8_t>(sn.season), sn.progress);
  // Equal colours make the ground plain at Effects Low.
  if (frame.effects_low) ground[1] = ground[0];
  const WorldRect& g = frame.ground;
  push_ground(list, g.x, g.y, g.w, g.h, state.map.half_width, state.map.half_height, 330.0f, 210.0f, ground[0],
              ground[1]);
  paint_decor(state, frame, list);
  paint_ponds(state, frame, list);
  // The overlays come after decor and ponds, so they tint them, but before farm plots, pads and
  // paths, which stay visible on top.
  if (state.ui.placing_kind != BuildingKind::None) paint_building_placement(state, frame, list);
  if (state.ui.planting && state.ui.planting->species != TreeSpecies::None) paint_tree_placement(state, frame, list);
  paint_building_grounds(state, frame, list);
  paint_fall_details(state, frame, list);
  paint_paths(state, frame, list);
  for (const Puff& p : state.puffs) paint_puff(list, p);
}

}  // namespace wendle
