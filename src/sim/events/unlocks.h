// The unlock calendar: which buildings and treats become available on which day of play, the toasts and
// tab glows that announce them, and the season change that reopens a seasonal treat.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/events/treats.h"
#include "sim/village/building_kind.h"
#include "sim/village/calendar.h"

namespace wendle {

struct GameState;

enum class UnlockClass : std::uint8_t { Building = 0, Treat = 1, SeasonDialog = 2 };

struct UnlockItem {
  std::string_view name;
  UnlockClass item_class;
  std::uint8_t kind;
  std::uint32_t day;
};

struct BuildingUnlock {
  BuildingKind kind;
  std::uint32_t day;
};
// In the order they are announced; the Hearth is always there.
inline constexpr BuildingUnlock building_unlocks[] = {
    {BuildingKind::Den, 1},          {BuildingKind::Farm, 1},         {BuildingKind::Nest, 2},
    {BuildingKind::Pond, 3},         {BuildingKind::Hatchery, 4},     {BuildingKind::Storehouse, 5},
    {BuildingKind::Slide, 6},        {BuildingKind::TrailPost, 7},    {BuildingKind::WishingWell, 8},
    {BuildingKind::SwingSet, 9},     {BuildingKind::Seesaw, 10},      {BuildingKind::LampPost, 39},
    {BuildingKind::BirdFeeder, 46},  {BuildingKind::Campfire, 53},    {BuildingKind::Tetherball, 74},
    {BuildingKind::TreeNursery, 81}, {BuildingKind::Sandbox, 116},    {BuildingKind::PotteryWheel, 123},
};
inline constexpr std::uint32_t season_dialog_day = 60;
inline constexpr std::string_view season_dialog_name = "Change the Season";

// The unlock day of a building kind; 1 for the Hearth and for kinds without a row.
std::uint32_t building_unlock_day(BuildingKind kind);

// Items whose day d satisfies from < d <= to, in table order.
std::vector<UnlockItem> newly_buildable_kinds(std::uint32_t from, std::uint32_t to);
std::vector<UnlockItem> newly_available_treats(std::uint32_t from, std::uint32_t to);

// Only the four seasonal treats, each in its own season, once play time has reached its day.
bool seasonal_treat_available(Season season, const GameState& state, TreatKind kind);

// Announces what became available between two unlock days: glows, highlights, toast and chime.
void announce_unlocks(GameState& state, std::uint32_t from_day, std::uint32_t to_day);

// Takes the season of the calendar day; on a change (not on the first step) announces the seasonal
// treats that are open again.
void season_change(GameState& state);

}  // namespace wendle
