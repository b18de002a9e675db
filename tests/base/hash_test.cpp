#include "base/hash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wendle {
namespace {

// Reference values from an independent implementation of the same steps; looks, picks and the
// hi-hat noise depend on these exact numbers.
TEST(Hash, KnownValues) {
  struct Case {
    std::uint32_t in, lowbias, triple;
  };
  constexpr Case cases[] = {
      {0, 0, 0},
      {1, 0x688990c0u, 0x58f54975u},
      {2, 0xd1132181u, 0x3656ffddu},
      {12345, 0x912efcf7u, 0x8a2daf16u},
      {0xdeadbeefu, 0xe628c683u, 0x161d6634u},
      {0xffffffffu, 0x6768824au, 0x2d8643b4u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hash_lowbias(c.in), c.lowbias) << c.in;
    EXPECT_EQ(hash_triple(c.in), c.triple) << c.in;
  }
}

TEST(Hash, UnitStaysBelowOne) {
  EXPECT_EQ(hash_unit(0), 0.0f);
  EXPECT_LT(hash_unit(0xffffffffu), 1.0f);
  EXPECT_EQ(hash_unit(0xffffffffu), 16777215.0f / 16777216.0f);
  EXPECT_EQ(hash_unit(0x80000000u), 0.5f);
  EXPECT_EQ(hash_unit(0x000000ffu), 0.0f);  // only the top 24 bits count
}

}  // namespace
}  // namespace wendle
