// The layer cache's bookkeeping: when a scale counts as settled, which pieces are admitted, how they are
// measured, queued and shelf-packed under the per-frame budget, when the atlas starts over, and that the
// caching of a piece shows the same picture as drawing it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "paint/layer_cache.h"
#include "paint/small_painters.h"

namespace wendle {
namespace {

// Half of this side is the largest piece edge the cache takes, so the 400-pixel piece in the
// budget test is refused by neither size nor room.
constexpr std::uint32_t atlas_side = 4096;

// A cache bound to an atlas whose scale has just settled at q (the rebinding frame has passed).
LayerCache settled_cache(float q = 1.0f, std::uint32_t side = atlas_side) {
  LayerCache c;
  c.atlas_id = 7;
  c.atlas_side = side;
  // The loop runs one frame more than the steady count, because the first frame only moves from no
  // scale to q. With a count of 12 that is 13 calls, and the last one rebinds.
  for (std::uint32_t i = 0; i <= cache_steady_frames; ++i) layer_cache_begin_frame(c, q);
  // Rebinding asks for a clear; dropping the request here lets a test see only the clears it
  // causes itself.
  c.needs_clear = 0;
  return c;
}

// One sprite-kind instance whose piece measures exactly w x h atlas pixels at scale 1: the piece bounds
// add a 2-pixel margin on every side, then round up and add one.
std::vector<ShapeInstance> piece_of_pixels(std::uint32_t w, std::uint32_t h, float x = 0, float y = 0) {
  DrawList list;
  // Five comes off each side to undo the measuring: for 10 pixels the rectangle is 5, the margins
  // make it 9 and the added one makes 10. A size of 5 therefore gives a rectangle of zero extent,
  // which still measures 5.
  push_textured_rect(list, x, y, static_cast<float>(w) - 5.0f, static_cast<float>(h) - 5.0f, {0, 0, 1, 1});
  return list.instances;
}

// The second key and the anchor stay 0, so tests that use this helper look pieces up as (key, 0).
// A lower priority value means nearer and is packed sooner.
void store_pixels(LayerCache& c, std::uint64_t key, std::uint32_t w, std::uint32_t h, float priority) {
  piece_store(c, key, 0, 0, 0, priority, piece_of_pixels(w, h));
}

// The sizes are compared first, so memcmp never reads past the shorter list. Comparing bytes is
// stricter than comparing floats: 0.0 and -0.0 count as different.
bool same_bytes(const std::vector<ShapeInstance>& a, const std::vector<ShapeInstance>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ShapeInstance)) == 0;
}

// With no words the key is the bare FNV starting value. The pinned results make any change to the
// mixing show up here, and the last check requires that the order of the words matters.
TEST(PieceKey, FnvWithExtraMixPinned) {
  EXPECT_EQ(piece_key({}), 0xcbf29ce484222325ull);
  EXPECT_EQ(piece_key({1}), 0xaf63bc49fd1c5448ull);
  EXPECT_EQ(piece_key({1, 2, 3}), 0x6da0eea95f45479eull);
  EXPECT_NE(piece_key({1, 2}), piece_key({2, 1}));
}

// Rounded words take halves away from zero, keep negatives in two's complement, turn NaN into 0
// and hold huge values at the largest 64-bit integer. Bit words keep the exact pattern, so 0.0 and
// -0.0 give different keys although they compare equal as floats.
TEST(PieceKey, FloatWords) {
  EXPECT_EQ(key_word_rounded(2.5f), 3u);
  EXPECT_EQ(key_word_rounded(-2.5f), static_cast<std::uint64_t>(-3));
  EXPECT_EQ(key_word_rounded(std::nanf("")), 0u);
  EXPECT_EQ(key_word_rounded(1e30f), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(key_word_bits(1.0f), 0x3f800000u);
  EXPECT_NE(key_word_bits(0.0f), key_word_bits(-0.0f));
}

// Frame number (1-based) at which each rebinding happened over a sequence of scales.
std::vector<int> rebind_frames(const std::vector<float>& scales) {
  // The clear request serves as the sign of a rebinding. The cache holds no entries and is never
  // full here, so the reset of a stale atlas cannot raise it instead.
  LayerCache c;
  c.atlas_id = 1;
  c.atlas_side = atlas_side;
  std::vector<int> frames;
  for (std::size_t i = 0; i < scales.size(); ++i) {
    layer_cache_begin_frame(c, scales[i]);
    if (c.needs_clear != 0) {
      frames.push_back(static_cast<int>(i) + 1);
      EXPECT_EQ(c.cache_scale, scales[i]);
      // Taking the request back makes the next rebinding visible as a new one; left set, it would
      // be counted again on each later frame.
      c.needs_clear = 0;
    }
  }
  return frames;
}

TEST(LayerCacheSteadiness, RebindsOnlyWhenTheScaleSettles) {
  // Frame 1 moves from "no scale yet"; frames 2 to 13 are the twelve steady ones.
  EXPECT_EQ(rebind_frames(std::vector<float>(30, 1.5f)), (std::vector<int>{13}));

  // A slow zoom of 0.05 % a frame counts as steady, so once settled it resets every frame.
  std::vector<float> creep;
  // Each scale is within the steady tolerance of the one before but differs from the scale last
  // bound, so every frame from the thirteenth on binds anew.
  for (int i = 0; i < 16; ++i) creep.push_back(1.0f * std::pow(1.0005f, static_cast<float>(i)));
  EXPECT_EQ(rebind_frames(creep), (std::vector<int>{13, 14, 15, 16}));

  // A 0.2 % jump restarts the count.
  std::vector<float> jump(8, 1.0f);
  // Frames 1 to 8 give only seven steady ones and frame 9 breaks the run; frames 10 to 21 are the
  // next twelve, so the rebinding falls on 21.
  jump.insert(jump.end(), 14, 1.002f);
  EXPECT_EQ(rebind_frames(jump), (std::vector<int>{21}));

  // A scale that is not a number never settles.
  EXPECT_TRUE(rebind_frames(std::vector<float>(30, std::nanf(""))).empty());
  // A scale of zero is refused in the same way, however long it stays unchanged.
  EXPECT_TRUE(rebind_frames(std::vector<float>(30, 0.0f)).empty());
}

TEST(LayerCacheSteadiness, ZoomingMissesUntilTheNewScaleSettles) {
  LayerCache c = settled_cache(1.0f);
  // The entry is put in by hand, without storing or packing, so the lookups below depend on the
  // keys and the scale alone.
  c.entries[5] = AtlasEntry{5, {0, 0, 0.1f, 0.1f}, {-1, -2}, {3, 4}, 0, 0};
  ASSERT_TRUE(piece_lookup(c, 5, 0, 1.0f).has_value());
  // The lookup is stricter than the steadiness check: 0.02 % off already misses, while a drift of
  // 0.05 % a frame still counts as steady.
  EXPECT_FALSE(piece_lookup(c, 5, 0, 1.0002f).has_value()) << "drawn at another scale";
  // The first of these twelve frames breaks the run, so only eleven are steady at the end and
  // nothing may be admitted yet.
  for (std::uint32_t i = 0; i < cache_steady_frames; ++i) {
    layer_cache_begin_frame(c, 2.0f);
    EXPECT_FALSE(piece_admit(c, 9, 0, 0.0f));
  }
  EXPECT_EQ(c.cache_scale, 1.0f);
  // The thirteenth frame completes the count. Binding the new scale drops the old entries, whose
  // pictures were made for scale 1, and admission opens in the same frame.
  layer_cache_begin_frame(c, 2.0f);
  EXPECT_EQ(c.cache_scale, 2.0f);
  EXPECT_TRUE(c.entries.empty());
  EXPECT_EQ(c.needs_clear, 1);
  EXPECT_TRUE(piece_admit(c, 9, 0, 0.0f));
}

// Each row takes a cache that would admit the piece and changes one thing, so a refusal can be
// traced to that one condition. The first row changes nothing and shows that the starting point
// does admit.
TEST(LayerCacheAdmit, EachRefusal) {
  struct Row {
    const char* why;
    void (*spoil)(LayerCache&);
  };
  const Row rows[] = {
      {"admits", [](LayerCache&) {}},
      {"full", [](LayerCache& c) { c.full = 1; }},
      {"unbound", [](LayerCache& c) { c.atlas_id = 0; }},
      {"unsteady", [](LayerCache& c) { c.stable_frames = cache_steady_frames - 1; }},
      {"bypassed", [](LayerCache& c) { c.bypass = 1; }},
      {"rejected pair", [](LayerCache& c) { c.rejected.insert({1, 2}); }},
      {"key a pending", [](LayerCache& c) { store_pixels(c, 1, 10, 10, 100.0f); }},
      {"twelve nearer pending",
       [](LayerCache& c) {
         // The twelve waiting pieces have the same priority as the one asked about, so a tie is
         // refused too; a newcomer has to be strictly nearer.
         for (std::uint64_t k = 0; k < 12; ++k) store_pixels(c, 100 + k, 10, 10, 5.0f);
       }},
  };
  for (const Row& row : rows) {
    LayerCache c = settled_cache();
    row.spoil(c);
    // The row's name doubles as the expected result: only the one called admits may pass. The
    // pending row stores (1, 0) while this asks for (1, 2), so a waiting first key blocks its
    // other looks as well.
    EXPECT_EQ(piece_admit(c, 1, 2, 5.0f), std::string(row.why) == "admits") << row.why;
  }
  // Another look of a rejected piece is a different pair; a nearer piece displaces the twelfth.
  LayerCache c = settled_cache();
  c.rejected.insert({1, 2});
  EXPECT_TRUE(piece_admit(c, 1, 3, 5.0f));
  // The queue is full at priority 5.0, where the same question was refused above; 4.9 is enough to
  // be let in.
  for (std::uint64_t k = 0; k < 12; ++k) store_pixels(c, 100 + k, 10, 10, 5.0f);
  EXPECT_TRUE(piece_admit(c, 1, 3, 4.9f));
}

TEST(LayerCacheStore, MeasuresInWholeAtlasPixels) {
  LayerCache c = settled_cache(2.0f);
  DrawList list;
  // The ellipse has its centre at (10, 20) and radii 10 and 5, so its box runs from (0, 15) to
  // (20, 25).
  push_shape(list, make_shape_instance({ShapeTag::ellipse, {0, 10, 20, 10, 5}}, {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 0));
  piece_store(c, 1, 2, 10, 30, 3.0f, list.instances);
  ASSERT_EQ(c.pending.size(), 1u);
  const PendingPiece& p = c.pending[0];
  // 20 x 10 units, plus a margin of 2 / scale = 1 on each side: 22 x 12 units, 44 x 24 pixels, plus one.
  EXPECT_EQ(p.pixel_w, 45u);
  EXPECT_EQ(p.pixel_h, 25u);
  // The corner is the box's own, moved out by the margin of 1: 0 - 1 and 15 - 1. The anchor (10,
  // 30) is kept beside it and not subtracted.
  EXPECT_FLOAT_EQ(p.world_rect.x, -1.0f);
  EXPECT_FLOAT_EQ(p.world_rect.y, 14.0f);
  // The size is the whole-pixel size turned back into units, 45 / 2 and 25 / 2, not the 22 x 12
  // that was measured. The sprite then covers exactly the pixels reserved for it.
  EXPECT_FLOAT_EQ(p.world_rect.w, 22.5f);
  EXPECT_FLOAT_EQ(p.world_rect.h, 12.5f);
  EXPECT_EQ(p.anchor[0], 10.0f);
  EXPECT_EQ(p.anchor[1], 30.0f);

  piece_store(c, 3, 0, 0, 0, 1.0f, {});
  EXPECT_EQ(c.pending.size(), 1u) << "an empty piece is not queued";
}

TEST(LayerCacheStore, TooLargeOrBrokenPiecesAreRejectedUntilTheNextReset) {
  LayerCache c = settled_cache(1.0f, 64);
  store_pixels(c, 1, 32, 32, 0.0f);
  EXPECT_EQ(c.pending.size(), 1u) << "half the side fits";
  // One side over 32 is enough to reject the piece, even with a height of 10. Storing it twice
  // leaves a single rejected pair.
  store_pixels(c, 2, 33, 10, 0.0f);
  store_pixels(c, 2, 33, 10, 0.0f);
  EXPECT_EQ(c.pending.size(), 1u);
  EXPECT_EQ(c.rejected.size(), 1u);
  EXPECT_FALSE(piece_admit(c, 2, 0, 0.0f));

  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, -inf}) {
    // A sound rectangle comes first and the broken ellipse last, so the check has to look at the
    // whole piece and not just its first shape.
    std::vector<ShapeInstance> piece = piece_of_pixels(10, 10);
    DrawList broken;
    push_shape(broken, make_shape_instance({ShapeTag::ellipse, {0, bad, 0, 4, 4}}, {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 0));
    piece.push_back(broken.instances[0]);
    // The bits of the bad value are the second key, which gives NaN and the two infinities a pair
    // each; a rejection left by one cannot pass for that of the next.
    piece_store(c, 3, key_word_bits(bad), 0, 0, 0.0f, piece);
    EXPECT_FALSE(piece_admit(c, 3, key_word_bits(bad), 0.0f)) << bad;
  }
  EXPECT_EQ(c.pending.size(), 1u) << "a piece with broken geometry is never queued";

  // A clear forgets the rejections, so the oversized piece may be offered again.
  layer_cache_clear(c);
  EXPECT_TRUE(c.rejected.empty());
  EXPECT_TRUE(piece_admit(c, 2, 0, 0.0f));
}

TEST(LayerCacheStore, QueuesNearestFirstAndKeepsTwelve) {
  LayerCache c = settled_cache();
  store_pixels(c, 1, 10, 10, 5.0f);
  store_pixels(c, 2, 10, 10, 5.0f);
  store_pixels(c, 3, 10, 10, 3.0f);
  // Had this call replaced the waiting piece, key 1 would move to the front with priority 1.0
  // instead of staying behind key 3.
  store_pixels(c, 1, 10, 10, 1.0f);  // already pending: the first one stays
  std::vector<std::uint64_t> order;
  for (const PendingPiece& p : c.pending) order.push_back(p.key_a);
  EXPECT_EQ(order, (std::vector<std::uint64_t>{3, 1, 2})) << "equal priority goes after";

  LayerCache d = settled_cache();
  for (std::uint64_t k = 1; k <= 12; ++k) store_pixels(d, k, 10, 10, static_cast<float>(k));
  // The newcomer goes to the front and pushes out key 12, the one with the largest value.
  store_pixels(d, 20, 10, 10, 0.5f);
  ASSERT_EQ(d.pending.size(), 12u);
  EXPECT_EQ(d.pending.front().key_a, 20u);
  EXPECT_EQ(d.pending.back().key_a, 11u) << "the farthest is dropped";
  // A piece farther than all twelve falls off the end at once and leaves the queue as it was.
  store_pixels(d, 21, 10, 10, 50.0f);
  EXPECT_EQ(d.pending.back().key_a, 11u);
}

TEST(LayerCachePack, ShelvesWithTwoPixelGaps) {
  LayerCache c = settled_cache(1.0f, 64);
  // The request has to be set by hand, because the helper has already taken back the one from
  // binding.
  c.needs_clear = 1;
  // Each row holds two pieces: the second ends at 32 + 30 = 62, and a third would start at 64. Two
  // rows fill the height in the same way, so the fifth piece would start at y 64, outside the
  // atlas.
  for (std::uint64_t k = 1; k <= 5; ++k) store_pixels(c, k, 30, 30, static_cast<float>(k));
  const std::vector<CacheJob> jobs = pack_layer_cache(c);
  ASSERT_EQ(jobs.size(), 4u);
  const PixelRect expected[] = {{0, 0, 30, 30}, {32, 0, 30, 30}, {0, 32, 30, 30}, {32, 32, 30, 30}};
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(jobs[i].atlas_rect.x, expected[i].x) << i;
    EXPECT_EQ(jobs[i].atlas_rect.y, expected[i].y) << i;
    EXPECT_EQ(jobs[i].atlas_rect.w, 30u);
    EXPECT_EQ(jobs[i].scale, 1.0f);
    EXPECT_EQ(jobs[i].clear_atlas, i == 0 ? 1 : 0) << "only the first job after a reset clears";
  }
  EXPECT_EQ(c.full, 1) << "the fifth found no room below";
  // The piece that found no room is dropped along with the rest of the queue rather than kept for
  // the next frame.
  EXPECT_TRUE(c.pending.empty());
  EXPECT_EQ(c.entries.size(), 4u);
  const AtlasEntry& e = c.entries.at(4);
  // The corners are atlas pixels divided by the side. The fourth piece lies at (32, 32) and is 30
  // wide, so it ends at 62; the gap is not part of it.
  EXPECT_FLOAT_EQ(e.uv[0], 32.0f / 64.0f);
  EXPECT_FLOAT_EQ(e.uv[1], 32.0f / 64.0f);
  EXPECT_FLOAT_EQ(e.uv[2], 62.0f / 64.0f);
  EXPECT_FLOAT_EQ(e.uv[3], 62.0f / 64.0f);
  EXPECT_FALSE(piece_admit(c, 9, 0, 0.0f)) << "a full atlas admits nothing";
}

TEST(LayerCachePack, RowHeightIsTheTallestOfTheRow) {
  LayerCache c = settled_cache(1.0f, 128);
  store_pixels(c, 1, 40, 10, 1);
  store_pixels(c, 2, 40, 25, 2);
  store_pixels(c, 3, 60, 5, 3);  // 84 + 60 > 128: a new row below the taller piece
  const std::vector<CacheJob> jobs = pack_layer_cache(c);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[1].atlas_rect.x, 42u);
  EXPECT_EQ(jobs[2].atlas_rect.x, 0u);
  // The new row starts at 25 + 2. Going by the first piece's height alone would put it at 12,
  // across the second piece.
  EXPECT_EQ(jobs[2].atlas_rect.y, 27u);
}

TEST(LayerCachePack, BudgetOfPixelsPerFrameExemptsTheFirstPiece) {
  LayerCache c = settled_cache();
  // The first piece goes through although it is over the budget by itself; otherwise a piece this
  // large could never be cached. It uses up the frame, so even the 100 pixels of the second are
  // too many.
  store_pixels(c, 1, 400, 400, 1.0f);  // 160,000 pixels alone
  store_pixels(c, 2, 10, 10, 2.0f);
  std::vector<CacheJob> jobs = pack_layer_cache(c);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].atlas_rect.w, 400u);
  EXPECT_TRUE(c.pending.empty()) << "pieces over the budget are dropped";

  // Nine pieces use 90,000 pixels and a tenth would make 100,000.
  for (std::uint64_t k = 10; k < 22; ++k) store_pixels(c, k, 100, 100, static_cast<float>(k));
  jobs = pack_layer_cache(c);
  EXPECT_EQ(jobs.size(), 9u) << "nine of 10,000 pixels fit in 98,304";
}

TEST(LayerCachePack, ClearRequestWaitsForTheFirstPackedPiece) {
  LayerCache c = settled_cache();
  layer_cache_clear(c);
  // The clear travels with a job, so a frame that packs nothing has to leave the request standing
  // or the atlas would never be wiped.
  EXPECT_TRUE(pack_layer_cache(c).empty());
  EXPECT_EQ(c.needs_clear, 1);
  store_pixels(c, 1, 10, 10, 0);
  store_pixels(c, 2, 10, 10, 1);
  const std::vector<CacheJob> jobs = pack_layer_cache(c);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].clear_atlas, 1);
  EXPECT_EQ(jobs[1].clear_atlas, 0);
  EXPECT_EQ(c.needs_clear, 0);
}

TEST(LayerCacheLookup, BothKeysMustMatchAndANewLookReplacesTheEntry) {
  LayerCache c = settled_cache();
  store_pixels(c, 1, 10, 10, 0);
  pack_layer_cache(c);
  EXPECT_TRUE(piece_lookup(c, 1, 0, 1.0f).has_value());
  EXPECT_FALSE(piece_lookup(c, 1, 5, 1.0f).has_value());
  EXPECT_FALSE(piece_lookup(c, 2, 0, 1.0f).has_value());
  EXPECT_EQ(c.entries.size(), 1u) << "the stale look stays until replaced";

  // This is the same first key with another look and another size. It takes the place of the old
  // entry, so the first look misses from then on.
  piece_store(c, 1, 5, 0, 0, 0, piece_of_pixels(20, 20));
  pack_layer_cache(c);
  EXPECT_EQ(c.entries.size(), 1u);
  EXPECT_FALSE(piece_lookup(c, 1, 0, 1.0f).has_value());
  const std::optional<AtlasEntry> hit = piece_lookup(c, 1, 5, 1.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_FLOAT_EQ(hit->size[0], 20.0f);

  // Bypass makes the lookup miss even though the matching entry is still there.
  c.bypass = 1;
  EXPECT_FALSE(piece_lookup(c, 1, 5, 1.0f).has_value());
}

TEST(LayerCacheLookup, AHitMarksTheEntryUsed) {
  LayerCache c = settled_cache();
  store_pixels(c, 1, 10, 10, 0);
  pack_layer_cache(c);
  // The frames move the counter on while nothing looks the entry up, so its mark falls behind.
  // That mark decides whether a full atlas counts as stale.
  for (int i = 0; i < 5; ++i) layer_cache_begin_frame(c, 1.0f);
  EXPECT_NE(c.entries.at(1).last_used, c.frame);
  ASSERT_TRUE(piece_lookup(c, 1, 0, 1.0f).has_value());
  EXPECT_EQ(c.entries.at(1).last_used, c.frame);
}

TEST(LayerCacheLookup, CornerSnapsToWholeRenderPixels) {
  const WorldView view{0.0f, 0.0f, 100.0f, 50.0f, 2.0f, 0.0f, 0};
  struct Row {
    float x, snapped;
  };
  // Screen x = 2 x + 100: 100.5 -> 101, 99.5 -> 100, -0.5 -> -1 (halves away from zero), 100.4 -> 100.
  const Row rows[] = {{0.25f, 0.5f}, {-0.25f, 0.0f}, {-50.25f, -50.5f}, {0.2f, 0.0f}, {3.0f, 3.0f}};
  // The snapped pixel is turned back into world units: screen 101 gives (101 - 100) / 2 = 0.5, and
  // -1 gives -50.5. A point already on a whole pixel, such as 3.0 at screen 106, stays where it
  // is.
  for (const Row& r : rows) EXPECT_FLOAT_EQ(snap_to_render_pixel(view, r.x, 0.0f)[0], r.snapped) << r.x;
  // y: 2 x 0.3 + 50 = 50.6 -> 51 -> 0.5.
  EXPECT_FLOAT_EQ(snap_to_render_pixel(view, 0.0f, 0.3f)[1], 0.5f);
}

// A full atlas with `recent` of `total` entries drawn within the last 120 frames, at frame `frame`.
LayerCache full_atlas(std::uint32_t recent, std::uint32_t total, std::uint32_t frame, std::uint32_t recent_at,
                      std::uint32_t stale_at) {
  LayerCache c = settled_cache();
  c.frame = frame;
  c.full = 1;
  // The first entries get the recent mark and the others the stale one. They are written straight
  // into the map, so the shelves need not really be filled.
  for (std::uint32_t k = 0; k < total; ++k) c.entries[k] = AtlasEntry{k, {}, {}, {}, 0, k < recent ? recent_at : stale_at};
  return c;
}

TEST(LayerCacheReset, FullAndMostlyStaleStartsOver) {
  struct Row {
    const char* what;
    LayerCache cache;
    bool resets;
  };
  // The check runs at frame 1001, where a mark of 990 is 11 frames old and one of 500 is 501. Ten
  // recent entries of thirty are too few to keep the atlas; fifteen are enough.
  Row rows[] = {
      {"10 of 30 used", full_atlas(10, 30, 1000, 990, 500), true},
      {"all used", full_atlas(30, 30, 1000, 990, 500), false},
      {"half used", full_atlas(15, 30, 1000, 990, 500), false},
      // After the counter wraps, an entry last used at 50 was used 2^32 - 50 frames ago.
      {"wrapped counter", full_atlas(10, 30, 0xffffffffu, 0xffffff90u, 50), true},
      {"wrapped, all recent", full_atlas(30, 30, 0xffffffffu, 0xffffff90u, 50), false},
  };
  for (Row& r : rows) {
    // The counter steps from 0xffffffff to 0 here, and the unsigned difference to 0xffffff90 is
    // 112, still within 120. The scale is the settled one, so a reset can only come from the
    // weighing.
    layer_cache_begin_frame(r.cache, 1.0f);
    EXPECT_EQ(r.cache.entries.empty(), r.resets) << r.what;
    EXPECT_EQ(r.cache.full == 0, r.resets) << r.what;
    EXPECT_EQ(r.cache.needs_clear == 1, r.resets) << r.what;
  }
  // All thirty entries are stale, yet they stay because the atlas still has room.
  LayerCache not_full = full_atlas(0, 30, 1000, 0, 0);
  not_full.full = 0;
  layer_cache_begin_frame(not_full, 1.0f);
  EXPECT_EQ(not_full.entries.size(), 30u) << "only a full atlas is weighed";
}

TEST(LayerCacheClear, KeepsPendingScalesAndBinding) {
  LayerCache c = settled_cache(1.5f);
  store_pixels(c, 1, 10, 10, 0);
  pack_layer_cache(c);
  // This is stored after the packing, which would otherwise have emptied it from the queue before
  // the clear.
  store_pixels(c, 2, 10, 10, 0);
  c.rejected.insert({3, 3});
  c.full = 1;
  layer_cache_clear(c);
  EXPECT_TRUE(c.entries.empty());
  EXPECT_TRUE(c.rejected.empty());
  EXPECT_EQ(c.shelf_x, 0u);
  EXPECT_EQ(c.shelf_y, 0u);
  EXPECT_EQ(c.row_height, 0u);
  EXPECT_EQ(c.full, 0);
  EXPECT_EQ(c.needs_clear, 1);
  EXPECT_EQ(c.pending.size(), 1u);
  EXPECT_EQ(c.cache_scale, 1.5f);
  EXPECT_EQ(c.atlas_id, 7u);
  // The steady count survives, so pieces are admitted right after a clear without another twelve
  // frames of waiting.
  EXPECT_EQ(c.stable_frames, cache_steady_frames + 0u);
}

TEST(TexturedRect, OneWhiteSpriteFlaggedOnlyInInterfaceSpace) {
  DrawList list;
  list.space = 0;
  // The rim and the wobble are set so that the zero fx below proves the sprite takes neither of
  // them.
  list.rim_mode = 1;
  list.wobble = {1, 2, 3, 4};
  push_textured_rect(list, 10, 20, 30, 40, {0.1f, 0.2f, 0.3f, 0.4f});
  list.space = 1;
  push_textured_rect(list, 0, 0, 1, 1, {0, 0, 1, 1});
  ASSERT_EQ(list.instances.size(), 2u);
  const ShapeInstance& s = list.instances[0];
  // The rectangle is stored as two corners: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(s.p0, (Vec4{10, 20, 40, 60}));
  EXPECT_EQ(s.p1, (Vec4{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(s.c0, 0xffffffffu);
  EXPECT_EQ(s.c1, 0xffffffffu);
  EXPECT_EQ(s.info, (Vec4{9, 0, 0, 0}));
  EXPECT_EQ(s.fx, (Vec4{}));
  EXPECT_EQ(list.instances[1].info[1], 1.0f);
}

// ---- the caching of pieces as a painter does it ----

const WorldView village_view{0.0f, 0.0f, 1000.0f, 450.0f, 1.0f, 0.0f, 0};

// Sway moves the drawing point but neither the anchor nor the keys, so a swaying tuft goes on
// finding its entry. The callback takes its position as arguments because it may run at the
// drawing point or at the anchor.
void paint_tuft(DrawList& list, std::uint32_t variant, float anchor_x, float sway) {
  draw_cached_piece(list, village_view, piece_key({1, variant}), 0, anchor_x, 0.0f, anchor_x + sway, 0.0f,
                    [&](DrawList& l, float x, float y) { draw_grass_tuft(l, variant, 0.0f, 1, x, y); });
}

DrawList world_list() {
  DrawList list;
  list.space = 0;
  list.layer_cache = settled_cache();
  return list;
}

// This has to come before any painting, since lookups and admissions go by the frame and scale set
// here. The entries outlive the clearing of the list, which is what lets a later frame find them.
void begin_world_frame(DrawList& list) {
  draw_list_clear(list);
  list.space = 0;
  layer_cache_begin_frame(list.layer_cache, village_view.ppu);
}

TEST(CachedPiece, FillsOverFramesNearestFirstThenShowsSprites) {
  DrawList list = world_list();
  std::vector<std::size_t> packed;
  for (int frame = 0; frame < 4; ++frame) {
    begin_world_frame(list);
    // Thirty tufts 40 units apart, drawn farthest first.
    for (std::uint32_t v = 30; v-- > 0;) paint_tuft(list, v, 40.0f * static_cast<float>(v), 0.0f);
    // Packing comes after the painting that fills the queue, so a piece is drawn as shapes in its
    // first frame and can be a sprite from the next.
    list.cache_jobs = pack_layer_cache(list.layer_cache);
    packed.push_back(list.cache_jobs.size());
    if (frame == 0) {
      for (std::uint32_t v = 0; v < 30; ++v) {
        EXPECT_EQ(list.layer_cache.entries.contains(piece_key({1, v})), v < 12) << "nearest first: " << v;
      }
    }
  }
  // Twelve is the length of the queue. Pieces that lost their place are offered again by the next
  // frame's painting, so thirty take 12 + 12 + 6 and the fourth frame only hits.
  EXPECT_EQ(packed, (std::vector<std::size_t>{12, 12, 6, 0}));
  EXPECT_EQ(list.instances.size(), 30u) << "every tuft is one sprite once cached";
  for (const ShapeInstance& s : list.instances) EXPECT_EQ(shape_kind_of(s), 9u);
}

TEST(CachedPiece, AHitIsOneSpriteAtTheSnappedCorner) {
  DrawList list = world_list();
  begin_world_frame(list);
  paint_tuft(list, 4, 100.0f, 0.0f);
  list.cache_jobs = pack_layer_cache(list.layer_cache);
  ASSERT_EQ(list.cache_jobs.size(), 1u);
  const WorldRect bounds = list.cache_jobs[0].world_rect;

  begin_world_frame(list);
  paint_tuft(list, 4, 100.0f, 2.3f);  // swaying: same keys, drawing point moved
  ASSERT_EQ(list.instances.size(), 1u);
  const ShapeInstance& s = list.instances[0];
  EXPECT_EQ(shape_kind_of(s), 9u);
  // The offset between drawing point and anchor is added to the stored corner before snapping, so
  // the sprite moves in whole pixels.
  const std::array<float, 2> corner = snap_to_render_pixel(village_view, bounds.x + 2.3f, bounds.y);
  EXPECT_FLOAT_EQ(s.p0[0], corner[0]);
  EXPECT_FLOAT_EQ(s.p0[1], corner[1]);
  EXPECT_FLOAT_EQ(s.p0[2] - s.p0[0], bounds.w);
  EXPECT_FLOAT_EQ(s.p0[3] - s.p0[1], bounds.h);
  EXPECT_EQ(s.p0[0], std::round(s.p0[0])) << "whole pixels at one pixel per unit";
}

TEST(CachedPiece, SwayedOrLitPiecesAreStoredAsDrawnAtTheAnchor) {
  // The atlas picture must be the piece itself, not this frame's sway or lighting.
  DrawList clean;
  clean.space = 0;
  draw_grass_tuft(clean, 9, 0.0f, 1, 200.0f, 0.0f);

  for (int variant = 0; variant < 3; ++variant) {
    DrawList list = world_list();
    begin_world_frame(list);
    // Each round changes one thing: the first the sway, the second the rim mode, the third the
    // wobble.
    const float sway = variant == 0 ? 3.0f : 0.0f;
    if (variant == 1) list.rim_mode = 1;
    if (variant == 2) list.wobble = {0.5f, 1.0f, 0.1f, 0.0f};
    paint_tuft(list, 9, 200.0f, sway);
    list.cache_jobs = pack_layer_cache(list.layer_cache);
    ASSERT_EQ(list.cache_jobs.size(), 1u) << variant;
    EXPECT_TRUE(same_bytes(list.cache_jobs[0].instances, clean.instances)) << variant;
    // A miss still has to show the tuft with its sway or lighting, so the frame's shapes and the
    // stored ones must differ.
    EXPECT_FALSE(same_bytes(list.instances, clean.instances)) << "the frame shows it as it is now: " << variant;
  }
}

TEST(CachedPiece, EqualKeysGiveIdenticalPictures) {
  DrawList a = world_list();
  DrawList b = world_list();
  begin_world_frame(a);
  begin_world_frame(b);
  // The flower puts shapes into the list ahead of the tuft; the stored piece must hold the tuft's
  // shapes alone.
  draw_flower(b, 2, 0.0f, -500.0f, 80.0f);  // other shapes before it change nothing
  paint_tuft(a, 17, -60.0f, 0.0f);
  paint_tuft(b, 17, -60.0f, 0.0f);
  a.cache_jobs = pack_layer_cache(a.layer_cache);
  b.cache_jobs = pack_layer_cache(b.layer_cache);
  ASSERT_EQ(a.cache_jobs.size(), 1u);
  ASSERT_EQ(b.cache_jobs.size(), 1u);
  EXPECT_TRUE(same_bytes(a.cache_jobs[0].instances, b.cache_jobs[0].instances));
  EXPECT_TRUE(same_bytes(a.cache_jobs[0].instances, a.instances)) << "unswayed and unlit: the drawn shapes";
}

TEST(CachedPiece, UnboundCacheDrawsDirectly) {
  DrawList list;
  list.space = 0;
  // Twenty frames are more than the thirteen a scale needs to settle, so the missing atlas is what
  // keeps the jobs away.
  for (int frame = 0; frame < 20; ++frame) {
    begin_world_frame(list);
    paint_tuft(list, 1, 0.0f, 0.0f);
    list.cache_jobs = pack_layer_cache(list.layer_cache);
  }
  EXPECT_TRUE(list.cache_jobs.empty());
  // The list is cleared each frame, so this is one tuft drawn directly as its three shapes.
  EXPECT_EQ(list.instances.size(), 3u);
}

}  // namespace
}  // namespace wendle
