// Fish: the table of kinds, the Fish Book and the catches the monster loop queues.
#include "sim/village/fish.h"

#include <fmt/format.h>

#include "sim/player/effects.h"
#include "sim/step/step_context.h"

namespace wendle {
namespace {

constexpr Rgba rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// A row's position is the fish's kind number and also its slot in the Fish Book, so reordering
// rows would hand existing counts to other fish.
constexpr std::array<FishInfo, fish_kind_count> fish_rows{{
    {"Bluegill Buddy", rgb(90, 156, 232), rgb(47, 111, 184), 24.0f, 12.0f, 20, 0, 1, false, false, false},
    {"Sunny Perch", rgb(255, 200, 74), rgb(232, 132, 42), 22.0f, 12.0f, 18, 1, 1, false, false, false},
    {"Pink Puffer", rgb(255, 154, 200), rgb(224, 90, 154), 17.0f, 16.0f, 12, 2, 1, false, false, false},
    {"Zebra Zipper", rgb(244, 241, 232), rgb(58, 58, 68), 26.0f, 10.0f, 10, 1, 1, false, false, false},
    {"Bubble Carp", rgb(240, 160, 48), rgb(255, 224, 138), 26.0f, 14.0f, 10, 0, 1, false, false, false},
    {"Grumpy Catfish", rgb(138, 106, 74), rgb(90, 66, 44), 28.0f, 11.0f, 8, 2, 1, true, false, false},
    {"Googly Goby", rgb(124, 208, 90), rgb(63, 143, 58), 20.0f, 11.0f, 6, 2, 3, false, false, false},
    {"Midnight Lantern", rgb(44, 58, 122), rgb(24, 34, 80), 22.0f, 12.0f, 5, 2, 1, false, false, false},
    {"Rainbow Wiggler", rgb(255, 255, 255), rgb(176, 122, 255), 26.0f, 11.0f, 4, 0, 1, false, false, true},
    {"Royal Snapper", rgb(154, 90, 224), rgb(106, 50, 176), 27.0f, 14.0f, 2, 1, 1, false, true, false},
}};

constexpr std::uint32_t summed_weights() {
  std::uint32_t sum = 0;
  for (const FishInfo& f : fish_rows) sum += f.weight;
  return sum;
}
// Stops the build if a weight changes without the total. pick_fish scales its roll by that total,
// so a mismatch would skew the last rows or send rolls past the table.
static_assert(summed_weights() == fish_weight_total);

constexpr std::uint8_t catch_cue = 7;

}  // namespace

const std::array<FishInfo, fish_kind_count>& fish_table() { return fish_rows; }

const FishInfo& fish_info(std::uint8_t kind) { return fish_rows[kind % fish_kind_count]; }

// Subtracts each weight from the roll until it drops below zero. A roll of 40 goes to 20, then 2,
// then -10, which picks row 2, the Pink Puffer.
std::uint8_t fish_for_roll(float r) {
  for (std::size_t k = 0; k < fish_kind_count; ++k) {
    r -= static_cast<float>(fish_rows[k].weight);
    if (r < 0.0f) return static_cast<std::uint8_t>(k);
  }
  return 0;
}

std::uint8_t pick_fish(Pcg32& rng) { return fish_for_roll(static_cast<float>(fish_weight_total) * next_unit(rng)); }

std::uint32_t fish_kinds_found(const GameState& state) {
  std::uint32_t n = 0;
  for (std::uint32_t count : state.fish_book) n += count >= 1 ? 1u : 0u;
  return n;
}

namespace {

// One catch: the Fish Book, the Food, the "+2" over the dock, the splash cue and the first-catch toast.
void record_catch(GameState& state, StepMaps& maps, std::uint8_t fish, float x, float y) {
  // Wraps the kind the same way as fish_info, so the count and the name in the toast belong to the
  // same row.
  const std::size_t k = fish % fish_kind_count;
  std::uint32_t& seen = state.fish_book[k];
  // Saturates rather than wrapping back to a "first" catch.
  if (seen < UINT32_MAX) ++seen;

  double& food = state.village.stock[static_cast<std::size_t>(Resource::Food)];
  const double old = food;
  const double fresh = capped_gain(old, state.tuning.fish_food,
                                   storage_capacity(state.village.buildings, state.tuning.base_storage));
  food = fresh;
  // Adds only what the storage really took, which is less than the fish's Food near the cap and
  // nothing above it.
  maps.gains[static_cast<std::size_t>(Resource::Food)] += fresh - old;

  FloatingText text;
  text.x = x;
  text.y = y - 150.0f;
  text.amount = state.tuning.fish_food;
  text.goods = static_cast<std::uint8_t>(Resource::Food);
  // The text shows the fish's whole Food even when part of it didn't fit; the full mark is set
  // only when none did.
  text.full = fresh - old <= 0.0 ? 1 : 0;
  state.floating_texts.push_back(text);
  push_cue(state, SoundCue{1, x, y, catch_cue});

  // The count was raised above, so fish_kinds_found already includes this kind and the very first
  // catch reads 1 of 10.
  if (seen == 1) {
    push_toast(state, fmt::format("New fish: {}! ({} of 10 in the Fish Book)", fish_rows[k].name,
                                  fish_kinds_found(state)));
  }
}

}  // namespace

// Catches land one after another, so each sees the stock the previous one left. Clearing the queue
// afterwards keeps the same fish from landing again on the next call.
void catch_phase(GameState& state, StepMaps& maps) {
  for (const FishCatch& c : maps.queues.catches) record_catch(state, maps, c.fish, c.x, c.y);
  maps.queues.catches.clear();
}

}  // namespace wendle
