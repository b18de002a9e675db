/*
 * Works out what has just become available and tells the player through toasts, a chime, tab glows
 * and highlights. announce_unlocks gathers buildings, treats and the season dialog for a span of
 * days, while season_change compares the current season with state.last_season and reports a
 * seasonal treat that is open again. Unlock days follow play time, but seasons follow the calendar
 * clock plus season_shift, so a season the player buys is noticed in the same way as one that
 * arrives by itself.
 */
#include "sim/events/unlocks.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "sim/events/treats.h"
#include "sim/village/buildings.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr float glow_seconds = 9.0f;

// Open at the start and closed at the end, so back-to-back spans announce an item once: day 11 is
// in 10 to 11 but not in 11 to 12. Equal ends give nothing.
bool in_range(std::uint32_t day, std::uint32_t from, std::uint32_t to) { return from < day && day <= to; }

std::string join_names(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += names[i];
  }
  return out;
}

}  // namespace

std::uint32_t building_unlock_day(BuildingKind kind) {
  for (const BuildingUnlock& u : building_unlocks) {
    if (u.kind == kind) return u.day;
  }
  return 1;
}

std::vector<UnlockItem> newly_buildable_kinds(std::uint32_t from, std::uint32_t to) {
  std::vector<UnlockItem> items;
  for (const BuildingUnlock& u : building_unlocks) {
    if (in_range(u.day, from, to)) {
      items.push_back({building_info(u.kind).name, UnlockClass::Building, static_cast<std::uint8_t>(u.kind), u.day});
    }
  }
  return items;
}

std::vector<UnlockItem> newly_available_treats(std::uint32_t from, std::uint32_t to) {
  std::vector<UnlockItem> items;
  for (const TreatUnlock& u : treat_unlocks) {
    if (in_range(u.day, from, to)) {
      items.push_back({treat_name(u.kind), UnlockClass::Treat, static_cast<std::uint8_t>(u.kind), u.day});
    }
  }
  return items;
}

bool seasonal_treat_available(Season season, const GameState& state, TreatKind kind) {
  // The first test is needed because season_of_treat answers Spring for ordinary treats, which
  // would otherwise pass in spring.
  if (!is_seasonal_treat(kind) || season_of_treat(kind) != season) return false;
  return unlock_day(state.played, state.tuning.day_length) >= treat_unlock_day(kind);
}

void announce_unlocks(GameState& state, std::uint32_t from_day, std::uint32_t to_day) {
  std::vector<UnlockItem> items = newly_buildable_kinds(from_day, to_day);
  const std::vector<UnlockItem> treats = newly_available_treats(from_day, to_day);
  items.insert(items.end(), treats.begin(), treats.end());
  if (in_range(season_dialog_day, from_day, to_day)) {
    items.push_back({season_dialog_name, UnlockClass::SeasonDialog, 0, season_dialog_day});
  }
  // Leaving here keeps earlier highlights and glows; they are replaced only when there is
  // something new.
  if (items.empty()) return;

  bool new_building = false;
  bool new_for_essence = false;
  std::vector<std::string_view> names;
  state.ui.unlock_highlights.clear();
  for (const UnlockItem& item : items) {
    const bool decoration =
        item.item_class == UnlockClass::Building && is_decoration(static_cast<BuildingKind>(item.kind));
    if (item.item_class == UnlockClass::Building && !decoration) {
      new_building = true;
    } else {
      new_for_essence = true;
    }
    state.ui.unlock_highlights.push_back({static_cast<std::uint8_t>(item.item_class), item.kind});
    names.push_back(item.name);
  }
  if (new_building) state.ui.build_glow = glow_seconds;
  if (new_for_essence) state.ui.essence_glow = glow_seconds;
  state.ui.highlight_timer = 0.0f;
  // When both sorts arrive together, both glows light but the toast uses the building title for
  // the whole list.
  const std::string_view title = new_building ? "New to build" : "New for essence";
  push_toast(state, fmt::format("{}: {}!", title, join_names(names)));
  push_chime(state);
}

void season_change(GameState& state) {
  const Season season = season_of_day(calendar_day(state.clock, state.tuning.day_length), state.season_shift);
  const std::uint8_t previous = state.last_season;
  // Stored before the early return, so the first step records its season silently and a change is
  // reported once.
  state.last_season = static_cast<std::uint8_t>(season);
  if (previous == no_season || previous == state.last_season) return;

  std::vector<std::string_view> names;
  for (const TreatKind kind :
       {TreatKind::KiteDay, TreatKind::SnowDurivovDay, TreatKind::PumpkinPatch, TreatKind::BalloonDay}) {
    if (!seasonal_treat_available(season, state, kind)) continue;
    names.push_back(treat_name(kind));
    const UnlockHighlight h{static_cast<std::uint8_t>(UnlockClass::Treat), static_cast<std::uint8_t>(kind)};
    auto& highlights = state.ui.unlock_highlights;
    // Highlights from an earlier announcement are kept here, so the search prevents a duplicate
    // entry.
    if (std::find(highlights.begin(), highlights.end(), h) == highlights.end()) highlights.push_back(h);
  }
  if (names.empty()) return;
  state.ui.essence_glow = glow_seconds;
  state.ui.highlight_timer = 0.0f;
  push_toast(state, fmt::format("{} is here: {} is open again!", season_name(season), join_names(names)));
  push_chime(state);
}

}  // namespace wendle
