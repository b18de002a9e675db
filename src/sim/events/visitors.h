// The one monster visiting at a time, wild or home from the Far Meadow, and the two invitations.
// Not saved: only the timer to the next arrival is.
#pragma once

#include <optional>
#include <string>

#include "sim/monster/creature.h"
#include "sim/player/effects.h"

namespace wendle {

struct GameState;

struct Visitor {
  Durivov durivov;  // a wild visitor has id 0
  float walk_to_x = 0.0f;
  float walk_to_y = 0.0f;
  double leaves_at = 0.0;  // clock time
  bool from_meadow = false;
};

// How long a visitor stays.
inline constexpr double visitor_stay = 75.0;

// The Food an invitation costs: 30 x 1.1^(n - 3) for n monsters beyond three, at most half the
// storage, rounded half away from zero.
double invite_price(const GameState& state);

// Into the village; a visiting resident comes home. Returns the refusal, or none on success.
std::optional<std::string> invite_visitor(GameState& state);
// Straight to the Far Meadow. Returns the refusal, or none on success.
std::optional<ToastText> invite_visitor_to_meadow(GameState& state);

// A visitor may arrive; one that is here strolls, and leaves with a toast when its time is up.
void visitor_phase(GameState& state, float dt);

}  // namespace wendle
