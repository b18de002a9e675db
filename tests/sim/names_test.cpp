#include "sim/monster/names.h"

#include <gtest/gtest.h>

#include <cctype>

namespace wendle {
namespace {

// Worked out from the syllable tables and the generator by an independent script. The draw after the
// name is pinned too, so a change in how many numbers a name consumes shows up.
TEST(MakeName, GoldenNamesAndDrawCounts) {
  struct Case {
    std::uint64_t seed;
    const char* name;
    std::uint32_t next;
  };
  const Case cases[] = {
      {1, "Thubo", 0xb67ce7a0u},      // one ending: three draws
      {2, "Raxpaka", 0xc45d9b93u},    // two endings: four draws
      {3, "Krodo", 0x5c174db9u},
      {4, "Raxnath", 0xec830ba7u},
      {5, "Snax", 0x3eb8e9c6u},
      {42, "Glosh", 0x7a50e11fu},
  };
  for (const Case& c : cases) {
    Pcg32 rng = pcg32_new(c.seed);
    EXPECT_EQ(make_name(rng), c.name) << c.seed;
    EXPECT_EQ(next_u32(rng), c.next) << c.seed;
  }
}

TEST(MakeName, AlwaysCapitalisedLowercaseAfter) {
  Pcg32 rng = pcg32_new(77);
  for (int i = 0; i < 500; ++i) {
    const std::string name = make_name(rng);
    ASSERT_GE(name.size(), 3u);
    ASSERT_LE(name.size(), 9u);
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
    for (std::size_t k = 1; k < name.size(); ++k)
      ASSERT_TRUE(std::islower(static_cast<unsigned char>(name[k]))) << name;
  }
}

}  // namespace
}  // namespace wendle
