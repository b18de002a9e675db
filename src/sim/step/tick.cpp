/*
 * Runs one step: the clocks move, unlocks and the season are handled, homes are given out, and
 * then the shared maps are built and the phases run on them. The maps come after the opening part
 * so that night, day and season match the new clock. The monster loop fills the queues that the
 * phases behind it read, so their order is part of the behaviour.
 */
#include "sim/step/tick.h"

#include <cmath>
#include <limits>

#include "base/numeric.h"
#include "sim/events/expedition.h"
#include "sim/events/treat_phases.h"
#include "sim/events/unlocks.h"
#include "sim/events/visitors.h"
#include "sim/monster/breeding.h"
#include "sim/monster/monster_loop.h"
#include "sim/monster/social.h"
#include "sim/step/step_context.h"
#include "sim/step/upkeep.h"
#include "sim/step/upkeep_closing.h"
#include "sim/village/fish.h"
#include "sim/village/grove.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

struct Room {
  std::uint32_t building;
  std::uint32_t left;
};

// The pointer leads into the vector, so rooms must not grow while it is held.
Room* room_of(std::vector<Room>& rooms, std::uint32_t id) {
  for (Room& r : rooms) {
    if (r.building == id) return &r;
  }
  return nullptr;
}

// Truncated distance; NaN reads as 0 and anything huge as the largest i32.
std::int64_t whole_distance(const Durivov& d, const Building& b) {
  const float dx = b.x - d.x;
  const float dy = b.y - d.y;
  return saturate_cast<std::int32_t>(std::trunc(std::sqrt(dx * dx + dy * dy)));
}

// Suitability outranks distance, but an unsuitable building is still taken when no suitable one
// has room. Nearness is the negated whole distance, so larger is closer: 120.2 and 120.9 both
// become -120 and tie. When nothing has room the monster stays homeless until a later pass.
void find_home(Durivov& d, const std::vector<Building>& buildings, std::vector<Room>& rooms) {
  Room* best = nullptr;
  int best_suits = 0;
  std::int64_t best_near = std::numeric_limits<std::int64_t>::min();
  for (const Building& b : buildings) {
    Room* room = room_of(rooms, b.id);
    if (room == nullptr || room->left < 1) continue;
    const int suits = home_accepts(d.plan, b.kind) ? 1 : 0;
    const std::int64_t near = -whole_distance(d, b);
    // >= so that the later building wins a tie.
    if (best == nullptr || suits > best_suits || (suits == best_suits && near >= best_near)) {
      best = room;
      best_suits = suits;
      best_near = near;
    }
  }
  if (best == nullptr) return;
  --best->left;
  d.home = best->building;
}

}  // namespace

void homes_pass(GameState& state, float dt) {
  state.job_timer -= dt;
  if (!(state.job_timer <= 0.0f)) return;
  state.job_timer = 1.0f;
  std::vector<Room> rooms;
  for (const Building& b : state.village.buildings) {
    const std::uint32_t capacity = building_capacity(b);
    // The first building with an id wins should a damaged save repeat one.
    if (capacity > 0 && room_of(rooms, b.id) == nullptr) rooms.push_back({b.id, capacity});
  }
  // Residents are counted before anyone moves in, so a newcomer cannot take their place. With a
  // capacity of 2 and three residents, the third loses the home here and looks for another in the
  // loop below. A home that is gone from the list is cleared the same way.
  for (Durivov& d : state.village.monsters) {
    if (!d.home) continue;
    Room* room = room_of(rooms, *d.home);
    if (room != nullptr && room->left >= 1) {
      --room->left;
    } else {
      d.home.reset();
    }
  }
  for (Durivov& d : state.village.monsters) {
    if (!d.home) find_home(d, state.village.buildings, rooms);
  }
}

void game_tick(GameState& state, float dt) {
  // Read before played moves on, so that a step crossing into a new unlock day shows as a
  // difference below.
  const std::uint32_t day_before = unlock_day(state.played, state.tuning.day_length);
  state.clock += static_cast<double>(dt);
  state.played += static_cast<double>(dt);
  const std::uint32_t day_after = unlock_day(state.played, state.tuning.day_length);
  if (day_before != day_after) announce_unlocks(state, day_before, day_after);
  season_change(state);
  homes_pass(state, dt);

  // Both live until the end of this function; ctx refers into maps, so maps must be declared
  // first.
  StepMaps maps = build_step_maps(state);
  DecideContext ctx = make_decide_context(state, maps);
  monster_loop(state, maps, ctx, dt);
  loop_queue_phase(state, maps);
  catch_phase(state, maps);
  splash_wish_phase(state, maps);
  pot_phase(state, maps);
  social_phases(state, maps, dt);
  update_expedition(state, dt);
  treat_phases(state, maps, dt);
  grove_phases(state, maps, dt);
  breeding_phase(state, dt);
  map_upkeep_phase(state, maps, dt);
  visitor_phase(state, dt);
  closing_phase(state, maps, dt);
}

}  // namespace wendle
