// The nineteen building kinds, numbered in the order of the building table. Kept apart from the table
// so that the body plan can say which homes suit it without pulling in the economy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wendle {

enum class BuildingKind : std::uint8_t {
  Hearth = 0,
  Den = 1,
  Nest = 2,
  Farm = 3,
  Hatchery = 4,
  Storehouse = 5,
  WishingWell = 6,
  Pond = 7,
  TrailPost = 8,
  Slide = 9,
  SwingSet = 10,
  Seesaw = 11,
  Tetherball = 12,
  Sandbox = 13,
  PotteryWheel = 14,
  TreeNursery = 15,
  LampPost = 16,
  Campfire = 17,
  BirdFeeder = 18,
  // No kind is being placed, or a save named a kind this build does not have.
  None = 19,
};
inline constexpr std::size_t building_kind_count = 19;

// Lamp Post, Campfire and Bird Feeder: bought with Essence alone, and they burn out.
constexpr bool is_decoration(BuildingKind k) {
  return k == BuildingKind::LampPost || k == BuildingKind::Campfire || k == BuildingKind::BirdFeeder;
}

}  // namespace wendle
