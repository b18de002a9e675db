// The treats (festivals bought with Essence) and the records of their running effects. The table of
// names and unlock days is read by the unlock calendar and the interface.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sound/mixer.h"  // SongPosition
#include "sim/rng.h"
#include "sim/village/calendar.h"

namespace wendle {

struct GameState;
struct Durivov;
struct Tuning;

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

// The season a seasonal treat belongs to; Spring for the others, which never ask.
Season season_of_treat(TreatKind kind);
// Essence, rounded to a whole number.
double treat_price(const Tuning& tuning, TreatKind kind);
// Seconds a treat runs; the Dance Party always lasts its four songs.
float treat_duration(const Tuning& tuning, TreatKind kind);
std::string_view treat_start_toast(TreatKind kind);

inline constexpr float dance_party_time = 129.0f;
// Monsters within this distance of a treat's point may join in.
inline constexpr float treat_reach = 450.0f;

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

// Dark enough for the night treats: the time of day, as a 32-bit float, below 0.04 or above 0.78. The
// one rule for whatever waits for the dark to start one, so a wait never ends at a clock the treat refuses.
bool dark_for_night_treats(const GameState& state);

// Buys and starts a treat. Refuses silently when the kind already runs, the Essence is short or no spot
// is free; refuses with a toast out of season and, for the night treats, in daylight.
void start_treat(GameState& state, TreatKind kind);

// Moves the calendar so that today is the first day of `season` (0 Spring to 3 Winter). None on
// success, else the refusal text. A season past Winter changes nothing.
std::optional<std::string> change_season(GameState& state, std::uint8_t season);
// Essence the change costs, rounded.
double season_change_price(const Tuning& tuning);

// Ids of the monsters at home and not pairing up, in a random order (draws from the live stream).
std::vector<std::uint32_t> shuffled_home_monsters(GameState& state);

// Whether monster `index` is at home, awake and within reach of the point.
bool near_treat_and_free(const std::vector<Durivov>& monsters, float x, float y, std::size_t index);

// A bubble from the machine at (x, y); `chance` that it carries Food, Wood or Stone. A big one is the
// machine's last bubble and always carries Food.
Bubble spawn_bubble(Pcg32& rng, float x, float y, float chance, bool big);
// One step of floating; true once its lifetime is over.
bool drift_bubble(Bubble& bubble, float dt);
// Pops bubble `index` (valid) and pays its goods; a quiet pop of an empty bubble makes no sound.
void pop_bubble(GameState& state, std::size_t index, bool quiet);
// Where a bubble is drawn and hit.
float bubble_drawn_y(const Bubble& bubble);

// One firework rocket launched near (x, y); ordinary fireworks use only colour schemes 0 and 2.
Burst spawn_burst(Pcg32& rng, float x, float y, bool bonanza);

struct FloatPosition {
  float x = 0.0f;
  float y = 0.0f;
  float height = 0.0f;
};
// A Balloon Day rider floating over (cx, cy); `tap` is the seconds since it was tapped, if it was.
FloatPosition balloon_float_position(float cx, float cy, std::uint32_t id, float t, float time_left,
                                     std::optional<float> tap);

struct BalloonRider {
  float x = 0.0f;
  float y = 0.0f;
  std::uint32_t monster = 0;
  float height = 0.0f;
};
inline constexpr std::size_t max_balloon_riders = 3;
// The first three participants at home, floating.
std::vector<BalloonRider> floating_durivov_positions(const ActiveTreat& treat, const GameState& state);

struct KitePoint {
  float x = 0.0f;
  float y = 0.0f;
};
// The kite of a Kite Day participant.
KitePoint kite_position(const GameState& state, const Durivov& monster);

// Seconds since the monster was tapped, while its reaction lasts.
std::optional<float> tap_reaction_time(const std::vector<TapReaction>& reactions, std::uint32_t monster);
inline constexpr float tap_reaction_life = 1.2f;

// The tune and the seconds into it at this moment of the first Dance Party; none between the songs
// and without a party.
std::optional<SongPosition> dance_party_song(const std::vector<ActiveTreat>& treats);

}  // namespace wendle
