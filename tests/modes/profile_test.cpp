// The profile's cases, their selection and the shape filters they are made with, without the GPU.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/compose.h"
#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/mode_profile.h"
#include "shell/modes/scenario.h"
#include "shell/modes/shape_filters.h"

namespace wendle {
namespace {

// Checks the parts of the profile that need no timing: which cases a selection keeps, how shapes
// are filtered and counted, how lines are formatted, and how the full set of cases is built from a
// composed village. Shapes are made by hand from the few floats the filters read, the kind in
// info[0], the flags in info[1] and the outline in fx[3]. The last test composes real frames and
// watches the state through its submit callback while the cases are being built.
ShapeInstance shape(float kind, float flags, float outline = 0.0f) {
  ShapeInstance s;
  s.info = {kind, flags, 0.0f, 0.0f};
  s.fx = {0.0f, 0.0f, 0.0f, outline};
  return s;
}

// Asks profile_case_kept about each name in the fixed order, so the result keeps that order. A
// nullopt stands for no selection and keeps all 23 names.
std::vector<std::string_view> kept_names(std::optional<std::string_view> only) {
  std::vector<std::string_view> kept;
  for (const std::string_view name : profile_case_names) {
    if (profile_case_kept(name, only)) kept.push_back(name);
  }
  return kept;
}

TEST(ProfileSelection, ByContainedText) {
  EXPECT_EQ(kept_names(std::nullopt).size(), 23u);
  const std::vector<std::string_view> minus = kept_names("minus");
  ASSERT_EQ(minus.size(), 12u);
  // The prefix is 12 characters long with its last space.
  for (const std::string_view name : minus) EXPECT_EQ(name.substr(0, 12), "world minus ");
  EXPECT_EQ(kept_names("night"), std::vector<std::string_view>{"world at night"});
  EXPECT_EQ(kept_names("empty"), std::vector<std::string_view>{"empty frame"});
  EXPECT_TRUE(kept_names("Night").empty());  // case counts
  EXPECT_TRUE(kept_names("zzz").empty());
  EXPECT_EQ(kept_names("").size(), 23u);
}

// Shape words are floats that are read as unsigned integers. The fraction is dropped, so 7.9 gives
// 7; negative values and NaN give 0, and values too large give 0xffffffff. A plain cast would be
// undefined for the values out of range, so the helper has to settle them itself.
TEST(ShapeWords, TruncateAndSaturate) {
  EXPECT_EQ(shape_word_u32(7.9f), 7u);
  EXPECT_EQ(shape_word_u32(-3.0f), 0u);
  EXPECT_EQ(shape_word_u32(std::numeric_limits<float>::quiet_NaN()), 0u);
  EXPECT_EQ(shape_word_u32(1e20f), 0xffffffffu);
  EXPECT_EQ(shape_kind_word(shape(7.9f, 0)), 7u);
  EXPECT_EQ(shape_flags_word(shape(0, std::numeric_limits<float>::quiet_NaN())), 0u);
}

// Kinds are truncated before they are compared: 8.9 still counts as ground (8), while 5.6 becomes
// 5 and so is no arc (6). NaN and -2 both become 0, which makes them ellipses.
TEST(ShapeFilters, EachTestOnHandMadeShapes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    ShapeFilter filter;
    ShapeInstance s;
    bool passes;
  };
  // The flags are tested bit by bit after truncation. Bit 1 marks the interface, 2 additive, 4 rim
  // light and 8 rounded shading. So 13 (8 + 4 + 1) is not additive, and 7.9 becomes 7, which lacks
  // the 8. An opaque outline needs an outline above 0 and a kind other than 7, even where the
  // outline is 0.9.
  const std::vector<Case> cases{
      {ShapeFilter::world, shape(0, 0), true},
      {ShapeFilter::world, shape(0, 1), false},
      {ShapeFilter::world, shape(0, nan), true},
      {ShapeFilter::world, shape(0, 1e20f), false},  // every bit set
      {ShapeFilter::interface, shape(5, 1.5f), true},
      {ShapeFilter::interface, shape(5, 2), false},
      {ShapeFilter::ground_only, shape(8.9f, 0), true},
      {ShapeFilter::ground_only, shape(9, 0), false},
      {ShapeFilter::minus_ground, shape(8, 0), false},
      {ShapeFilter::minus_ground, shape(9, 0), true},
      {ShapeFilter::minus_beziers, shape(4, 0), false},
      {ShapeFilter::minus_goo, shape(7.9f, 0), false},  // rounding would make it ground
      {ShapeFilter::minus_ellipses, shape(nan, 0), false},
      {ShapeFilter::minus_ellipses, shape(-2, 0), false},
      {ShapeFilter::minus_capsules, shape(1, 0), false},
      {ShapeFilter::minus_triangles, shape(3, 0), false},
      {ShapeFilter::minus_arcs, shape(6, 0), false},
      {ShapeFilter::minus_arcs, shape(5.6f, 0), true},
      {ShapeFilter::additive, shape(0, 2), true},
      {ShapeFilter::additive, shape(0, 13), false},
      {ShapeFilter::rim_light, shape(0, 4), true},
      {ShapeFilter::rounded_shading, shape(0, 12), true},
      {ShapeFilter::rounded_shading, shape(0, 7.9f), false},
      {ShapeFilter::opaque_outline, shape(0, 0, 0.5f), true},
      {ShapeFilter::opaque_outline, shape(0, 0, 0.0f), false},
      {ShapeFilter::opaque_outline, shape(7, 0, 0.9f), false},
      {ShapeFilter::opaque_outline, shape(7.5f, 0, 0.9f), false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The number printed on failure is the index in the table, from 0.
    EXPECT_EQ(profile_shape_filter(cases[i].filter, cases[i].s), cases[i].passes) << "case " << i;
  }
}

// Five shapes with the flags 8, 12, 1, 9 and 0. Those at index 2 and 3 carry the interface bit,
// and the second clip region begins exactly at index 2, so dropping the interface has to move that
// region's start.
DrawList mixed_list() {
  DrawList list;
  list.instances = {shape(0, 8), shape(1, 12), shape(2, 1), shape(7, 9), shape(8, 0)};
  list.goo_blobs = {{1, 2, 3, 0}, {0.5f, 0.5f, 0.5f, 1}};
  list.clip_regions = {{0, std::nullopt}, {2, ClipRect{1, 2, 3, 4}}};
  list.space = 1;
  return list;
}

TEST(ProfileFilteredList, LosesExactlyTheBit) {
  const DrawList list = mixed_list();
  const DrawList out = profile_filtered_list(list, ShapeFlags::shaded);
  ASSERT_EQ(out.instances.size(), 5u);
  // Only the 8 is taken away: 12 becomes 4, 9 becomes 1, and 1 and 0 stay. No shape is dropped, so
  // index i means the same shape in both lists.
  const std::vector<float> flags{0, 4, 1, 1, 0};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    EXPECT_EQ(out.instances[i].info[1], flags[i]) << i;
    EXPECT_EQ(out.instances[i].info[0], list.instances[i].info[0]) << i;
  }
  EXPECT_EQ(out.goo_blobs, list.goo_blobs);
  EXPECT_EQ(out.space, 1);
  EXPECT_EQ(out.clip_regions.size(), 2u);
  EXPECT_EQ(out.layer_cache.atlas_id, 0u);
}

TEST(ProfileFilteredList, FilteredCopyMovesClipRegions) {
  // The world filter keeps the old indices 0, 1 and 4 as 0, 1 and 2. A region's new start is the
  // number of kept shapes before its old one, here 2, so it now begins at the ground shape.
  const DrawList out = filtered_list(mixed_list(), ShapeFilter::world);
  ASSERT_EQ(out.instances.size(), 3u);
  EXPECT_EQ(out.instances[2].info[0], 8.0f);
  EXPECT_EQ(out.goo_blobs.size(), 2u);
  EXPECT_EQ(out.space, 1);
  ASSERT_EQ(out.clip_regions.size(), 2u);
  EXPECT_EQ(out.clip_regions[1].first_instance, 2u);  // began at the dropped interface box
  EXPECT_TRUE(out.clip_regions[1].rect.has_value());
}

// The kinds are 0, 8, 9, 12 and, truncated, 7. With nine buckets the last one takes 8, 9 and 12,
// which makes 3. With ten buckets 8 has its own and the last one takes 9 and 12.
TEST(ShapeHistograms, LastBucketTakesTheRest) {
  const std::vector<ShapeInstance> shapes{shape(0, 0), shape(8, 0), shape(9, 0), shape(12, 0), shape(7.9f, 0)};
  const std::array<std::uint64_t, 9> nine = kind_histogram<9>(shapes);
  EXPECT_EQ(nine, (std::array<std::uint64_t, 9>{1, 0, 0, 0, 0, 0, 0, 1, 3}));
  const std::array<std::uint64_t, 10> ten = kind_histogram<10>(shapes);
  EXPECT_EQ(ten, (std::array<std::uint64_t, 10>{1, 0, 0, 0, 0, 0, 0, 1, 1, 2}));
}

TEST(ProfileLines, Formats) {
  EXPECT_EQ(profile_pieces_line(17), "17 pieces cached");
  EXPECT_EQ(profile_title({64, 32}, "demo village"), "profile 64x32, demo village (best of 6 rounds)");
  EXPECT_EQ(profile_case_line("empty frame", 0, 0.0f, 1.5),
            "empty frame                   0 shapes  gpu  0.00 ms  per frame  1.50 ms");
  // Numbers wider than their column push the line out and are not cut: 123.46 takes six characters
  // where 1.50 is padded to five. As a float 12.345 lies slightly above that value, so it rounds
  // to 12.35.
  EXPECT_EQ(profile_case_line("world minus building motion", 123456, 12.345f, 123.456),
            "world minus building motion 123456 shapes  gpu 12.35 ms  per frame 123.46 ms");
  EXPECT_EQ(profile_kinds_line({1, 2, 3, 4, 5, 6, 7, 8, 9}),
            "world shapes by kind (ellipse capsule box tri bezier glyph arc goo ground): [1, 2, 3, 4, 5, 6, 7, 8, 9]");
}

TEST(ProfileWorld, ScenarioAndLabel) {
  EXPECT_EQ(profile_world(std::nullopt).label, "demo village");
  const ProfileWorld gallery = profile_world("gallery");
  EXPECT_EQ(gallery.label, "gallery");
  EXPECT_EQ(gallery.state.village.monsters.size(), 40u);
  // An unknown name still becomes the label, so the title shows what was asked for.
  EXPECT_EQ(profile_world("no such scenario").label, "no such scenario");
}

// The cases are built whole before any timing; the ones that compose afresh do it under their own
// setting and leave the state as it was.
TEST(ProfileCases, BuiltInOrderAndStateRestored) {
  GameState state = demo_world(5);
  set_camera_window(state.camera, {640, 288});
  DrawList warm;
  bind_bookkeeping_cache(warm.layer_cache);
  // Twenty frames go into the same list, with the cache bound before the first, so that its layer
  // cache is filled before its entries are counted.
  for (int i = 0; i < 20; ++i) compose_frame(state, warm);
  const Globals base = scene_uniforms(state);
  // This list gets no bound cache and is composed once, for the case that draws without one.
  DrawList uncached;
  compose_frame(state, uncached);
  struct Seen {
    std::uint8_t effects;
    std::uint32_t layer_skip;
    std::size_t cache_entries;
  };
  std::vector<Seen> seen;
  // The settings are changed only while the cases are built and are put back afterwards, so they
  // can be seen only from inside this callback. It holds state by reference and notes the values
  // at the moment of each call.
  const ProfileSubmit submit = [&](const DrawList& list, const Globals&) {
    seen.push_back({state.settings.effects, state.layer_skip, list.layer_cache.entries.size()});
  };
  const std::size_t warm_entries = warm.layer_cache.entries.size();
  const std::vector<ProfileCase> cases = build_profile_cases(state, warm, uncached, base, submit);

  ASSERT_EQ(cases.size(), 23u);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].name, profile_case_names[i]);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].effects, 1);
  // Six of the 23 cases compose afresh. The first changes the effects setting and skips nothing;
  // each of the other five skips one layer bit.
  const std::vector<std::uint32_t> skips{0, 1, 2, 4, 16, 8};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].layer_skip, skips[i]);
    EXPECT_GE(seen[i].cache_entries, warm_entries);  // the warm cache, lent
  }
  EXPECT_EQ(state.settings.effects, 0);
  EXPECT_EQ(state.layer_skip, 0u);
  // The lent cache has to come back to warm. Composing may add entries, hence at least as many and
  // not exactly as many.
  EXPECT_GE(warm.layer_cache.entries.size(), warm_entries);

  // Returns a copy of the named case's shapes, or an empty list if no case has that name.
  const auto shapes = [&](std::string_view name) {
    for (const ProfileCase& c : cases) {
      if (c.name == name) return c.list.instances;
    }
    return std::vector<ShapeInstance>{};
  };
  EXPECT_EQ(shapes("full frame (day)").size(), warm.instances.size());
  EXPECT_EQ(shapes("full frame, no cache").size(), uncached.instances.size());
  EXPECT_TRUE(shapes("empty frame").empty());
  EXPECT_FALSE(shapes("UI only").empty());
  // The interface bit puts each shape on exactly one side, so the two parts add up to the full
  // frame.
  EXPECT_EQ(shapes("world only (no UI)").size() + shapes("UI only").size(), warm.instances.size());
  EXPECT_LT(shapes("world minus monsters").size(), shapes("world only (no UI)").size());
  for (const char* name : {"world only (no UI)", "world, effects low", "world minus grass", "world minus monsters"}) {
    for (const ShapeInstance& s : shapes(name)) EXPECT_TRUE(profile_shape_filter(ShapeFilter::world, s)) << name;
  }
  for (const ShapeInstance& s : shapes("world, no rounded shading")) {
    EXPECT_FALSE(profile_shape_filter(ShapeFilter::rounded_shading, s));
  }
  for (const ShapeInstance& s : shapes("ground only")) EXPECT_EQ(shape_kind_word(s), 8u);
  // This case carries its own globals with light[3] at 1, while the first case keeps the value of
  // base.
  EXPECT_EQ(cases[15].globals.light[3], 1.0f);
  EXPECT_EQ(cases[0].globals.light[3], base.light[3]);
}

}  // namespace
}  // namespace wendle
