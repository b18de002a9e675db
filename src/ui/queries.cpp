/*
 * Answers questions about monsters by reading the game state without changing it. Name lookups try
 * the village first, and the broader one falls back to the meadow residents. The list of free
 * grown monsters relies on the growth value reaching exactly 1, which the clamp guarantees once
 * the age reaches the grown age.
 */
#include "ui/queries.h"

#include "base/numeric.h"
#include "sim/village/lookup.h"

namespace wendle {

float durivov_growth(const Durivov& d, const Tuning& tuning) {
  // A grown age of 0 gives NaN at age 0, which reads as 0, and infinity at a positive age, which
  // reads as 1.
  return nan_clamp(d.age / tuning.grown_age, 0.0f, 1.0f);
}

std::optional<Job> shown_help_job(const Durivov& d) {
  if (d.help_job == Job::None || d.help_job == d.job) return std::nullopt;
  return d.help_job;
}

std::optional<std::string> durivov_name_by_id(const GameState& game, std::uint32_t id) {
  if (auto name = village_durivov_name(game, id)) return name;
  for (const FarMeadowResident& r : game.meadow_residents) {
    if (r.durivov.id == id) return r.durivov.name;
  }
  return std::nullopt;
}

std::optional<std::string> village_durivov_name(const GameState& game, std::uint32_t id) {
  if (const Durivov* d = find_monster(game, id)) return d->name;
  return std::nullopt;
}

std::vector<std::string> durivov_names_for_ids(const GameState& game, const std::vector<std::uint32_t>& ids) {
  std::vector<std::string> names;
  for (std::uint32_t id : ids) {
    // Unknown ids are dropped, so the result can be shorter than ids and must not be matched to it
    // by index.
    if (auto name = village_durivov_name(game, id)) names.push_back(std::move(*name));
  }
  return names;
}

std::vector<std::reference_wrapper<const Durivov>> grown_home_monsters(const GameState& game) {
  std::vector<std::reference_wrapper<const Durivov>> out;
  for (const Durivov& d : game.village.monsters) {
    if (durivov_growth(d, game.tuning) < 1.0f) continue;
    if (std::holds_alternative<GoingToHatchery>(d.activity) || is_away(d)) continue;
    // These refer to the village's own monsters, so use the list before that container changes.
    out.push_back(std::cref(d));
  }
  return out;
}

}  // namespace wendle
