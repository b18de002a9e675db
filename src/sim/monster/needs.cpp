/*
 * Moves hunger, energy and mood along by dt and turns them into a walking pace. Hunger and energy
 * feed mood_target, advance_mood eases the mood toward that target, and walk_pace reads age,
 * energy and mood, so a caller that wants the current pace updates the needs first.
 */
#include "sim/monster/needs.h"

#include <algorithm>
#include <cmath>

namespace wendle {
namespace {

float home_term(const Durivov& d, const std::vector<Building>& buildings) {
  if (!d.home) return 0.0875f;
  const auto it = std::find_if(buildings.begin(), buildings.end(), [&](const Building& b) { return b.id == *d.home; });
  // A home id that matches no building counts as having no home.
  if (it == buildings.end()) return 0.0875f;
  return home_accepts(d.plan, it->kind) ? 0.25f : 0.1875f;
}

}  // namespace

void advance_hunger_energy(Durivov& d, const Tuning& tuning, float dt) {
  if (std::holds_alternative<Sleeping>(d.activity)) return;
  d.hunger = std::min(d.hunger + tuning.hunger_rate * dt * d.plan.appetite, 1.0f);
  d.energy = std::max(d.energy - tuning.energy_rate * dt, 0.0f);
}

float mood_target(const Durivov& d, const std::vector<Building>& buildings, const UpgradeLevels& levels,
                  const BestFriendPositions& best_friends) {
  // Hunger below 0.3 and energy above 0.8 earn nothing more: a suiting home with both met gives
  // 0.25 + 0.35 + 0.25 = 0.85 before bedding and friend.
  float target = home_term(d, buildings) + 0.5f * (1.0f - std::max(d.hunger, 0.3f)) +
                 0.25f * std::min(d.energy, 0.8f) / 0.8f +
                 0.05f * static_cast<float>(upgrade_level(levels, UpgradeKind::CozyBedding));
  if (const auto p = best_friend_position(best_friends, d.id)) {
    const float dx = p->x - d.x;
    const float dy = p->y - d.y;
    if (std::sqrt(dx * dx + dy * dy) < 180.0f) target += 0.08f;
  }
  return std::clamp(target, 0.0f, 1.0f);
}

// The factor stops at 1, so a long dt lands on the target instead of passing it.
void advance_mood(Durivov& d, float target, float dt) { d.mood += (target - d.mood) * std::min(0.05f * dt, 1.0f); }

float walk_pace(const Durivov& d, const Tuning& tuning) {
  const float growth = std::min(std::max(d.age / tuning.grown_age, 0.0f), 1.0f);
  const float tired = d.energy < 0.15f ? 0.7f : 1.0f;
  return (0.55f + 0.45f * growth) * (0.85f + 0.3f * d.mood) * tired;
}

bool is_grown(const Durivov& d, const Tuning& tuning) { return d.age >= tuning.grown_age; }

bool loves_water(const BodyPlan& plan) {
  if (plan.winged) return false;
  return plan.goo || plan.gait == Gait::Tentacled || plan.gait == Gait::Wriggler || plan.gait == Gait::Goo;
}

}  // namespace wendle
