// Breeding and hatching: eggs at the Hatchery mix and mutate their parents' genomes.
#include "sim/monster/breeding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "sim/monster/names.h"

#include "sim/village/state.h"

namespace wendle {
namespace {

// The four seven-gene limb slots, by first gene.
constexpr std::array<std::size_t, 4> limb_slot_starts{33, 40, 47, 54};
// The slots run on without a gap from gene 33 to gene 60, so gene_count must be at least 61 or
// mix_genomes would index past the arrays.
constexpr std::size_t limb_slot_genes = 7;

// Holds ids rather than pointers, and b is empty when the partner no longer exists; lay_egg then
// lays nothing.
struct Pair {
  std::uint32_t a;
  std::optional<std::uint32_t> b;
  std::uint32_t hatchery;
};

Durivov* monster_with_id(std::vector<Durivov>& monsters, std::uint32_t id) {
  for (Durivov& d : monsters) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

Building* building_with_id(std::vector<Building>& buildings, std::uint32_t id) {
  for (Building& b : buildings) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

// Brings a mixed gene back into range. The hue wraps, so 1.05 becomes 0.05 and -0.1 becomes 0.9,
// while the other genes stop at the limits of clamp_gene.
float settle_gene(std::size_t i, float g) {
  if (i == hue_gene) {
    float r = std::fmod(g, 1.0f);
    if (r < 0.0f) r += 1.0f;
    g = r;
  }
  // Also turns a NaN from a damaged parent into 0.
  return clamp_gene(g);
}

// A pick below 0.4 keeps A's gene, one from 0.4 up to 0.8 takes B's, and the rest blend the two at
// a random point. A fresh gene replaces whatever the mutation gave. The result may leave the gene
// range, so mix_genomes passes it through settle_gene. The number of draws depends on the
// outcomes, so adding or moving one changes the genes that follow.
float mixed_gene(Pcg32& rng, float a, float b, MutationRates rates) {
  const float pick = next_unit(rng);
  float g = a;
  if (pick >= 0.8f) {
    g = a + next_unit(rng) * (b - a);
  } else if (pick >= 0.4f) {
    g = b;
  }
  if (next_unit(rng) < rates.mutation) g += 0.12f * gaussian(rng);
  if (next_unit(rng) < rates.fresh) g = next_unit(rng);
  return g;
}

// Pairs are taken from the lower id's side so each is laid once; a partner that has not arrived yet
// leaves the pair waiting.
std::vector<Pair> waiting_pairs(std::vector<Durivov>& monsters) {
  std::vector<Pair> pairs;
  for (const Durivov& m : monsters) {
    const auto* going = std::get_if<GoingToHatchery>(&m.activity);
    // The higher id is skipped even when the lower one is gone. No pair is made then, and
    // release_broken_pairs frees the one left behind.
    if (going == nullptr || !m.at_hatchery || m.id >= going->partner) continue;
    const Durivov* partner = monster_with_id(monsters, going->partner);
    if (partner == nullptr) {
      pairs.push_back({m.id, std::nullopt, going->hatchery});
    } else if (partner->at_hatchery) {
      pairs.push_back({m.id, partner->id, going->hatchery});
    }
  }
  return pairs;
}

// Frees monsters whose partner has vanished or taken up anything other than going to the Hatchery;
// without this they would keep an activity that decide_activity refuses to replace.
void release_broken_pairs(std::vector<Durivov>& monsters) {
  std::vector<std::uint32_t> broken;
  for (const Durivov& m : monsters) {
    const auto* going = std::get_if<GoingToHatchery>(&m.activity);
    if (going == nullptr) continue;
    const Durivov* partner = monster_with_id(monsters, going->partner);
    if (partner == nullptr || !std::holds_alternative<GoingToHatchery>(partner->activity)) broken.push_back(m.id);
  }
  // Decided on the list as it was, so releasing one monster cannot break its partner's pair too.
  for (std::uint32_t id : broken) {
    if (Durivov* m = monster_with_id(monsters, id)) {
      m->activity = Loafing{0.5f};
      m->at_hatchery = false;
    }
  }
}

void lay_egg(GameState& state, const Pair& pair, MutationRates rates) {
  auto& monsters = state.village.monsters;
  Durivov* a = monster_with_id(monsters, pair.a);
  Durivov* b = pair.b ? monster_with_id(monsters, *pair.b) : nullptr;
  // A pair without a partner ends here; release_broken_pairs has already set its remaining monster
  // loafing.
  if (a == nullptr || b == nullptr) return;
  Egg egg;
  egg.genome = mix_genomes(state.live_rng, a->genome, b->genome, rates);
  egg.parent_a = a->id;
  egg.parent_b = b->id;
  // One more than the older line: parents of generations 2 and 0 give an egg of generation 3.
  egg.generation = std::max(a->generation, b->generation) + 1u;
  if (Building* hatchery = building_with_id(state.village.buildings, pair.hatchery)) {
    hatchery->eggs.push_back(egg);
  }
  for (Durivov* parent : {a, b}) {
    parent->activity = Loafing{1.5f};
    parent->at_hatchery = false;
    parent->hunger = std::min(parent->hunger + 0.2f, 1.0f);
  }
  push_toast(state, toast_text({ToastName{a->name}, " and ", ToastName{b->name}, " laid an egg!"}));
}

struct Hatchling {
  Egg egg;
  float x;
  float y;
};

// Copies the ready eggs out with their Hatchery's position, then erases them by the same test, so
// an egg is either returned or kept and cannot hatch twice.
std::vector<Hatchling> take_ready_eggs(std::vector<Building>& buildings, float hatch_time) {
  std::vector<Hatchling> ready;
  for (Building& b : buildings) {
    for (const Egg& e : b.eggs) {
      if (e.progress >= hatch_time) ready.push_back({e, b.x, b.y});
    }
    std::erase_if(b.eggs, [&](const Egg& e) { return e.progress >= hatch_time; });
  }
  return ready;
}

void hatch(GameState& state, const Hatchling& h) {
  std::string name = make_name(state.live_rng);
  // The newcomer appears up to 50 units to either side of the Hatchery and 20 to 70 further along
  // y. Name, x and y are drawn in this order, and swapping them changes the outcome for a given
  // generator state.
  const float x = h.x + next_unit(state.live_rng) * 100.0f - 50.0f;
  const float y = h.y + next_unit(state.live_rng) * 50.0f + 20.0f;
  // An egg read from a save is outside input: its genes are made safe before they are expressed.
  Durivov d = new_durivov(state.next_durivov_id++, std::move(name), clamp_genome(h.egg.genome), x, y, 0.0f);
  d.parents = std::make_pair(h.egg.parent_a, h.egg.parent_b);
  d.generation = h.egg.generation;
  d.job = best_job(d.plan);
  d.hunger = 0.4f;
  ++state.stats[0];
  state.stats[2] = std::max(state.stats[2], h.egg.generation);
  // Built before the move below, which empties the name that the text needs.
  ToastText toast = toast_text({ToastName{d.name}, fmt::format(" hatched! ({})", limb_summary(d.plan))});
  state.village.monsters.push_back(std::move(d));
  push_cue(state, SoundCue{1, x, y, 6});
  push_toast(state, std::move(toast));
}

}  // namespace

// A chance of 0.1 with Lucky Eggs at level 2 gives 0.1 * 1.6 = 0.16 for a mutation and 0.0128 for
// a fresh gene.
MutationRates mutation_rates(float mutation_chance, std::uint32_t lucky_eggs) {
  const float m = mutation_chance * (1.0f + 0.3f * static_cast<float>(lucky_eggs));
  return {m, 0.08f * m};
}

Genome mix_genomes(Pcg32& rng, const Genome& a, const Genome& b, MutationRates rates) {
  Genome child;
  for (std::size_t i = 0; i < gene_count; ++i) {
    child.genes[i] = settle_gene(i, mixed_gene(rng, a.genes[i], b.genes[i], rates));
  }
  for (std::size_t start : limb_slot_starts) {
    // Half the time the slot stays as mixed. Otherwise its seven genes come from one parent
    // together, overwriting any mutation they had, so a limb can be inherited intact.
    if (next_unit(rng) >= 0.5f) continue;
    const Genome& from = next_unit(rng) < 0.5f ? a : b;
    for (std::size_t i = start; i < start + limb_slot_genes; ++i) child.genes[i] = clamp_gene(from.genes[i]);
  }
  return child;
}

// Level 3 with Lucky Eggs at level 1 gives 1.4 * 1.2 = 1.68, and a level of 0 still warms at 0.8.
float egg_warmth(const Building& hatchery, std::uint32_t lucky_eggs) {
  // The level is taken as a float so a level of 0 from a damaged save cannot wrap round.
  const float level = static_cast<float>(hatchery.level);
  return ((level - 1.0f) * 0.2f + 1.0f) * (1.0f + 0.2f * static_cast<float>(lucky_eggs));
}

void breeding_phase(GameState& state, float dt) {
  const std::uint32_t lucky = upgrade_level(state.village.upgrade_levels, UpgradeKind::LuckyEggs);
  // The waiting pairs are collected first, while activities are still untouched by the release and
  // the laying below.
  const std::vector<Pair> pairs = waiting_pairs(state.village.monsters);
  release_broken_pairs(state.village.monsters);
  const MutationRates rates = mutation_rates(state.tuning.mutation_chance, lucky);
  for (const Pair& p : pairs) lay_egg(state, p, rates);
  // Runs after the laying, so a new egg already gains warmth in the step it was laid.
  for (Building& b : state.village.buildings) {
    if (b.eggs.empty()) continue;
    const float gain = egg_warmth(b, lucky) * dt;
    for (Egg& e : b.eggs) e.progress += gain;
  }
  for (const Hatchling& h : take_ready_eggs(state.village.buildings, state.tuning.hatch_time)) hatch(state, h);
}

}  // namespace wendle
