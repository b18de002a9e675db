// The treats (festivals bought with Essence) and the records of their running effects. The table of
// names and unlock days is read by the unlock calendar and the interface.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace wendle {

enum class TreatKind : std::uint8_t {
  BubbleMachine = 0,
  LanternFestival = 1,
  Fireworks = 2,
  FireworksBonanza = 3,
  DanceParty = 4,
  KiteDay = 5,
  SnowDurivovDay = 6,
  PumpkinPatch = 7,
  BalloonDay = 8,
};
inline constexpr std::size_t treat_kind_count = 9;

std::string_view treat_name(TreatKind kind);

// Kite Day, Snow Durivov Day, Pumpkin Patch and Balloon Day run only in their season.
constexpr bool is_seasonal_treat(TreatKind k) {
  return k == TreatKind::KiteDay || k == TreatKind::SnowDurivovDay || k == TreatKind::PumpkinPatch ||
         k == TreatKind::BalloonDay;
}

struct TreatUnlock {
  TreatKind kind;
  std::uint32_t day;
};
// Ordered by day.
inline constexpr std::array<TreatUnlock, treat_kind_count> treat_unlocks{{
    {TreatKind::BubbleMachine, 11},
    {TreatKind::Fireworks, 18},
    {TreatKind::LanternFestival, 25},
    {TreatKind::FireworksBonanza, 32},
    {TreatKind::DanceParty, 67},
    {TreatKind::KiteDay, 88},
    {TreatKind::SnowDurivovDay, 95},
    {TreatKind::PumpkinPatch, 102},
    {TreatKind::BalloonDay, 109},
}};
std::uint32_t treat_unlock_day(TreatKind kind);

struct ActiveTreat {
  std::vector<std::uint32_t> participants;  // monster ids; empty for the Bubble Machine
  float x = 0.0f;
  float y = 0.0f;
  float time_left = 0.0f;
  float timer = 0.5f;  // until the next spawn
  TreatKind kind = TreatKind::BubbleMachine;
};

struct Bubble {
  std::optional<float> popped;  // seconds since popping
  float x = 0.0f;               // ground point under the bubble
  float y = 0.0f;
  float height = 117.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float radius = 16.0f;
  float age = 0.0f;
  float lifetime = 6.0f;
  float phase = 0.0f;
  std::uint8_t goods = 4;  // Resource, 4 none
};

struct Burst {
  float x = 0.0f;  // launch point
  float y = 0.0f;
  float rise = 420.0f;
  float drift = 0.0f;
  float age = 0.0f;
  float fuse = 1.0f;
  float hue = 0.0f;
  std::uint8_t colour = 0;  // scheme 0-3
};

struct Lantern {
  float x = 0.0f;
  float y = 0.0f;
  float height = 60.0f;
  float drift = 0.0f;
  float age = 0.0f;
  float tint = 0.0f;
  float phase = 0.0f;
};

struct SnowDurivov {
  float x = 0.0f;
  float y = 0.0f;
  float variation = 0.0f;
  float growth = 0.0f;
};

struct Pumpkin {
  float x = 0.0f;
  float y = 0.0f;
  float variation = 0.0f;
  float growth = 0.0f;
};

struct Pot {
  std::uint32_t wheel_id = 0;
  float variation = 0.0f;
  std::uint8_t slot = 0;  // 0-7 beside the wheel
  std::uint8_t style = 0;
};

struct TapReaction {
  std::uint32_t monster = 0;
  float t = 0.0f;  // seconds since the tap
};

}  // namespace wendle
