// The expedition view on the CPU: the same scene paints the same shapes, scenery follows the trip's
// seed (all but the cliff ridge), the meadow keeps off the river, labels fade and rise on time, props
// keep cache entries of their own, and depth and the carried egg sit where they should.
#include "paint/expedition_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/numeric.h"
#include "expedition_fixture.h"
#include "paint/expedition_props.h"
#include "paint/layer_cache.h"
#include "paint/trees.h"

namespace wendle {
namespace {

// Checks the expedition painter by reading the draw list it fills, with nothing rendered. Shapes
// are recognised by kind and packed colour, so the colours written in these tests have to match
// the painter's. Scenes come either from a real trip, or bare with just a site and a seed, to
// which a test adds the one prop, label or explorer it is about. The clock is passed in by hand,
// which makes two paintings comparable. The cache tests instead bind a made-up atlas and look at
// the pieces queued for it.
constexpr Destination sites[] = {Destination::DeepWoods, Destination::Riverbank, Destination::Cliffs};

// Compares raw bytes, which is stricter than comparing floats: 0 and -0 differ. The sizes are
// compared first so that memcmp cannot read past the shorter list.
bool same_instances(const std::vector<ShapeInstance>& a, const std::vector<ShapeInstance>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ShapeInstance)) == 0;
}

std::size_t count_colour(const DrawList& list, ShapeKind kind, const Rgba& colour) {
  std::size_t n = 0;
  for (const ShapeInstance& s : list.instances) {
    // Both colours are compared after packing to bytes, so a difference too small to change a byte
    // does not count.
    if (shape_kind_of(s) == static_cast<std::uint32_t>(kind) && s.c0 == pack_rgba8(colour)) ++n;
  }
  return n;
}

// The flags travel in the instance as a float and have to be turned back into an integer before a
// bit can be tested.
bool is_additive(const ShapeInstance& s) { return (saturate_cast<std::uint32_t>(s.info[1]) & ShapeFlags::additive) != 0; }

ExpeditionScene bare_scene(Destination site, std::uint32_t seed) {
  ExpeditionScene scene;
  scene.destination = site;
  scene.scene_seed = seed;
  return scene;
}

// A 1200 x 800 view at one pixel per unit, the atlas unbound: everything is drawn directly.
DrawList paint(const ExpeditionScene& scene, float cx, float cy, float t, float w = 1200, float h = 800) {
  // The defaults show x from -600 to 600 and y from -400 to 400 round the centre. Each call fills
  // a fresh list, so no cache state carries over from one painting to the next.
  const WorldView view = test::scene_view(cx, cy, w, h, 1.0f);
  DrawList list;
  draw_expedition_view(scene, list, view, test::shown_rect(view), t);
  return list;
}

std::vector<ShapeInstance> triangles_of(const DrawList& list) {
  std::vector<ShapeInstance> out;
  for (const ShapeInstance& s : list.instances) {
    if (shape_kind_of(s) == static_cast<std::uint32_t>(ShapeKind::triangle)) out.push_back(s);
  }
  return out;
}

TEST(ExpeditionView, SameSceneAndClockPaintTheSameAndAnotherSeedMovesTheScenery) {
  for (Destination site : sites) {
    SCOPED_TRACE(static_cast<int>(site));
    GameState s = test::village_on_trip(site, 4242, true);
    const ExpeditionScene& scene = test::dig_until_found(s, 30.0f);
    const DrawList a = paint(scene, 0, 0, 12.5f);
    const DrawList b = paint(scene, 0, 0, 12.5f);
    EXPECT_EQ(a.space, 0);
    ASSERT_GT(a.instances.size(), 100u);
    EXPECT_TRUE(same_instances(a.instances, b.instances));
    // Bare scenes hold no props, explorers or labels, so a difference between these two can only
    // come from scenery placed by the seed.
    EXPECT_FALSE(same_instances(paint(bare_scene(site, 1), 0, 300, 3.0f).instances,
                                paint(bare_scene(site, 2), 0, 300, 3.0f).instances));
  }
}

TEST(ExpeditionView, CliffRidgeIsWholeAndTheSameOnEveryTrip) {
  // A view well below the ridge still draws all of it; another seed, the same ridge.
  const std::vector<ShapeInstance> ridge = triangles_of(paint(bare_scene(Destination::Cliffs, 1), 0, -300, 0));
  // The count also guards the comparisons below, since two empty lists would pass as the same
  // ridge.
  EXPECT_GE(ridge.size(), 2u * 12u);  // outline and fill of a dozen peaks at least
  for (std::uint32_t seed : {2u, 77u, 0xffffffffu}) {
    // The view centre and the clock change along with the seed, so the ridge may depend on none of
    // the three.
    EXPECT_TRUE(same_instances(triangles_of(paint(bare_scene(Destination::Cliffs, seed), 900, 600, 5.0f)), ridge))
        << seed;
  }
}

TEST(ExpeditionView, MeadowKeepsOffTheRiverButStreaksAndLilyPadsStay) {
  constexpr Rgba blade{0.373f, 0.604f, 0.271f, 1.0f};
  constexpr Rgba stem{0.310f, 0.541f, 0.235f, 1.0f};
  constexpr Rgba streak{1.0f, 1.0f, 1.0f, 0.35f};
  constexpr Rgba pad{0.310f, 0.604f, 0.227f, 1.0f};
  constexpr Rgba reed{0.333f, 0.525f, 0.227f, 1.0f};
  GameState s = test::village_on_trip(Destination::Riverbank, 99, false);
  const ExpeditionScene& scene = *s.expedition_scene;
  // Grown by the tufts' margin of 40, this view stays within -164 < y < 140.
  const DrawList band = paint(scene, 0, -12, 0, 2600, 224);
  EXPECT_EQ(count_colour(band, ShapeKind::capsule, blade), 0u);
  EXPECT_EQ(count_colour(band, ShapeKind::capsule, stem), 0u);
  EXPECT_EQ(count_colour(band, ShapeKind::capsule, streak), 40u);
  std::size_t pads = 0;
  for (const SceneProp& p : scene.props) pads += p.kind == lily_pad_prop_kind ? 1 : 0;
  // Without any pads the next check would pass as 0 equal to 0. That check also needs every pad
  // inside the view, which spans x from -1300 to 1300.
  ASSERT_GT(pads, 0u);
  EXPECT_EQ(count_colour(band, ShapeKind::ellipse, pad), pads);
  // The banks beyond it carry the meadow, and reeds line the water's edge.
  const DrawList south = paint(scene, 0, 400, 0, 2600, 800);
  EXPECT_GT(count_colour(south, ShapeKind::capsule, blade), 30u);
  EXPECT_GT(count_colour(south, ShapeKind::capsule, stem), 3u);
  EXPECT_GT(count_colour(south, ShapeKind::capsule, reed), 20u);
}

TEST(ExpeditionView, FindLabelFadesInRisesAndIsGoneAtTheEnd) {
  // The fade-out runs over the whole life, so the fade-in meets it just short of 0.2 s, below 1.
  struct Case {
    float age, opacity, rise;
  };
  // The expected opacity is the smaller of age / 0.2 and 1 - age / 2.2. At 0.1 s that is 0.5
  // against 0.95, so the fade-in decides; at 0.2 s it is 1 against 0.909, so the fade-out does.
  for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.1f, 0.5f, 60.0f * 0.1f / 2.2f}, Case{0.2f, 0.909091f, 60.0f * 0.2f / 2.2f},
                        Case{1.1f, 0.5f, 30.0f}, Case{2.2f, 0.0f, 60.0f}}) {
    SCOPED_TRACE(c.age);
    const FindLabelPose pose = find_label_pose(FindLabel{10.0f, 500.0f, 3.0, c.age, 0, false});
    EXPECT_NEAR(pose.opacity, c.opacity, 1e-5f);
    // Y grows downwards, so a label that has risen has a smaller y than the find it belongs to.
    EXPECT_NEAR(500.0f - pose.y, c.rise, 1e-4f);
  }
  // Nothing at all is drawn for an invisible label.
  ExpeditionScene scene = bare_scene(Destination::Cliffs, 5);
  const std::size_t plain = paint(scene, 0, 300, 0).instances.size();
  // Age 0 gives opacity 0, so this label must add no shape to the count taken before it.
  scene.labels.push_back({0.0f, 300.0f, 5.0, 0.0f, 1, false});
  EXPECT_EQ(paint(scene, 0, 300, 0).instances.size(), plain);
}

TEST(ExpeditionView, LabelTextColourByKindAndStorage) {
  struct Case {
    std::uint8_t good;
    bool full;
    Rgba text;
  };
  for (const Case& c : {Case{1, false, {1.0f, 0.965f, 0.847f, 1.0f}}, Case{2, true, {0.604f, 0.604f, 0.573f, 1.0f}},
                        Case{4, false, {1.0f, 0.886f, 0.478f, 1.0f}}}) {
    SCOPED_TRACE(c.good);
    ExpeditionScene scene = bare_scene(Destination::Cliffs, 5);
    scene.labels.push_back({0.0f, 300.0f, 12.4, 1.1f, c.good, c.full});
    const DrawList list = paint(scene, 0, 300, 0);
    // At age 1.1, half of the 2.2 s life, the label is at opacity 0.5, which takes the place of
    // the table's alpha.
    const Rgba text{c.text.r, c.text.g, c.text.b, 0.5f};
    // "+12" has three glyphs, "A wild egg!" nine with ink.
    EXPECT_EQ(count_colour(list, ShapeKind::glyph, text), c.good == 4 ? 9u : 3u);
  }
}

// Two toadstools of one scale, a lily pad and a tree, with the atlas bound and its scale settled.
struct CachedScene {
  ExpeditionScene scene = bare_scene(Destination::DeepWoods, 31);
  DrawList list;
  WorldView view = test::scene_view(0, 0, 1200, 800, 1.0f);

  CachedScene() {
    // The order matters: the canopy test works out the tree's look from seed 31 and index 3, so
    // the tree has to stay fourth.
    scene.props = {{-200, 0, 1.1f, 0, toadstool_prop_kind, false},
                   {200, 0, 1.1f, 0, toadstool_prop_kind, false},
                   {0, 40, 1.0f, 0, lily_pad_prop_kind, false},
                   {0, -200, 1.2f, 0, tree_prop_kind, false}};
    list.layer_cache.atlas_id = 7;
    list.layer_cache.atlas_side = 4096;
    // Runs one frame more than cache_steady_frames, all at the same scale, because the cache has
    // to see a settled scale before it queues pieces.
    for (std::uint32_t i = 0; i <= cache_steady_frames; ++i) layer_cache_begin_frame(list.layer_cache, view.ppu);
  }
  void paint_at(float t) { draw_expedition_view(scene, list, view, test::shown_rect(view), t); }
  const PendingPiece* piece_at(float x, float y, std::size_t skip = 0) const {
    for (const PendingPiece& p : list.layer_cache.pending) {
      // The skip count goes down only when both coordinates match, because && stops early
      // otherwise. A skip of 1 therefore returns the second piece queued at that anchor.
      if (p.anchor[0] == x && p.anchor[1] == y && skip-- == 0) return &p;
    }
    return nullptr;
  }
};

TEST(ExpeditionViewCache, PropsOfOneLookKeepEntriesOfTheirOwnAndLilyPadsNone) {
  CachedScene c;
  c.paint_at(0.0f);
  const PendingPiece* left = c.piece_at(-200, 0);
  const PendingPiece* right = c.piece_at(200, 0);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // The first key tells the two toadstools apart although they look alike; the second is shared,
  // as kind and scale are the same.
  EXPECT_NE(left->key_a, right->key_a);
  EXPECT_EQ(left->key_b, right->key_b);
  EXPECT_EQ(c.piece_at(0, 40), nullptr);
}

TEST(ExpeditionViewCache, SwayingCanopyIsStoredAsDrawnAtItsAnchor) {
  CachedScene c;
  // A clock at which the breeze over the tree is well away from zero.
  const float t = 2.0f;
  c.paint_at(t);
  // Trunk and canopy share one anchor and are told apart only by their order in the queue, trunk
  // first.
  const PendingPiece* trunk = c.piece_at(0, -200, 0);
  const PendingPiece* canopy = c.piece_at(0, -200, 1);
  ASSERT_NE(trunk, nullptr);
  ASSERT_NE(canopy, nullptr);
  EXPECT_NE(trunk->key_a, canopy->key_a);
  const TreeLook look = tree_palette(static_cast<std::uint32_t>(piece_key({31, 3})), 6);
  DrawList at_anchor;
  at_anchor.space = 0;
  draw_tree_canopy(at_anchor, 0, -200, 1.2f, 1.0f, look, 0.5f, Season::Summer);
  // The stored piece must match a canopy drawn without wind. If the sway were stored too, the
  // cached copy would be fixed at the offset of one moment.
  EXPECT_TRUE(same_instances(canopy->instances, at_anchor.instances));
  // What the frame shows has slid with the wind, by the same offset for every shape.
  const std::size_t n = at_anchor.instances.size();
  bool found = false;
  for (std::size_t i = 0; i + n <= c.list.instances.size() && !found; ++i) {
    const ShapeInstance& shown = c.list.instances[i];
    // The sway is sideways only, so the canopy's first shape is looked for by its colour and
    // unchanged height, and its x then has to be off by more than half a unit.
    if (shown.c0 != at_anchor.instances[0].c0 || shown.p0[1] != at_anchor.instances[0].p0[1]) continue;
    const float dx = shown.p0[0] - at_anchor.instances[0].p0[0];
    found = std::fabs(dx) > 0.5f;
  }
  EXPECT_TRUE(found);
}

// One explorer of a real party, standing where the test puts it.
ExpeditionScene scene_with_explorer(float x, float y, bool egg) {
  GameState s = test::village_on_trip(Destination::DeepWoods, 8, false, 1);
  ExpeditionScene scene = bare_scene(Destination::DeepWoods, 8);
  // The explorer is a copy taken from a real trip, so it has a body plan expressed from a genome;
  // only its place and the egg are overridden.
  SceneExplorer ex = s.expedition_scene->explorers.front();
  ex.x = x;
  ex.y = y;
  ex.carries_egg = egg;
  scene.explorers.push_back(ex);
  return scene;
}

TEST(ExpeditionView, PropAtAnExplorersDepthDrawsBehindIt) {
  constexpr Rgba cap{0.910f, 0.318f, 0.247f, 1.0f};
  constexpr Rgba light{1.0f, 0.95f, 0.6f, 0.35f};
  ExpeditionScene scene = scene_with_explorer(0, 100, false);
  scene.props.push_back({0, 100, 1.0f, 0, toadstool_prop_kind, false});
  const DrawList list = paint(scene, 0, 0, 0);
  std::optional<std::size_t> cap_at, light_at;
  for (std::size_t i = 0; i < list.instances.size(); ++i) {
    const ShapeInstance& s = list.instances[i];
    if (!cap_at && s.c0 == pack_rgba8(cap)) cap_at = i;
    if (!light_at && s.c0 == pack_rgba8(light)) light_at = i;
  }
  // Both must have been found before they are dereferenced below, as reading an empty optional is
  // undefined.
  ASSERT_TRUE(cap_at && light_at);
  // Later instances are painted over earlier ones, so the smaller index is the shape behind. Both
  // stand at y 100, which makes this the tie case of the depth order.
  EXPECT_LT(*cap_at, *light_at);
}

TEST(ExpeditionView, CarriedEggBobsThreeUnitsAboveTheHead) {
  const auto egg_glow_y = [](const ExpeditionScene& scene, float t) -> std::optional<float> {
    // Binding the loop to a member of the returned list keeps that whole temporary alive until the
    // loop ends.
    for (const ShapeInstance& s : paint(scene, 0, 0, t).instances) {
      if (is_additive(s) && shape_kind_of(s) == 0 && std::fabs(s.p0[2] - 24.0f) < 1e-4f) return s.p0[1];
    }
    return std::nullopt;
  };
  // Without an egg nothing may match, which shows that an additive ellipse of half width 24 picks
  // out the egg's glow and no other shape here.
  EXPECT_FALSE(egg_glow_y(scene_with_explorer(0, 100, false), 0));
  const ExpeditionScene scene = scene_with_explorer(0, 100, true);
  const std::optional<float> still = egg_glow_y(scene, 0);
  // The expected heights fit a bob of 3 sin(3t): 0 at clock 0, and 3 at pi / 6, where 3t is pi /
  // 2.
  const std::optional<float> high = egg_glow_y(scene, pi / 6);
  ASSERT_TRUE(still && high);
  const float r = durivov_visual_radius(scene.explorers[0].plan);
  // For a body of radius 20 the glow has to lie above y 56, which is 100 - 18 - 26.
  EXPECT_LT(*still, 100.0f - 0.9f * r - 26.0f + 1e-3f);
  EXPECT_NEAR(*still - *high, 3.0f, 1e-3f);
}

TEST(ExpeditionProps, KindsDrawTheirShadowAndTheNestItsEgg) {
  constexpr Rgba shadow{0.0f, 0.08f, 0.0f, 0.25f};
  struct Case {
    std::uint8_t kind;
    bool drawn, shadowed;
  };
  // Trees, pines and lily pads are expected to draw nothing through this function, and so are
  // kinds it does not know, such as 12 and 255.
  for (const Case& c : {Case{tree_prop_kind, false, false}, Case{pine_prop_kind, false, false},
                        Case{toadstool_prop_kind, true, true}, Case{fern_prop_kind, true, false},
                        Case{berry_bush_prop_kind, true, true}, Case{rock_prop_kind, true, true},
                        Case{boulder_prop_kind, true, true}, Case{reeds_prop_kind, true, false},
                        Case{log_prop_kind, true, true}, Case{crystal_prop_kind, true, true},
                        Case{lily_pad_prop_kind, false, false}, Case{egg_prop_kind, true, true},
                        Case{12, false, false}, Case{255, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    DrawList list;
    list.space = 0;
    draw_expedition_prop(list, c.kind, false, 1.0f, 0, 0);
    EXPECT_EQ(!list.instances.empty(), c.drawn);
    // Exactly one shadow counts as shadowed, so a prop that drew its shadow twice would fail as
    // well.
    EXPECT_EQ(count_colour(list, ShapeKind::ellipse, shadow) == 1u, c.shadowed);
  }
  const auto glows = [](bool taken) {
    DrawList list;
    list.space = 0;
    draw_expedition_prop(list, egg_prop_kind, taken, 1.0f, 0, 0);
    std::size_t n = 0;
    for (const ShapeInstance& s : list.instances) n += is_additive(s) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(glows(false), 1u);
  EXPECT_EQ(glows(true), 0u);
}

}  // namespace
}  // namespace wendle
