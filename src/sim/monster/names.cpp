/*
 * Builds a name from the top bits of successive random draws, which index two syllable tables.
 */
#include "sim/monster/names.h"

#include <array>
#include <cctype>

namespace wendle {

namespace {

constexpr std::array<const char*, 16> starts = {"gor", "bli", "mu",  "zan", "kro", "pip", "vel", "sna",
                                                "thu", "oo",  "rax", "fen", "glo", "wib", "dra", "nim"};
constexpr std::array<const char*, 16> endings = {"ble", "ka", "do", "rin", "gle", "mo", "zz", "th",
                                                 "li",  "bo", "x",  "na", "pa",  "rk",  "sh", "lu"};

}  // namespace

std::string make_name(Pcg32& rng) {
  // The top bit adds 0 or 1.
  const std::uint32_t ending_count = 1u + (next_u32(rng) >> 31);
  // The top four bits give 0-15, matching the 16 entries; start 0 with endings 1 and 3 makes
  // Gorkarin.
  std::string name = starts[next_u32(rng) >> 28];
  for (std::uint32_t i = 0; i < ending_count; ++i) name += endings[next_u32(rng) >> 28];
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace wendle
