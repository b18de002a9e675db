// The treats' share of the step: running treats and their endings, fireworks and lanterns, gathering
// the monsters that take part, seasonal decor, bubbles, and the pots at the Pottery Wheels.
#include "sim/events/treat_phases.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/step/step_context.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// Runs the treats' part of each simulation step and, apart from that, puts new pots at their
// wheels. treat_clocks counts the running treats down, spawns bursts and bubbles, and hands the
// ended indices and lantern launch points to the phases after it. Launches and endings are settled
// next, then bursts and lanterns age, participants are filled in and sent walking, and decor and
// bubbles come last. The phases share only GameState, and their random draws come from live_rng,
// so reordering phases or draws changes what follows. state.treats must not gain or lose entries
// between treat_clocks and end_treats, because the ended list holds positions in it.
constexpr std::size_t finale_bursts = 18;
constexpr float lantern_life = 26.0f;
// Counted from the moment the fuse runs out, as burst_life is. A burst with fuse 1.2 bursts at age
// 1.2, crackles at 1.55 and is removed at 3.4.
constexpr float burst_crackle = 0.35f;
constexpr float burst_life = 2.2f;
// How long a popped bubble stays in the list, counted from the pop.
constexpr float bubble_linger = 0.3f;
constexpr float bubble_chase_reach = 900.0f;

// What a treat leaves behind when it runs out: the mood added to every monster in the village, and
// the toast shown.
struct TreatEnding {
  float mood = 0.0f;
  std::string_view toast;
};

// Indexed by TreatKind. The Bubble Machine gives no mood and no toast; the Lantern Festival's toast is
// written with its count.
constexpr std::array<TreatEnding, treat_kind_count> treat_endings{{
    {0.0f, ""},
    {0.10f, ""},
    {0.05f, "Ooooh! Pretty!"},
    {0.15f, "WOW! What a show!"},
    {0.12f, "What a party! Everyone's all smiles."},
    {0.08f, "What a breezy day! The kites come down."},
    {0.08f, "Look at that snow monster!"},
    {0.08f, "The pumpkins are ripe! They'll keep until winter."},
    {0.08f, "What a view! The balloons float away."},
}};

struct LaunchPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// What step A leaves for the later steps.
struct TreatClocks {
  std::vector<std::size_t> ended;  // ascending
  // One entry for each lantern due this step, at its treat's point. A festival adds at most one
  // per step.
  std::vector<LaunchPoint> launches;
};

// Written as a negation so that a NaN time also counts as ended and cannot keep a treat running
// for good.
bool ended_now(const ActiveTreat& t) { return !(t.time_left > 0.0f); }

bool is_idle(const Durivov& d) {
  return std::holds_alternative<Loafing>(d.activity) || std::holds_alternative<Wandering>(d.activity);
}

bool takes_part(const ActiveTreat& t, std::uint32_t id) {
  return std::find(t.participants.begin(), t.participants.end(), id) != t.participants.end();
}

// Caps the mood at 1 from above only, so amounts are expected to be zero or more.
void add_mood(Durivov& d, float amount) { d.mood = std::min(d.mood + amount, 1.0f); }

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// Launches rockets whenever the timer runs out and reports the treat's index once its time is up.
// The treat itself stays in the list until end_treats, since the caller is still looping over it.
void fireworks_clock(GameState& state, ActiveTreat& t, TreatClocks& out, std::size_t index) {
  Pcg32& rng = state.live_rng;
  const bool bonanza = t.kind == TreatKind::FireworksBonanza;
  if (ended_now(t)) {
    if (bonanza) {
      for (std::size_t k = 0; k < finale_bursts; ++k) {
        Burst b = spawn_burst(rng, t.x, t.y, true);
        // Stretches or shortens each fuse to between 0.8 and 1.2 times its length, so the finale's
        // rockets, all launched in one step, do not burst together.
        b.fuse *= 0.8f + 0.40000004f * next_unit(rng);
        state.bursts.push_back(b);
      }
    }
    out.ended.push_back(index);
    return;
  }
  if (!(t.timer <= 0.0f)) return;
  // Plain fireworks wait 1.2 to 2.4 between rockets. The bonanza waits 0.25 to 0.8 at full time
  // left, and the factor falling from 1 to 0.4 shrinks that to about 0.1 to 0.32 at the end.
  const float u = next_unit(rng);
  if (!bonanza) {
    t.timer = 1.2f + 1.2f * u;
    state.bursts.push_back(spawn_burst(rng, t.x, t.y, false));
    return;
  }
  // The show quickens as it nears its end.
  t.timer = (0.25f + 0.55f * u) * (0.4f + 0.6f * t.time_left / state.tuning.bonanza_time);
  // Three rockets at once on about three launches in ten, otherwise one, so 1.6 on average.
  const int count = next_unit(rng) < 0.3f ? 3 : 1;
  for (int k = 0; k < count; ++k) state.bursts.push_back(spawn_burst(rng, t.x, t.y, true));
}

// The decoration a treat made stands exactly on the treat's point.
template <class Decor>
Decor* decoration_at(std::vector<Decor>& list, float x, float y) {
  // Exact float comparison works only while both positions stay untouched, so moving a treat or
  // its decoration would break the link. The pointer returned goes stale when the list changes;
  // null means nothing stands there.
  for (Decor& d : list) {
    if (d.x == x && d.y == y) return &d;
  }
  return nullptr;
}

void decoration_clock(GameState& state, const ActiveTreat& t) {
  const bool snow = t.kind == TreatKind::SnowDurivovDay;
  const float length = snow ? state.tuning.snow_time : state.tuning.pumpkin_time;
  // Growth is the share of the treat's time already used: with 30 of 120 left it is 0.75. The
  // clamp matters on the last step, when time_left may have dropped below zero.
  const float p = std::clamp(1.0f - t.time_left / length, 0.0f, 1.0f);
  if (snow) {
    if (SnowDurivov* d = decoration_at(state.snow_monsters, t.x, t.y)) d->growth = p;
  } else if (Pumpkin* d = decoration_at(state.pumpkins, t.x, t.y)) {
    d->growth = p;
  }
}

// Blows a bubble each time the timer runs out, with waits of 0.6 to 1.4, or 0.2 to 0.45 once less
// than 6 is left.
void bubble_machine_clock(GameState& state, ActiveTreat& t, TreatClocks& out, std::size_t index) {
  Pcg32& rng = state.live_rng;
  if (ended_now(t)) {
    // The parting bubble gets 1.0 where the ordinary ones get bubble_goods_chance.
    state.bubbles.push_back(spawn_bubble(rng, t.x, t.y, 1.0f, true));
    out.ended.push_back(index);
    return;
  }
  if (!(t.timer <= 0.0f)) return;
  state.bubbles.push_back(spawn_bubble(rng, t.x, t.y, state.tuning.bubble_goods_chance, false));
  // A last flurry before the machine stops.
  t.timer = t.time_left < 6.0f ? 0.2f + 0.2499999851f * next_unit(rng) : 0.6f + 0.7999999523f * next_unit(rng);
}

TreatClocks treat_clocks(GameState& state, float dt) {
  TreatClocks out;
  const float n = static_cast<float>(state.village.monsters.size());
  // The average wait between lanterns, chosen so the festival launches about 3 per monster plus
  // 10. Five monsters give about 25 lanterns; from 27 monsters on the cap holds it at 90.
  const float lantern_pace = state.tuning.lantern_time / std::min(3.0f * n + 10.0f, 90.0f);
  for (std::size_t i = 0; i < state.treats.size(); ++i) {
    ActiveTreat& t = state.treats[i];
    // Both clocks run down before the kind is looked at, so a treat whose time runs out in this
    // step ends in this step and launches no further lantern.
    t.time_left -= dt;
    t.timer -= dt;
    switch (t.kind) {
      case TreatKind::Fireworks:
      case TreatKind::FireworksBonanza: fireworks_clock(state, t, out, i); break;
      case TreatKind::LanternFestival:
        if (ended_now(t)) {
          out.ended.push_back(i);
        } else if (t.timer <= 0.0f) {
          // The random factor lies between 0.6 and 1.4 and averages 1, which keeps the total near
          // the count lantern_pace was worked out from.
          t.timer = (0.6f + 0.79999995f * next_unit(state.live_rng)) * lantern_pace;
          out.launches.push_back({t.x, t.y});
        }
        break;
      case TreatKind::SnowDurivovDay:
      case TreatKind::PumpkinPatch:
        decoration_clock(state, t);
        if (ended_now(t)) out.ended.push_back(i);
        break;
      case TreatKind::BubbleMachine: bubble_machine_clock(state, t, out, i); break;
      default:
        if (ended_now(t)) out.ended.push_back(i);
        break;
    }
  }
  return out;
}

// Lets one lantern go, from a randomly picked free monster near the treat if there is one,
// otherwise from a random point on an ellipse around the treat.
void launch_lantern(GameState& state, const LaunchPoint& p) {
  auto& monsters = state.village.monsters;
  std::vector<std::size_t> near;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    if (near_treat_and_free(monsters, p.x, p.y, i)) near.push_back(i);
  }
  // Drawn even with nobody near, so the stream does not depend on who stands where.
  const std::uint32_t j = next_below(state.live_rng, static_cast<std::uint32_t>(std::max<std::size_t>(near.size(), 1)));
  Lantern l;
  if (!near.empty()) {
    Durivov& holder = monsters[near[j]];
    rig_bounce(holder.rig);
    l.x = holder.x;
    l.y = holder.y;
    // Starts the lantern above the holder's ground offset by its visual radius, so larger monsters
    // release it higher up.
    l.height = holder.plan.ground + durivov_visual_radius(holder.plan);
  } else {
    const float a = two_pi * next_unit(state.live_rng);
    l.x = p.x + 180.0f * std::cos(a);
    l.y = p.y + 100.0f * std::sin(a);
    l.height = 60.0f;
  }
  l.drift = -10.0f + 20.0f * next_unit(state.live_rng);
  l.tint = 0.14f * next_unit(state.live_rng);
  l.phase = 6.0f * next_unit(state.live_rng);
  l.age = 0.0f;
  state.lanterns.push_back(l);
  // Counted here and read and reset by end_treat, which puts the number in the festival's toast.
  ++state.lanterns_lit;
}

// Gives out the mood, sound and toast of a treat that end_treats has already taken off the list.
void end_treat(GameState& state, const ActiveTreat& t) {
  // A kind this build does not know (from a damaged save) simply ends.
  if (static_cast<std::size_t>(t.kind) >= treat_endings.size()) return;
  const TreatEnding& ending = treat_endings[static_cast<std::size_t>(t.kind)];
  const SoundCue chime{1, t.x, t.y, chime_cue};
  // Returns before the table's mood and toast are used; the machine ends with a puff and a sound
  // only.
  if (t.kind == TreatKind::BubbleMachine) {
    state.puffs.push_back(Puff{t.x, t.y, 0.0f});
    push_cue(state, SoundCue{1, t.x, t.y, 1});
    return;
  }
  if (t.kind == TreatKind::SnowDurivovDay) {
    // Sets full growth outright, because the clock's own fraction need not land exactly on 1.
    if (SnowDurivov* d = decoration_at(state.snow_monsters, t.x, t.y)) d->growth = 1.0f;
  } else if (t.kind == TreatKind::PumpkinPatch) {
    if (Pumpkin* d = decoration_at(state.pumpkins, t.x, t.y)) d->growth = 1.0f;
  }
  // Goes to every monster in the village, whether or not it took part.
  for (Durivov& d : state.village.monsters) add_mood(d, ending.mood);
  if (t.kind == TreatKind::LanternFestival) {
    push_cue(state, chime);
    push_toast(state, fmt::format("What a night! {} lanterns lit the sky.", state.lanterns_lit));
    state.lanterns_lit = 0;
    return;
  }
  if (t.kind == TreatKind::SnowDurivovDay || t.kind == TreatKind::PumpkinPatch) push_cue(state, chime);
  push_toast_str(state, ending.toast);
}

// Highest index first, so the indices still to come stay valid.
void end_treats(GameState& state, const std::vector<std::size_t>& ended) {
  for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
    // Moved out before the erase, since a reference into the list would no longer name this treat
    // afterwards. With ended holding 1 and 3, erasing 1 first would leave 3 pointing at what had
    // been treat 4.
    const ActiveTreat t = std::move(state.treats[*it]);
    state.treats.erase(state.treats.begin() + static_cast<std::ptrdiff_t>(*it));
    end_treat(state, t);
  }
}

void step_bursts(GameState& state, float dt) {
  std::vector<SoundCue> cues;
  for (Burst& b : state.bursts) {
    // The age before this step. Each cue sounds when its moment lies after the old age and not
    // after the new one, so it plays once however long the step is: a fuse of 1.2 fires on the
    // step from 1.15 to 1.25.
    const float a = b.age;
    b.age += dt;
    // Every cue after the launch sounds where the rocket burst.
    const float bx = b.x + b.drift;
    const float by = b.y - b.rise;
    if (a == 0.0f) cues.push_back({1, b.x, b.y, 10});
    if (b.fuse > a && b.age >= b.fuse) cues.push_back({1, bx, by, 11});
    if (b.fuse + burst_crackle > a && b.age >= b.fuse + burst_crackle) cues.push_back({1, bx, by, 12});
  }
  std::erase_if(state.bursts, [](const Burst& b) { return b.age >= b.fuse + burst_life; });
  for (const SoundCue& c : cues) push_cue(state, c);
}

void step_lanterns(GameState& state, float dt) {
  for (Lantern& l : state.lanterns) {
    l.age += dt;
    // The climb rate is between 24 and 44 and stays fixed for each lantern, because phase is not
    // changed here; lanterns launched together therefore drift apart in height.
    l.height += (34.0f + 10.0f * std::sin(2.0f * l.phase)) * dt;
  }
  std::erase_if(state.lanterns, [](const Lantern& l) { return l.age >= lantern_life; });
}

// Participants are not saved: a loaded treat (or one started with nobody home) is filled again.
void refill_participants(GameState& state) {
  const auto empty = [](const ActiveTreat& t) {
    // Bubble machines are left out because their monsters are drawn in by distance, in
    // chase_bubbles, not by a participant list.
    return t.kind != TreatKind::BubbleMachine && t.participants.empty();
  };
  // Avoids shuffling on steps where no list needs filling. While nobody is home the lists stay
  // empty, so this is tried again each step.
  if (std::none_of(state.treats.begin(), state.treats.end(), empty)) return;
  const std::vector<std::uint32_t> ids = shuffled_home_monsters(state);
  for (ActiveTreat& t : state.treats) {
    if (empty(t)) t.participants = ids;
  }
}

// Whether a participant of the night treat may be walked over to it; wakes the sleepers first.
bool may_gather(Durivov& d) {
  // Monsters below this energy are left to go to bed or sleep on, and then fail the idle test at
  // the end.
  if (d.energy >= 0.12f) {
    if (std::holds_alternative<GoingToBed>(d.activity)) {
      d.activity = Loafing{0.2f};
      return true;
    }
    if (std::holds_alternative<Sleeping>(d.activity)) {
      // A sleeper has to stretch first, so it is refused now and can be gathered on a later step
      // once it is idle. The rig's clock and length are set to match the activity's 1.6.
      d.activity = Stretching{1.6f};
      d.rig.stretch_clock = 0.0f;
      d.rig.stretch_length = 1.6f;
      return false;
    }
  }
  return is_idle(d);
}

void gather_for_night_treat(GameState& state, float dt) {
  // Only the first night treat in the list gathers monsters, even if several are running.
  const auto it = std::find_if(state.treats.begin(), state.treats.end(), [](const ActiveTreat& t) {
    return t.kind == TreatKind::LanternFestival || t.kind == TreatKind::Fireworks ||
           t.kind == TreatKind::FireworksBonanza;
  });
  if (it == state.treats.end()) return;
  const ActiveTreat& t = *it;
  for (Durivov& d : state.village.monsters) {
    // takes_part has to be tested first, because may_gather changes the activity of the monster it
    // is asked about and would wake ones that are not taking part.
    if (!takes_part(t, d.id) || !may_gather(d)) continue;
    // Comparing the draw with dt gives about one departure per unit of time whatever the step
    // length. The target lies at most 230 from the treat, inside the 320 limit, so monsters that
    // arrive are not sent again.
    if (distance(d.x, d.y, t.x, t.y) > 320.0f && next_unit(state.live_rng) < dt) {
      const float a = two_pi * next_unit(state.live_rng);
      d.activity = Wandering{t.x + 230.0f * std::cos(a), t.y + 140.0f * std::sin(a)};
    }
  }
}

struct Spread {
  float rx, ry, r0;
};

void gather_for_outdoor_treats(GameState& state, float dt) {
  for (const ActiveTreat& t : state.treats) {
    if (!is_seasonal_treat(t.kind)) continue;
    const bool wide = t.kind == TreatKind::KiteDay || t.kind == TreatKind::BalloonDay;
    // Radii of the ellipse and the inner share of it kept empty. Sideways, the wide spread runs
    // from 156 to 520 and the narrow one from 156 to 260.
    const Spread s = wide ? Spread{520.0f, 300.0f, 0.3f} : Spread{260.0f, 140.0f, 0.6f};
    for (Durivov& d : state.village.monsters) {
      if (!takes_part(t, d.id) || !is_idle(d)) continue;
      // There is no distance test, so participants keep strolling to new spots for as long as the
      // treat lasts. Wandering counts as idle, so a walk under way may be redirected, also by a
      // treat later in the list.
      if (!(next_unit(state.live_rng) < 0.6f * dt)) continue;
      const float a = two_pi * next_unit(state.live_rng);
      const float r = s.r0 + (1.0f - s.r0) * next_unit(state.live_rng);
      d.activity = Wandering{t.x + s.rx * r * std::cos(a), t.y + s.ry * r * std::sin(a)};
    }
  }
}

void age_tap_reactions(GameState& state, float dt) {
  for (TapReaction& r : state.tap_reactions) r.t += dt;
  std::erase_if(state.tap_reactions, [](const TapReaction& r) { return r.t >= tap_reaction_life; });
}

// Matches by exact position and ignores the treat's kind.
bool on_treat_point(const std::vector<ActiveTreat>& treats, float x, float y) {
  return std::any_of(treats.begin(), treats.end(), [&](const ActiveTreat& t) { return t.x == x && t.y == y; });
}

// Snow monsters melt in spring and pumpkins rot in winter, but never while their treat still runs.
void keep_seasonal_decor(GameState& state) {
  const SeasonNow now = season_now(state);
  // The first quarter of the following season is a grace period: snow monsters last until spring's
  // progress reaches 0.25, pumpkins until winter's does.
  const bool early = now.progress < 0.25f;
  const bool snow_season = now.season == Season::Winter || (now.season == Season::Spring && early);
  const bool pumpkin_season = now.season == Season::Fall || (now.season == Season::Winter && early);
  // Endings are settled earlier in the step, so a snow monster finished out of season loses its
  // treat's protection and goes in that same step.
  std::erase_if(state.snow_monsters, [&](const SnowDurivov& d) {
    return !snow_season && !on_treat_point(state.treats, d.x, d.y);
  });
  std::erase_if(state.pumpkins, [&](const Pumpkin& d) {
    return !pumpkin_season && !on_treat_point(state.treats, d.x, d.y);
  });
}

// A pop noted during the loop and carried out after it. The index stays valid because step_bubbles
// erases nothing until the pops are done.
struct BubblePop {
  std::size_t bubble;
  std::optional<std::size_t> monster;  // none: it expired
};

bool can_pop(const Durivov& d, const Bubble& b) {
  return !is_away(d) && !std::holds_alternative<Sleeping>(d.activity) &&
         distance(d.x, d.y, b.x, b.y) < 0.6f * b.radius + 20.0f;
}

// Picks the first monster in list order that can reach the bubble, which need not be the nearest.
std::optional<std::size_t> bubble_bumper(const std::vector<Durivov>& monsters, const Bubble& b) {
  // A fresh bubble still rises out of reach.
  if (!(b.age > 2.0f)) return std::nullopt;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    if (can_pop(monsters[i], b)) return i;
  }
  return std::nullopt;
}

// Returns null when every bubble has popped; on equal distances the earlier one wins. The pointer
// is good only until the bubble list changes.
const Bubble* nearest_floating_bubble(const std::vector<Bubble>& bubbles, float x, float y) {
  const Bubble* best = nullptr;
  float best_d = 0.0f;
  for (const Bubble& b : bubbles) {
    if (b.popped) continue;
    const float d = distance(x, y, b.x, b.y);
    if (best == nullptr || d < best_d) {
      best = &b;
      best_d = d;
    }
  }
  return best;
}

// Sends idle monsters within reach of any running treat, not just a bubble machine, towards their
// nearest bubble. The target is where the bubble is now, so it may have drifted off before they
// arrive.
void chase_bubbles(GameState& state, float dt) {
  for (Durivov& d : state.village.monsters) {
    const bool near_treat = std::any_of(state.treats.begin(), state.treats.end(), [&](const ActiveTreat& t) {
      return distance(d.x, d.y, t.x, t.y) < bubble_chase_reach;
    });
    if (!near_treat || !is_idle(d)) continue;
    if (!(next_unit(state.live_rng) < 0.6f * dt)) continue;
    if (const Bubble* b = nearest_floating_bubble(state.bubbles, d.x, d.y)) d.activity = Wandering{b->x, b->y};
  }
}

void step_bubbles(GameState& state, float dt) {
  auto& monsters = state.village.monsters;
  std::vector<BubblePop> pops;
  for (std::size_t i = 0; i < state.bubbles.size(); ++i) {
    Bubble& b = state.bubbles[i];
    // popped holds the time since the pop; such a bubble neither drifts nor can be bumped again.
    if (b.popped) {
      *b.popped += dt;
      continue;
    }
    const std::optional<std::size_t> bumper = bubble_bumper(monsters, b);
    // Called even when a monster has bumped the bubble, so each floating bubble moves every step.
    // If it is bumped and expires together, the monster still gets its bounce and mood.
    const bool expired = drift_bubble(b, dt);
    if (bumper || expired) pops.push_back({i, bumper});
  }
  for (const BubblePop& p : pops) {
    pop_bubble(state, p.bubble, p.monster.has_value());
    if (p.monster) {
      Durivov& d = monsters[*p.monster];
      rig_bounce(d.rig);
      add_mood(d, 0.02f);
    }
  }
  std::erase_if(state.bubbles, [](const Bubble& b) { return b.popped && *b.popped >= bubble_linger; });
  if (!state.bubbles.empty()) chase_bubbles(state, dt);
}

}  // namespace

void treat_phases(GameState& state, StepMaps&, float dt) {
  // Must come first: it fills the lists the next two calls use, and the bursts and bubbles it adds
  // are already stepped later in this same step.
  const TreatClocks clocks = treat_clocks(state, dt);
  for (const LaunchPoint& p : clocks.launches) launch_lantern(state, p);
  end_treats(state, clocks.ended);
  step_bursts(state, dt);
  step_lanterns(state, dt);
  // Has to come before the gathering calls, which pass over monsters missing from the participant
  // lists.
  refill_participants(state);
  gather_for_night_treat(state, dt);
  gather_for_outdoor_treats(state, dt);
  age_tap_reactions(state, dt);
  keep_seasonal_decor(state);
  step_bubbles(state, dt);
}

// Adds one pot for each entry in wheel_ids. A wheel shows up to eight pots, one per slot, and a
// ninth replaces the oldest.
void make_pots(GameState& state, const std::vector<std::uint32_t>& wheel_ids) {
  constexpr std::uint8_t slots = 8;
  for (const std::uint32_t wheel : wheel_ids) {
    const auto& buildings = state.village.buildings;
    // Drops pots whose wheel no longer stands. This happens only when some wheel has made a pot.
    std::erase_if(state.pots, [&](const Pot& p) {
      return std::none_of(buildings.begin(), buildings.end(), [&](const Building& b) { return b.id == p.wheel_id; });
    });
    std::array<bool, slots> used{};
    for (const Pot& p : state.pots) {
      // The slot check keeps a pot with a slot of 8 or more from writing past the array.
      if (p.wheel_id == wheel && p.slot < slots) used[p.slot] = true;
    }
    const auto free_slot = std::find(used.begin(), used.end(), false);
    std::uint8_t slot = 0;
    if (free_slot != used.end()) {
      slot = static_cast<std::uint8_t>(free_slot - used.begin());
    } else {
      // New pots are appended and erasing keeps the order, so the first match is the wheel's
      // oldest. One must exist, since all eight slots were marked by this wheel's pots.
      const auto oldest = std::find_if(state.pots.begin(), state.pots.end(), [&](const Pot& p) { return p.wheel_id == wheel; });
      // Read before the erase makes the iterator invalid. If the oldest pot sat in slot 3, the new
      // one takes slot 3 but goes to the end of the list as the newest.
      slot = oldest->slot;
      state.pots.erase(oldest);
    }
    Pot pot;
    pot.wheel_id = wheel;
    pot.variation = 0.999f * next_unit(state.live_rng);
    pot.slot = slot;
    pot.style = static_cast<std::uint8_t>(next_u32(state.live_rng) % 3u);
    state.pots.push_back(pot);
  }
}

void pot_phase(GameState& state, StepMaps& maps) { make_pots(state, maps.queues.pots_made); }

}  // namespace wendle
