/*
 * Turns time away into one lump of change instead of replaying steps. offline_progress clamps the
 * time, moves the expedition on for any length, and only from 60 s credits goods, ages the village
 * and builds the report. Goods are worked out from state.rates as they stand on return, so nothing
 * is recalculated for what changed in between. Both apply functions put the report in
 * state.ui.report; the saving one also clears the queued sounds.
 */
#include "sim/step/offline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/events/expedition.h"
#include "sim/save/autosave.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// The trip goes on while the player is away; the scene is made again from its seed on the next step.
void move_expedition_on(GameState& state, float seconds) {
  state.expedition_scene.reset();
  if (!state.expedition) return;
  Expedition& x = *state.expedition;
  x.setting_off = false;
  x.time_left -= seconds;
  // Members are matched by id, and an id with no monster is passed over. Setting Exploring here
  // also covers those still on their way out when the time jumped.
  for (std::uint32_t id : x.members) {
    for (Durivov& d : state.village.monsters) {
      if (d.id == id) d.activity = Exploring{};
    }
  }
  if (x.time_left <= 0.0f) expedition_return(state);
}

Goods credit_goods(GameState& state, double seconds) {
  const double cap = storage_capacity(state.village.buildings, state.tuning.base_storage);
  Goods gains{};
  for (std::size_t g = 0; g < resource_count; ++g) {
    double& stock = state.village.stock[g];
    const double rate = state.rates[g];
    const double amount = rate * seconds * state.tuning.offline_factor;
    if (rate > 0.0) {
      const double old = stock;
      // Essence has no storage limit; the other goods go through capped_gain.
      stock = g == static_cast<std::size_t>(Resource::Essence) ? old + amount : capped_gain(old, amount, cap);
      gains[g] = stock - old;
    } else if (rate <= 0.0) {
      // A loss stops at what is there: a stock of 10 with an amount of -25 loses 10. A NaN rate
      // passes neither test and leaves the stock alone.
      const double loss = std::min(-amount, stock);
      if (loss > 0.0) stock -= loss;
    }
  }
  return gains;
}

// Hunger and energy are set to fixed values however long the absence was. The result counts eggs
// that are ready now, including those ready before; hatching them is left to other code.
std::size_t age_village(GameState& state, float seconds) {
  for (Durivov& d : state.village.monsters) {
    d.age += seconds;
    d.hunger = 0.5f;
    d.energy = 0.9f;
  }
  std::size_t ready = 0;
  for (Building& b : state.village.buildings) {
    for (Egg& e : b.eggs) {
      e.progress += seconds;
      if (e.progress >= state.tuning.hatch_time) ++ready;
    }
    if (b.kind == BuildingKind::Farm) b.crop_growth = 1.0f;
  }
  return ready;
}

bool storage_full(const GameState& state) {
  const double cap = storage_capacity(state.village.buildings, state.tuning.base_storage);
  for (Resource r : {Resource::Food, Resource::Wood, Resource::Stone}) {
    // The margin of half a unit lets 99.6 of 100 count as full.
    if (state.village.stock[static_cast<std::size_t>(r)] >= cap - 0.5) return true;
  }
  return false;
}

}  // namespace

// 5400 s reads "1.5 hours" and 80 s "a minute". In between the minutes are rounded.
std::string away_time_text(double seconds) {
  const double minutes = seconds / 60.0;
  if (minutes >= 90.0) return fmt::format("{:.1f} hours", minutes / 60.0);
  if (minutes < 1.5) return "a minute";
  return fmt::format("{} minutes", saturate_cast<std::uint64_t>(round_half_away(minutes)));
}

std::string offline_gain_text(const Goods& gains) {
  std::string out;
  for (std::size_t g = 0; g < resource_count; ++g) {
    // Written as a negation so that a NaN gain is skipped too.
    if (!(gains[g] >= 1.0)) continue;
    std::string name(resource_name(static_cast<Resource>(g)));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (!out.empty()) out += ", ";
    out += fmt::format("+{} {}", compact_number(gains[g]), name);
  }
  return out;
}

std::optional<std::string> offline_progress(GameState& state, double seconds) {
  // A hostile save's "nan" or "inf" time must not turn the stock and the trip clock into NaN.
  const double s = std::clamp(finite_or(seconds, 0.0), 0.0, state.tuning.offline_cap);
  const auto sf = static_cast<float>(s);
  move_expedition_on(state, sf);
  // Below a minute only the trip has moved: no goods, no ageing, no report.
  if (s < 60.0) return std::nullopt;

  const Goods gains = credit_goods(state, s);
  const std::size_t ready = age_village(state, sf);

  std::string text = fmt::format("Your monsters kept busy for {}.\n", away_time_text(s));
  const std::string gained = offline_gain_text(gains);
  if (!gained.empty()) {
    text += gained;
  } else {
    text += storage_full(state) ? "Storage is full! A Storehouse holds more." : "Nothing much was gathered. Give them jobs!";
  }
  if (ready > 0) text += fmt::format("\n{} egg(s) are ready to hatch!", ready);
  return text;
}

void apply_offline_progress(GameState& state, double seconds) {
  if (std::optional<std::string> report = offline_progress(state, seconds)) state.ui.report = std::move(report);
}

void apply_offline_progress_and_save(GameState& state, double seconds) {
  std::optional<std::string> report = offline_progress(state, seconds);
  // Cleared before the early return, so a short gap drops its sounds too.
  state.sound_cues.clear();
  if (!report) return;
  state.ui.report = std::move(report);
  save_game(state);
}

}  // namespace wendle
