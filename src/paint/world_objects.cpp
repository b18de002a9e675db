// The scenery entries of the depth-sorted list: world nodes, buildings with their extras, the
// placement ghost and the tetherball's ball. Still bodies go through the layer cache under keys that
// hold only what changes their look, so a village keeps its pictures for whole seasons.
#include "paint/world_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/building_motion.h"
#include "paint/buildings.h"
#include "paint/icons.h"
#include "paint/layer_cache.h"
#include "paint/materials.h"
#include "paint/play_equipment.h"
#include "paint/small_painters.h"
#include "paint/trees.h"
#include "paint/world_nodes.h"

namespace wendle {
namespace {

// These bytes are passed to tree_palette or compared with a look's species, so they have to agree
// with the TreeSpecies values used in world_nodes.cpp.
constexpr std::uint8_t natural_species = 6;
constexpr std::uint8_t buckeye_species = 3;
constexpr std::uint8_t hemlock_species = 5;

Season frame_season(const WorldFrame& frame) { return static_cast<Season>(frame.view.season); }

// A node without a maximum counts as empty, which also avoids dividing by zero. The result is not
// held to 1.
float node_fullness(const WorldNode& node) { return node.max_amount > 0.0f ? node.amount / node.max_amount : 0.0f; }

std::uint64_t key_bool(bool v) { return v ? 1u : 0u; }

// The mound and hole of a tree still to be planted or just planted, with its stake and pennant or its
// tied young tree.
void paint_planting_mark(const WorldFrame& frame, DrawList& list, const WorldNode& node) {
  const float x = node.x;
  const float y = node.y;
  push_plain(list, ellipse_desc(x, y, 26.0f, 9.0f), rgb8(122, 86, 54));
  push_plain(list, ellipse_desc(x, y - 1.0f, 19.0f, 6.0f), rgb8(94, 64, 39));
  if (node.planted == 0) {
    push_plain(list, capsule_desc(x + 4.0f, y - 2.0f, x + 4.0f, y - 54.0f, 2.4f, 2.0f), rgb8(142, 90, 48));
    // The pennant's tip swings 3 units about the middle of its edge on the stake; the id shifts
    // the phase so that neighbours do not wave in step.
    const float tip = y - 45.0f + 3.0f * std::sin(static_cast<float>(node.id) + 5.0f * frame.t);
    push_grown(list, triangle_desc(x + 4.0f, y - 54.0f, x + 4.0f, y - 36.0f, x + 30.0f, tip, 1.5f), 2.0f,
               rgb8(232, 88, 74));
    return;
  }
  // Grows from 0.7 at growth 0 to 1.3 at a quarter grown, where paint_world_node stops calling
  // this; growth 0.1 gives 0.94. The stake and the tie scale with it, so the tie stays on the
  // stake.
  const float k = std::min(4.0f * node.growth, 1.0f) * 0.6f + 0.7f;
  push_plain(list, capsule_desc(x + 10.0f, y, x + 10.0f, y - 34.0f * k, 2.2f, 2.0f), rgb8(176, 138, 90));
  draw_sapling(list, x, y - 2.0f, k, node.species, frame.view.season_progress, frame_season(frame));
  push_plain(list, capsule_desc(x, y - 20.0f * k, x + 10.0f, y - 20.0f * k, 1.2f), rgb8(224, 208, 160));
}

// A planted tree grows in eight steps from 0.35 of its scale to the whole of it.
float node_size(const WorldNode& node) {
  if (!node.planter || node.growth >= 1.0f) return node.scale;
  // Growth 0.25 gives step 0 and 0.35 of the scale; 0.625 gives step 4 and 0.675. The size is part
  // of the cache keys, so growing in steps spares a new picture for each small change in growth.
  const float step = std::floor(std::max(node.growth - 0.25f, 0.0f) / 0.75f * 8.0f);
  return (step * 0.125f * 0.65f + 0.35f) * node.scale;
}

// A shaken node is drawn in place every frame: it jiggles (not a rock) and swings sideways.
void paint_shaken_node(const WorldFrame& frame, DrawList& list, const WorldNode& node, float size) {
  const float j = node.wiggle * std::sin(static_cast<float>(node.id) + 28.0f * frame.t);
  const bool rock = node.kind == WorldNodeKind::Rock;
  // The wobble belongs to the whole list, so it is set just before the node is pushed and cleared
  // right after; otherwise the shapes that follow would jiggle too.
  if (!rock) list.wobble = Vec4{4.0f * node.wiggle * size, 10.0f * frame.t, 0.08f / size, 0.0f};
  // The whole node moves by 3 x j, or 1.5 x j for a rock, and draw_tree adds its own bend from the
  // same j, so a tree's canopy swings further than its foot.
  draw_tree(list, node, node.x + (rock ? 1.5f : 3.0f) * j, node.y, size, node_fullness(node),
            world_gust(node.x, node.y, frame.t), j, frame.t, frame.view.season_progress, frame_season(frame));
  list.wobble = Vec4{};
}

// Bushes, rocks and stumps are one still piece each.
void paint_still_node(const WorldFrame& frame, DrawList& list, const WorldNode& node, float size,
                      std::uint64_t key_b, float fullness) {
  const float p = frame.view.season_progress;
  const Season season = frame_season(frame);
  // The first key names the piece: 1 for nodes or 2 for buildings, then the id, then the part, so
  // a node and a building with equal ids stay apart. The second key holds its look.
  draw_cached_piece(list, frame.view, piece_key({1, node.id, 0}), key_b, node.x, node.y, node.x, node.y,
                    [&](DrawList& l, float px, float py) {
                      // Sway, shake and clock are 0 so that the stored picture holds no movement.
                      // It is drawn at the point the cache hands over, not at the node's own
                      // position.
                      draw_tree(l, node, px, py, size, fullness, 0.0f, 0.0f, 0.0f, p, season);
                    });
}

void paint_standing_tree(const WorldFrame& frame, DrawList& list, const WorldNode& node, float size) {
  const float p = frame.view.season_progress;
  const Season season = frame_season(frame);
  const TreeLook look = tree_palette(node.id, node.planter ? node.species : natural_species);
  const std::uint64_t size_bits = key_word_bits(size);
  const bool autumn_nuts = look.species == buckeye_species && season == Season::Fall;
  // Twice the count leaves the lowest bit for the nuts: 5 fallen leaves give 10, or 11 under a
  // Buckeye in Fall.
  const std::uint64_t trunk_word = 2u * fallen_leaf_count(look, p, season) + key_bool(autumn_nuts);
  draw_cached_piece(list, frame.view, piece_key({1, node.id, 1}), piece_key({3, size_bits, trunk_word}), node.x,
                    node.y, node.x, node.y, [&](DrawList& l, float px, float py) {
                      draw_tree_trunk(l, px, py, size, look, 0.0f, p, season);
                    });
  // The picture uses the same rounded sixteenths as the key, so equal keys mean equal pictures;
  // 0.7 becomes 11/16.
  const float full = static_cast<float>(key_word_rounded(16.0f * node_fullness(node))) / 16.0f;
  // The gust enters only the point where the canopy is shown, not its key. That is why trunk and
  // canopy are separate pieces: the canopy can sway each frame without being painted again.
  const float sway = 5.5f * world_gust(node.x, node.y, frame.t);
  const std::uint64_t key_b = piece_key({4, size_bits, key_word_rounded(16.0f * node_fullness(node)),
                                         canopy_word(look, p, season, frame.snow)});
  draw_cached_piece(list, frame.view, piece_key({1, node.id, 2}), key_b, node.x, node.y, node.x + sway, node.y,
                    [&](DrawList& l, float px, float py) {
                      draw_tree_canopy(l, px, py, size, full, look, p, season);
                    });
}

// The yellow band round the selected building.
void paint_selection_ring(DrawList& list, const Building& b, float f) {
  // The second, opaque ellipse covers the middle of the first and leaves a band 5 wide at the
  // sides. Both go in before the building, which then stands on top of them.
  push_plain(list, ellipse_desc(b.x, b.y, f + 16.0f, 0.45f * (f + 16.0f)), Rgba{1.0f, 0.95f, 0.55f, 0.8f});
  push_plain(list, ellipse_desc(b.x, b.y, f + 11.0f, 0.45f * (f + 11.0f) - 2.0f), Rgba{0.35f, 0.5f, 0.25f, 1.0f});
}

// Shadow, dirt, strings between four stakes, the scaffold and the goods still awaited.
void paint_construction_site(DrawList& list, const Building& b, float f) {
  const float x = b.x;
  const float y = b.y;
  push_soft_shape(list, ellipse_desc(x, y, 1.05f * f, 0.32f * f), Rgba{0.0f, 0.08f, 0.0f, 0.28f}, 10.0f);
  push_plain(list, ellipse_desc(x, y, f, 0.42f * f), Rgba{0.6275f, 0.5176f, 0.3294f, 0.7f});
  // The corners run round the plot in order, so joining each to the next, and the last to the
  // first, gives its four sides and no diagonal.
  const float cx[4] = {-0.8f * f, 0.8f * f, 0.8f * f, -0.8f * f};
  const float cy[4] = {-0.3f * f, -0.3f * f, 0.3f * f, 0.3f * f};
  for (int i = 0; i < 4; ++i) {
    const int n = (i + 1) % 4;
    push_plain(list, capsule_desc(x + cx[i], y - 14.0f + cy[i], x + cx[n], y - 14.0f + cy[n], 0.9f),
               rgb8(243, 233, 198));
  }
  // The stakes are pushed after the strings and rise 20 units against the strings' 14, so they
  // cover the ends of the strings.
  for (int i = 0; i < 4; ++i) {
    push_plain(list, capsule_desc(x + cx[i], y + cy[i], x + cx[i], y + cy[i] - 20.0f, 3.0f, 2.5f), roundwood);
  }
  draw_scaffold(list, b);
  draw_goods_icon(list, 1, x - 0.3f * f, y - 8.0f, 10.0f);
  if (b.progress > 0.3f) draw_goods_icon(list, 2, x + 0.35f * f, y - 6.0f, 9.0f);
}

std::uint64_t building_look_key(const Building& b, float f, float progress, Season season) {
  // Whatever changes the still body has to be in this key, or the cache would go on showing the
  // old picture. The season enters as a mark rather than as raw progress, so the key changes only
  // when the mark does.
  return piece_key({static_cast<std::uint64_t>(b.kind), b.level, key_word_bits(f), key_bool(b.has_dock),
                    key_bool(b.has_splash_pad), building_season_mark(b.kind, progress, season)});
}

void paint_building_part(const WorldFrame& frame, DrawList& list, const Building& b, std::uint64_t key_b,
                         bool second_part) {
  const float p = frame.view.season_progress;
  const Season season = frame_season(frame);
  // Both parts share one look key; the last word of the first key keeps them as two pictures.
  draw_cached_piece(list, frame.view, piece_key({2, b.id, second_part ? 1u : 0u}), key_b, b.x, b.y, b.x, b.y,
                    [&](DrawList& l, float px, float py) { draw_building(l, b, px, py, second_part, p, season); });
}

void paint_standing_building(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b,
                             float f) {
  // Bit 16 of layer_skip turns off the moving extras; add_scenery tests the same bit before
  // listing a tetherball's ball.
  const bool motion = (state.layer_skip & 16u) == 0;
  const std::uint64_t key_b = building_look_key(b, f, frame.view.season_progress, frame_season(frame));
  // A Farm gets no cached body, as its crops are drawn live from the clock below. A Hatchery comes
  // in two parts so that its extras lie between them.
  if (b.kind != BuildingKind::Farm) paint_building_part(frame, list, b, key_b, false);
  if (motion) draw_building_extras(state, frame, list, b);
  if (b.kind == BuildingKind::Hatchery) paint_building_part(frame, list, b, key_b, true);
  if (b.kind == BuildingKind::Farm && motion) draw_farm_crops(list, b, frame.t);
  // A building at level 1 and unfinished never gets here, so this scaffold goes over the standing
  // body of one at another level that is still being worked on.
  if (b.progress < 1.0f) draw_scaffold(list, b);
}

void paint_building_ghost(const WorldFrame& frame, DrawList& list, BuildingKind kind, float x, float y) {
  Building ghost;
  ghost.x = x;
  ghost.y = y;
  ghost.id = 0xFFFFFFFFu;
  ghost.level = 1;
  ghost.progress = 1.0f;
  ghost.crop_growth = 0.5f;
  ghost.size = 1.0f;
  ghost.kind = kind;
  if (kind == BuildingKind::Farm) {
    draw_farm_crops(list, ghost, frame.t);
    return;
  }
  const float p = frame.view.season_progress;
  const Season season = frame_season(frame);
  if (is_play_equipment(kind)) draw_play_ground(list, kind, x, y);
  draw_building(list, ghost, x, y, false, p, season);
  if (kind == BuildingKind::Hatchery) draw_building(list, ghost, x, y, true, p, season);
  // Nobody plays at a ghost, so its ball hangs at rest; a standing Tetherball's ball is a sorted
  // entry of its own.
  if (kind == BuildingKind::Tetherball) draw_tetherball_ball(list, x, y, tetherball_rest);
}

}  // namespace

std::uint32_t canopy_word(const TreeLook& look, float progress, Season season, bool snow) {
  // Stage 8 is full leaf. It holds outside Fall and Spring, and for a Hemlock in Spring.
  std::uint32_t stage = 8;
  std::uint32_t snowy = snow ? 1u : 0u;
  const bool hemlock = look.species == hemlock_species;
  // Rounds down and holds to 0..hi, so a time before the start of a change counts as step 0.
  const auto steps = [](float v, int hi) {
    return static_cast<std::uint32_t>(std::clamp(saturate_cast<int>(std::floor(v)), 0, hi));
  };
  if (season == Season::Fall) {
    // Turning and dropping each run through 0 to 4, and the factor 5 keeps the pairs distinct. At
    // 0.08 past turn_start and 0.04 past drop_start the steps are 2 and 1, so the stage is 11.
    stage = hemlock ? 0u
                    : 5u * steps((progress - look.turn_start) / 0.15f * 4.0f, 4) +
                          steps((progress - look.drop_start) / 0.12f * 4.0f, 4);
    snowy = 0;
  } else if (season == Season::Spring && !hemlock) {
    // At least 1 once the leaves are out, so the first leaves never share a word with the bare
    // tree: 0.02 past leaf_out gives 1, 0.1 past gives 2.
    stage = progress < look.leaf_out
                ? 0u
                : std::max(steps((progress - look.leaf_out) / 0.28f * 8.0f, 8), std::uint32_t{1});
    snowy = progress < 0.04f ? 1u : 0u;
  }
  const std::uint32_t tinted = canopy_colours(look, progress, season) ? 1u : 0u;
  const std::uint32_t season_bits = static_cast<std::uint32_t>(season) * 64u;
  // Bit 0 is set for a canopy without colours. Twice the stage is at most 48, so it stays above
  // that bit and below the season's multiples of 64; 256 marks snow.
  return (((tinted | season_bits) ^ 1u) | (snowy * 256u)) + 2u * stage;
}

void paint_world_node(const GameState& state, const WorldFrame& frame, DrawList& list, std::size_t index) {
  const WorldNode& node = state.map.nodes[index];
  // Below a quarter grown the tree is a mark with a sapling; from there on node_size takes over at
  // 0.35 of the scale.
  if (node.planter && (node.planted == 0 || node.growth < 0.25f)) {
    paint_planting_mark(frame, list, node);
    return;
  }
  const float size = node_size(node);
  // A wiggle under 0.01 counts as still, which lets the node return to its cached pictures.
  if (node.wiggle >= 0.01f) {
    paint_shaken_node(frame, list, node, size);
    return;
  }
  const float fullness = node_fullness(node);
  const std::uint64_t size_bits = key_word_bits(size);
  // Bushes and rocks use the season only for their snow caps, so this flag stands for the season
  // in their keys.
  const std::uint64_t snow = key_bool(frame.snow);
  switch (node.kind) {
    case WorldNodeKind::Bush: {
      // Rounded up like berry_count, so a bush's picture changes just when a berry comes or goes.
      const float ninths = std::ceil(9.0f * fullness);
      paint_still_node(frame, list, node, size, piece_key({0, size_bits, key_word_rounded(ninths), snow}),
                       ninths / 9.0f);
      return;
    }
    case WorldNodeKind::Rock: {
      const std::uint64_t sixteenths = key_word_rounded(16.0f * fullness);
      paint_still_node(frame, list, node, size, piece_key({1, size_bits, sixteenths, snow}),
                       static_cast<float>(sixteenths) / 16.0f);
      return;
    }
    case WorldNodeKind::Tree:
      if (node.amount < 1.0f) {
        // draw_stump uses neither fullness nor snow, so the size is enough for the key.
        paint_still_node(frame, list, node, size, piece_key({2, size_bits}), fullness);
      } else {
        paint_standing_tree(frame, list, node, size);
      }
      return;
  }
}

void paint_building(const GameState& state, const WorldFrame& frame, DrawList& list, std::size_t index) {
  const Building& b = state.village.buildings[index];
  const float f = footprint_radius(b);
  if (state.ui.selected_building == b.id) paint_selection_ring(list, b, f);
  // Only a new building shows the bare site. From level 2 on, unfinished work leaves the body
  // standing under a scaffold.
  if (b.level == 1 && b.progress < 1.0f) {
    paint_construction_site(list, b, f);
    return;
  }
  paint_standing_building(state, frame, list, b, f);
}

void paint_placement_ghost(const GameState& state, const WorldFrame& frame, DrawList& list) {
  const UiState& ui = state.ui;
  if (!ui.place_point) return;
  const auto [x, y] = *ui.place_point;
  if (ui.placing_kind != BuildingKind::None) paint_building_ghost(frame, list, ui.placing_kind, x, y);
  if (ui.planting) {
    draw_pot(list, x, y - 6.0f, 1.4f);
    // The pot's rim is 14 units up per unit of scale: 14 x 1.4 = 19.6 above y - 6. The sapling is
    // 0.8 of the pot's scale, as in paint_carried_sapling.
    draw_sapling(list, x, y - 25.6f, 1.12f, static_cast<std::uint8_t>(ui.planting->species),
                 frame.view.season_progress, frame_season(frame));
  }
}

void paint_tetherball_ball(const GameState& state, const WorldFrame&, DrawList& list, std::size_t index) {
  const Building& b = state.village.buildings[index];
  draw_tetherball_ball(list, b.x, b.y, tetherball_pose(state, b.id, b.kind));
}

void paint_play_ground(DrawList& list, BuildingKind kind, float x, float y) { draw_play_ground(list, kind, x, y); }

void paint_carried_sapling(DrawList& list, const WorldFrame& frame, float x, float y, std::uint8_t species) {
  draw_pot(list, x, y, 0.9f);
  // The same proportions as the placement ghost: 14 x 0.9 = 12.6 up and 0.8 x 0.9 = 0.72 in size.
  draw_sapling(list, x, y - 12.6f, 0.72f, species, frame.view.season_progress, frame_season(frame));
}

float tetherball_ball_depth(const GameState& state, const Building& building) {
  // Taken from the same pose as the painted ball, so the sorting follows the ball's orbit.
  // add_scenery adds the building's y to it.
  return tetherball_pose(state, building.id, building.kind).y;
}

}  // namespace wendle
