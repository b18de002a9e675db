/*
 * Paints the village's monsters and the visitor, with the effects that belong to them. For a
 * village monster the order is fixed: the merged goo blob of its cluster if nobody has opened it
 * yet, then the body, then carried things, wetness, splashes and bubbles on top. GooClusters is
 * shared by the calls of one frame, and its drawn marks make the first member painted draw the
 * blob for all. Motion is computed from the frame's clock, the monster's id and its activity, so
 * these painters store nothing between frames apart from those marks.
 */
#include "paint/world_monsters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/icons.h"
#include "paint/monster/blob.h"
#include "paint/monster/body_geometry.h"
#include "paint/paint_hash.h"
#include "paint/small_painters.h"
#include "paint/world_ground.h"
#include "paint/world_objects.h"
#include "sim/village/lookup.h"

namespace wendle {
namespace {

constexpr Rgba heart_pink = rgb8(255, 92, 138);
constexpr Rgba bubble_white = rgb8(255, 250, 240);

bool in_breeding_pair(const GameState& state, std::uint32_t id) {
  const auto& pair = state.ui.breeding_pair;
  return std::find(pair.begin(), pair.end(), id) != pair.end();
}

float growth_scale(const GameState& state, const Durivov& d) {
  // A newborn is drawn at 55% of full size and grows linearly until grown_age; halfway there it is
  // at 77.5%.
  return 0.55f + 0.45f * nan_clamp(d.age / state.tuning.grown_age, 0.0f, 1.0f);
}

// The body circles of one member where the monster painter draws its body: raised by its hop, so the
// merged blob stays under the bodies as they bounce.
BodyBlobs member_blobs(const GameState& state, const Durivov& d) {
  const auto [sx, sy] = durivov_squash_stretch(d.rig, d.plan);
  const BodyView view{d.rig, d.plan, d.x, d.y, d.x, d.y - d.hop, sx, sy, growth_scale(state, d), 1.0f};
  return durivov_body_blobs(view);
}

// The merged blob of the cluster this monster opens: the members' own body circles, shared out within
// what one goo shape holds, outlined as the painted monster's lone silhouette would be.
void push_goo_cluster_blob(const GameState& state, const GooClusters& clusters, DrawList& list, std::uint64_t root,
                           const Durivov& painted) {
  std::vector<BodyBlobs> bodies;
  std::vector<std::size_t> counts;
  // bodies and counts are filled in step, so entry i of the allotment belongs to body i.
  for (const std::size_t m : clusters.cluster_members(root)) {
    bodies.push_back(member_blobs(state, state.village.monsters[m]));
    counts.push_back(bodies.back().size());
  }
  const std::vector<std::size_t> allotted = goo_allotment(counts);
  std::vector<Blob> circles;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // The allotment may be less than a body's count, in which case its first circles are kept; the
    // min guards against reading past the end.
    const std::size_t n = std::min(allotted[i], bodies[i].size());
    circles.insert(circles.end(), bodies[i].begin(), bodies[i].begin() + static_cast<std::ptrdiff_t>(n));
  }
  const float s = growth_scale(state, painted);
  const float size = painted.plan.size;
  // The mode applies to this blob alone and is put back to 0, since later shapes in the same list
  // would otherwise pick it up.
  list.rim_mode = 1;
  push_blob(list, circles, painted.plan.outline_colour, std::sqrt(size) * 2.4f * s, size * 10.0f * s);
  list.rim_mode = 0;
}

void open_goo_cluster(const GameState& state, DrawList& list, std::size_t index, GooClusters& clusters) {
  const std::optional<std::size_t> g = clusters.goo_index(index);
  // A lone goo monster has nothing to merge with, so it keeps the goo that draw_durivov paints.
  if (!g || clusters.cluster_size(*g) < 2) return;
  const std::uint64_t root = clusters.roots[*g];
  // The mark is kept per root, so whichever member comes first draws the blob, beneath the bodies
  // of all its members. The marks must start at zero for a new frame, or the blob would be
  // missing.
  if (clusters.drawn[root] != 0) return;
  clusters.drawn[root] = 1;
  push_goo_cluster_blob(state, clusters, list, root, state.village.monsters[index]);
}

void paint_wet(const WorldFrame& frame, DrawList& list, const Durivov& d, float r) {
  // Wetness shows in full from 4 upwards and fades below that: a wet value of 1 gives a quarter of
  // the strength.
  const float w = std::fmin(0.25f * d.wet, 1.0f);
  const auto id = static_cast<float>(d.id);
  const float t = frame.t;
  for (int i = 0; i < 5; ++i) {
    const auto fi = static_cast<float>(i);
    // 1.26 is about a fifth of a turn, which spaces the five sparkles evenly; the id keeps
    // neighbours from twinkling in step.
    const float angle = 1.26f * fi + 0.8f * t + id;
    const float a = (0.5f * std::sin(1.7f * fi + 5.0f * t) + 0.5f) * w;
    const float cx = d.x + 0.9f * r * std::cos(angle);
    const float cy = d.y - (d.hop + d.plan.ground) + 0.6f * r * std::sin(angle);
    const float l = 4.0f * a + 6.0f;
    const Rgba c{1.0f, 1.0f, 0.85f, 0.9f * a};
    push_plain(list, capsule_desc(cx - l, cy, cx + l, cy, 1.6f, 1.6f), c);
    push_plain(list, capsule_desc(cx, cy - l, cx, cy + l, 1.6f, 1.6f), c);
  }
  if (!d.plan.goo) return;
  for (int i = 0; i < 9; ++i) {
    const auto fi = static_cast<float>(i);
    const float angle = 0.7f * fi + id;
    const float cx = d.x + 0.7f * r * std::cos(angle);
    // The suds leave out the hop, so they stay near the ground while the sparkles above follow the
    // bouncing body. Their radii cycle through 5, 8 and 11.
    const float cy = d.y + 0.25f * r * std::sin(angle) - 0.4f * d.plan.ground + 3.0f * std::sin(2.0f * t + fi);
    const float br = 3.0f * static_cast<float>(i % 3) + 5.0f;
    push_plain(list, circle_desc(cx, cy, br + 1.5f), Rgba{0.75f, 0.85f, 0.95f, 0.6f * w});
    push_plain(list, circle_desc(cx, cy, br), white_at(0.85f * w));
  }
}

void paint_splash_drops(const WorldFrame& frame, DrawList& list, const Durivov& d) {
  for (int i = 0; i < 5; ++i) {
    const auto fi = static_cast<float>(i);
    const float f = fract_f32(0.2f * fi + 1.6f * frame.t + 0.37f * static_cast<float>(d.id));
    const float cx = d.x + 6.0f * std::sin(1.7f * fi) + 14.0f * (fi - 2.0f);
    // The product f(1 - f) traces an arc that starts and ends 6 above the feet and peaks 30 higher
    // at f = 0.5. The drops are a fifth of a cycle apart, so some are in the air at any time.
    const float cy = d.y - 6.0f - 120.0f * f * (1.0f - f);
    push_plain(list, circle_desc(cx, cy, 4.0f), Rgba{0.2902f, 0.6588f, 0.9098f, 0.85f});
    push_plain(list, circle_desc(cx - 1.2f, cy - 1.2f, 1.3f), white_at(0.8f));
  }
}

void paint_wish_bubble(const WorldFrame& frame, DrawList& list, const Durivov& d, float r, std::uint8_t icon) {
  const float b = d.y - (0.9f * r + d.rig.ground + 48.0f + 4.0f * std::sin(static_cast<float>(d.id) + 2.0f * frame.t));
  // Each disc is a dark circle with a smaller pale one on top, which leaves an outline; the two
  // small ones form the tail and must precede the main bubble.
  push_plain(list, circle_desc(d.x - 14.0f, b + 30.0f, 5.5f), outline_colour);
  push_plain(list, circle_desc(d.x - 14.0f, b + 30.0f, 4.0f), bubble_white);
  push_plain(list, circle_desc(d.x - 6.0f, b + 22.0f, 7.5f), outline_colour);
  push_plain(list, circle_desc(d.x - 6.0f, b + 22.0f, 6.0f), bubble_white);
  push_plain(list, circle_desc(d.x, b, 24.0f), outline_colour);
  push_plain(list, circle_desc(d.x, b, 21.5f), bubble_white);
  draw_icon(list, icon, d.x, b, 12.0f);
}

void paint_carried_tree(const GameState& state, const WorldFrame& frame, DrawList& list, const Durivov& d,
                        std::uint32_t spot) {
  const WorldNode* node = find_node(state.map.nodes, spot);
  // The sapling's species is read from the node it is meant for, so nothing is shown when that
  // node is gone or its planted field is zero.
  if (node == nullptr || node->planted == 0) return;
  const float h = d.y - (2.0f * d.plan.head_radius + d.rig.ground + 30.0f + d.hop);
  paint_carried_sapling(list, frame, d.x, h, node->species);
}

void paint_activity_extras(const GameState& state, const WorldFrame& frame, DrawList& list, const Durivov& d) {
  if (std::holds_alternative<GoingToWish>(d.activity) && d.has_buckeye) {
    draw_buckeye(list, d.x, d.y - (2.0f * d.plan.head_radius + d.rig.ground + 22.0f), 1.0f);
  } else if (const auto* jump = std::get_if<JumpingInLeaves>(&d.activity)) {
    paint_leaf_burst(list, d.x, d.y, d.id, jump->seconds);
  } else if (const auto* plant = std::get_if<GoingToPlant>(&d.activity)) {
    paint_carried_tree(state, frame, list, d, plant->spot);
  }
}

}  // namespace

std::optional<std::uint8_t> wish_icon(WishKind wish) {
  // The table is indexed by the value of WishKind, so its order must match the enum. Values of 5
  // and up have no icon, and the caller then draws no bubble.
  constexpr std::uint8_t icons[5] = {10, 1, 17, 6, 2};
  const auto w = static_cast<std::size_t>(wish);
  if (w >= 5) return std::nullopt;
  return icons[w];
}

DurivovStyle village_durivov_style(const GameState& state, const WorldFrame& frame, const Durivov& d, bool in_cluster) {
  DurivovStyle s;
  // This is the plain 0 to 1 growth, not the 0.55 to 1 scale that growth_scale returns for the
  // blob.
  s.growth = nan_clamp(d.age / state.tuning.grown_age, 0.0f, 1.0f);
  s.screen_scale = frame.fit_zoom;
  s.lift = d.hop;
  s.highlight = (state.ui.selected_durivov == d.id || in_breeding_pair(state, d.id)) ? 1 : 0;
  s.sleeping = std::holds_alternative<Sleeping>(d.activity) ? 1 : 0;
  // In a cluster the goo has already been drawn as one blob, so the monster's own must be left
  // out.
  s.skip_goo = in_cluster ? 1 : 0;
  s.carried = static_cast<std::uint8_t>(d.carry);
  return s;
}

DurivovStyle visitor_style(const GameState& state) {
  DurivovStyle s;
  // The visitor uses a fixed scale in place of the frame's zoom.
  s.screen_scale = 10.0f;
  s.highlight = state.ui.visitor_card != 0 ? 1 : 0;
  return s;
}

void paint_leaf_burst(DrawList& list, float x, float y, std::uint32_t id, float seconds) {
  const float t = seconds - 0.75f;
  // The burst runs from 0.75 to 2.25 into the jump. Written as negations, the tests also turn away
  // a NaN.
  if (!(seconds > 0.75f) || !(t <= 1.5f)) return;
  // Distance travelled per unit of launch speed when drag slows it exponentially; it levels off at
  // 0.4, so a leaf launched at 200 gets about 80 away before the falling term takes over.
  const float e = (1.0f - std::exp(-2.5f * t)) / 2.5f;
  const float a = nan_clamp(1.0f - std::fmax(t - 0.9f, 0.0f) / 0.6f, 0.0f, 1.0f);
  for (std::uint32_t i = 0; i < 18; ++i) {
    const std::uint32_t k = i + 97u * id;
    const auto fi = static_cast<float>(i);
    // The angles span 1.08 to 1.92 half turns, where the sine is negative; with y pointing down,
    // the leaves are thrown upwards.
    const float angle = key_unit(k, 0) * pi * 0.84f + 3.3929203f;
    const float v = 170.0f * key_unit(k, 1) + 200.0f;
    const float cx = x + v * e * std::cos(angle) + 10.0f * t * std::sin(7.0f * t + fi);
    const float cy = y - 14.0f + v * e * std::sin(angle) + 70.0f * t * t;
    const Rgba leaf = with_alpha(leaf_colours[i & 3u], a);
    push_grown(list, ellipse_desc(cx, cy, 9.0f, 5.0f, fi + 5.0f * t), 1.2f, leaf, leaf, rgb8(90, 42, 16, a));
  }
}

void paint_village_durivov(const GameState& state, const WorldFrame& frame, DrawList& list, PaintScratch& scratch,
                           std::size_t index, GooClusters& clusters) {
  const Durivov& d = state.village.monsters[index];
  open_goo_cluster(state, list, index, clusters);
  const std::optional<std::size_t> g = clusters.goo_index(index);
  // This must agree with the test in open_goo_cluster, or a monster would show its goo twice or
  // not at all.
  const bool in_cluster = g && clusters.cluster_size(*g) >= 2;
  draw_durivov(list, scratch.outline, d.plan, d.rig, d.x, d.y, village_durivov_style(state, frame, d, in_cluster));
  paint_activity_extras(state, frame, list, d);
  const float r = durivov_visual_radius(d.plan);
  if (d.wet > 0.0f) paint_wet(frame, list, d, r);
  if (std::holds_alternative<Splashing>(d.activity)) paint_splash_drops(frame, list, d);
  const std::optional<std::uint8_t> icon = wish_icon(d.wish);
  // A sleeping monster keeps its wish but shows no bubble.
  if (icon && !std::holds_alternative<Sleeping>(d.activity)) paint_wish_bubble(frame, list, d, r, *icon);
  if (std::holds_alternative<GoingToHatchery>(d.activity) && d.at_hatchery) {
    draw_heart(list, d.x, d.y - (2.2f * d.plan.head_radius + d.rig.ground + 4.0f * std::sin(2.0f * frame.t)), 9.0f,
               heart_pink);
  }
}

void paint_visitor(const GameState& state, const WorldFrame& frame, DrawList& list, PaintScratch& scratch) {
  // The caller must have made sure that a visitor is present, as it is dereferenced without a
  // check.
  const Durivov& d = state.visitor->durivov;
  draw_durivov(list, scratch.outline, d.plan, d.rig, d.x, d.y, visitor_style(state));
  const float r = durivov_visual_radius(d.plan);
  const float b = d.y - (0.9f * r + d.rig.ground + 40.0f + 6.0f * std::sin(3.0f * frame.t));
  push_plain(list, circle_desc(d.x, b, 20.0f), outline_colour);
  push_plain(list, circle_desc(d.x, b, 17.0f), rgb8(255, 216, 77));
  // The tapering capsule and the dot below it form an exclamation mark on the yellow disc, bobbing
  // 6 up and down.
  push_plain(list, capsule_desc(d.x, b - 9.0f, d.x, b + 2.0f, 3.2f, 2.6f), outline_colour);
  push_plain(list, circle_desc(d.x, b + 9.0f, 3.0f), outline_colour);
}

}  // namespace wendle
