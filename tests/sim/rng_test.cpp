#include "sim/rng.h"

#include <gtest/gtest.h>

#include "base/hash.h"

namespace wendle {
namespace {

// PCG32's published demo: initial state 42, stream 54.
TEST(Pcg32, MatchesThePublishedSequence) {
  Pcg32 r;
  r.increment = 54u * 2u + 1u;
  r.state = (r.increment + 42u) * pcg32_multiplier + r.increment;
  EXPECT_EQ(next_u32(r), 0xa15c02b7u);
  EXPECT_EQ(next_u32(r), 0x7b47f409u);
  EXPECT_EQ(next_u32(r), 0xba1d3330u);
}

TEST(Pcg32, SeedingFromOneNumber) {
  struct Case {
    std::uint64_t seed;
    std::uint32_t first[3];
  };
  constexpr Case cases[] = {
      {0, {0xe4c14788u, 0x379c6516u, 0x5c4ab3bbu}},
      {1, {0x5b771a91u, 0x88abe20eu, 0x9715bbfau}},
      {42, {0x41ab3353u, 0xc9345a49u, 0xeab14418u}},
      {0xdeadbeefcafef00dull, {0x91631ee7u, 0x20b5475au, 0x9b466347u}},
  };
  for (const Case& c : cases) {
    Pcg32 r = pcg32_new(c.seed);
    EXPECT_EQ(r.increment & 1u, 1u);
    for (std::uint32_t want : c.first) EXPECT_EQ(next_u32(r), want) << c.seed;
  }
}

TEST(Pcg32, DerivedDrawsStayInRange) {
  Pcg32 r = pcg32_new(7);
  for (int i = 0; i < 20000; ++i) {
    const float u = next_unit(r);
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    ASSERT_LT(next_below(r, 3), 3u);
    const float g = gaussian(r);
    ASSERT_GE(g, -3.464f);
    ASSERT_LE(g, 3.464f);
  }
  EXPECT_EQ(next_below(r, 0), 0u);
}

// Four units, summed in f32 in draw order: a caller that draws one gaussian has used four units.
TEST(Pcg32, GaussianUsesFourUnitsInOrder) {
  Pcg32 a = pcg32_new(5);
  Pcg32 b = pcg32_new(5);
  const float u1 = next_unit(b);
  const float u2 = next_unit(b);
  const float u3 = next_unit(b);
  const float u4 = next_unit(b);
  const float g = gaussian(a);
  EXPECT_EQ(g, ((((u1 + u2) + u3) + u4) - 2.0f) * 1.732f);
  EXPECT_FLOAT_EQ(g, -0.3934035f);
  EXPECT_EQ(a.state, b.state);
}

// The game's second hash has its own constants (the published triple32's would change every look and
// daily pick), and it is not the first hash either: its values at known inputs.
TEST(Hash, TripleHasItsOwnConstants) {
  struct Case {
    std::uint32_t in;
    std::uint32_t triple;
    std::uint32_t lowbias;
  };
  const Case cases[] = {{1u, 0x58f54975u, 0x688990c0u},
                        {2u, 0x3656ffddu, 0xd1132181u},
                        {12345u, 0x8a2daf16u, 0x912efcf7u},
                        {0xdeadbeefu, 0x161d6634u, 0xe628c683u}};
  for (const Case& c : cases) {
    EXPECT_EQ(hash_triple(c.in), c.triple) << c.in;
    EXPECT_EQ(hash_lowbias(c.in), c.lowbias) << c.in;
  }
}

}  // namespace
}  // namespace wendle
