/*
 * Checks what running treats do in each step: how they count down and end, and how their
 * fireworks, lanterns, bubbles, decorations and participants behave. Most tests start from
 * village(), add monsters and a treat with hand-set times, call run_phases once or in a loop, and
 * read the outcome from the GameState. Random choices draw from live_rng inside that state, so a
 * run can be repeated exactly and the number of draws is part of what is tested. The pot tests
 * call make_pots and pot_phase directly.
 */
#include "sim/events/treat_phases.h"

#include <gtest/gtest.h>

#include <cmath>

#include "loop_fixture.h"
#include "sim/events/treats.h"
#include "sim/step/step_context.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

using testing::add_building;
using testing::add_monster;
using testing::tiny_village;

constexpr float step = 1.0f / 60.0f;

// Ids restart at 1, so the first monster a test adds is 1, the next 2. The participant lists
// written by hand rely on this.
GameState village() {
  GameState s = tiny_village();
  s.next_durivov_id = 1;
  s.clock = 0.0;  // spring, morning
  return s;
}

// The timer counts down to the treat's next event. Half a second keeps a single step from reaching
// it; tests that want the event, or none for a long time, set their own.
ActiveTreat treat(TreatKind kind, float time_left, float x = 0.0f, float y = 0.0f) {
  ActiveTreat t;
  t.kind = kind;
  t.time_left = time_left;
  t.x = x;
  t.y = y;
  t.timer = 0.5f;
  return t;
}

// The maps are empty and new for each step, so whatever lasts from one step to the next has to
// live in the state.
void run_phases(GameState& s, float dt = step) {
  StepMaps maps;
  treat_phases(s, maps, dt);
}

std::vector<std::string> toasts(const GameState& s) {
  std::vector<std::string> out;
  for (const Toast& t : s.ui.toasts) out.push_back(t.text);
  return out;
}

bool has_cue(const GameState& s, std::uint8_t kind) {
  return std::any_of(s.sound_cues.begin(), s.sound_cues.end(), [&](const SoundCue& c) { return c.kind == kind; });
}

// The generator's state moves on with each draw, so two streams from one start match here when
// both made the same number of draws.
bool same_stream(const Pcg32& a, const Pcg32& b) { return a.state == b.state && a.increment == b.increment; }

// With 0.01 s left, each treat ends within the one step. The second monster checks the cap on
// mood: even the smallest gain, 0.97 + 0.05, would pass 1 and must stop there. The decorations
// stand exactly on the treat's point, yet only the matching kind completes them.
TEST(TreatEndings, EachKindEndsWithItsMoodAndToast) {
  struct Row {
    TreatKind kind;
    float mood;
    const char* toast;  // nullptr: none
  };
  const Row rows[] = {
      {TreatKind::BubbleMachine, 0.0f, nullptr},
      {TreatKind::LanternFestival, 0.10f, "What a night! 4 lanterns lit the sky."},
      {TreatKind::Fireworks, 0.05f, "Ooooh! Pretty!"},
      {TreatKind::FireworksBonanza, 0.15f, "WOW! What a show!"},
      {TreatKind::DanceParty, 0.12f, "What a party! Everyone's all smiles."},
      {TreatKind::KiteDay, 0.08f, "What a breezy day! The kites come down."},
      {TreatKind::SnowDurivovDay, 0.08f, "Look at that snow monster!"},
      {TreatKind::PumpkinPatch, 0.08f, "The pumpkins are ripe! They'll keep until winter."},
      {TreatKind::BalloonDay, 0.08f, "What a view! The balloons float away."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(treat_name(r.kind));
    GameState s = village();
    s.clock = 60.0 * 300.0;  // early winter: snow monsters and pumpkins both keep
    add_monster(s, 2000.0f, 0.0f).mood = 0.5f;
    add_monster(s, 2000.0f, 500.0f).mood = 0.97f;
    s.lanterns_lit = 4;
    s.snow_monsters.push_back({5.0f, 6.0f, 0.1f, 0.3f});
    s.pumpkins.push_back({5.0f, 6.0f, 0.1f, 0.3f});
    s.treats.push_back(treat(r.kind, 0.01f, 5.0f, 6.0f));
    s.treats[0].participants = {1, 2};
    const std::size_t toasts_before = s.ui.toasts.size();
    run_phases(s);
    EXPECT_TRUE(s.treats.empty());
    EXPECT_FLOAT_EQ(s.village.monsters[0].mood, 0.5f + r.mood);
    EXPECT_EQ(s.village.monsters[1].mood, r.mood > 0.0f ? 1.0f : 0.97f);
    if (r.toast == nullptr) {
      EXPECT_EQ(s.ui.toasts.size(), toasts_before);
    } else {
      EXPECT_EQ(s.ui.toasts.back().text, r.toast);
    }
    const bool chimes = r.kind == TreatKind::LanternFestival || r.kind == TreatKind::SnowDurivovDay ||
                        r.kind == TreatKind::PumpkinPatch;
    EXPECT_EQ(has_cue(s, 7), chimes);
    // The festival's toast needs the count of 4, so the count may be reset only after the toast is
    // written. Other endings leave it alone.
    EXPECT_EQ(s.lanterns_lit, r.kind == TreatKind::LanternFestival ? 0u : 4u);
    EXPECT_EQ(s.snow_monsters[0].growth, r.kind == TreatKind::SnowDurivovDay ? 1.0f : 0.3f);
    EXPECT_EQ(s.pumpkins[0].growth, r.kind == TreatKind::PumpkinPatch ? 1.0f : 0.3f);
    if (r.kind == TreatKind::BubbleMachine) {
      ASSERT_EQ(s.puffs.size(), 1u);
      EXPECT_EQ(s.puffs[0].x, 5.0f);
      EXPECT_TRUE(has_cue(s, 1));
      ASSERT_EQ(s.bubbles.size(), 1u);
      EXPECT_EQ(s.bubbles[0].radius, 60.0f);  // the big last bubble
    }
  }
}

// Going from the last down, removing a treat does not shift those still to be looked at. The
// toasts therefore come in reverse list order, and Kite Day with 5 s left stays.
TEST(TreatEndings, SeveralInOneStepEndFromTheLastDown) {
  GameState s = village();
  s.treats = {treat(TreatKind::Fireworks, 0.01f), treat(TreatKind::KiteDay, 5.0f), treat(TreatKind::DanceParty, 0.01f),
              treat(TreatKind::BalloonDay, 0.01f)};
  s.ui.toasts.clear();
  run_phases(s);
  ASSERT_EQ(s.treats.size(), 1u);
  EXPECT_EQ(s.treats[0].kind, TreatKind::KiteDay);
  EXPECT_EQ(toasts(s), (std::vector<std::string>{"What a view! The balloons float away.",
                                                 "What a party! Everyone's all smiles.", "Ooooh! Pretty!"}));
}

TEST(Fireworks, ARunLaunchesBurstsWithTheirSoundsAndEnds) {
  GameState s = village();
  s.treats.push_back(treat(TreatKind::Fireworks, 25.0f));
  s.treats[0].timer = 2.0f;
  std::array<int, 3> sounds{};  // launch, burst, crackle
  std::size_t most_bursts = 0;
  int steps = 0;
  // 25 s at 60 steps a second make 1500 steps; the limit of 30 s only stops a run that never ends.
  // Cues are cleared before each step so that none is counted twice.
  while (!s.treats.empty() && steps < 60 * 30) {
    s.sound_cues.clear();
    run_phases(s);
    for (const SoundCue& c : s.sound_cues) {
      if (c.kind >= 10 && c.kind <= 12) ++sounds[c.kind - 10];
    }
    most_bursts = std::max(most_bursts, s.bursts.size());
    for (const Burst& b : s.bursts) EXPECT_TRUE(b.colour == 0 || b.colour == 2);
    ++steps;
  }
  EXPECT_NEAR(steps, 1500, 1);
  EXPECT_GE(most_bursts, 1u);
  // Bursts launched in the last 3.7 s are still in the air; every older one burst and crackled.
  EXPECT_GE(sounds[0], 10);
  EXPECT_LE(sounds[0], 20);
  EXPECT_GE(sounds[1], sounds[0] - 3);
  EXPECT_GE(sounds[2], sounds[0] - 4);
  EXPECT_EQ(s.ui.toasts.back().text, "Ooooh! Pretty!");
  // No treat is left, but the bursts must go on ageing. Four seconds are longer than the 3.7 s a
  // burst stays in the air.
  for (int i = 0; i < 60 * 4; ++i) run_phases(s);
  EXPECT_TRUE(s.bursts.empty());
}

// Goes through start_treat, so the price of 600 is taken from the stock as well. Four songs of 30
// s and three gaps of 3 s make 129 s.
TEST(DanceParty, StartedItPlaysFourSongsAndEnds) {
  GameState s = village();
  s.village.stock[3] = 600.0;
  add_monster(s, 50.0f, 0.0f).mood = 0.5f;
  start_treat(s, TreatKind::DanceParty);
  ASSERT_EQ(s.treats.size(), 1u);
  EXPECT_EQ(s.village.stock[3], 0.0);
  std::array<int, 4> song_steps{};
  int gap_steps = 0;
  int steps = 0;
  while (!s.treats.empty() && steps < 60 * 140) {
    run_phases(s);
    ++steps;
    // The step that ends the party counts towards its length, but belongs to neither a song nor a
    // gap.
    if (s.treats.empty()) break;
    if (const auto song = dance_party_song(s.treats)) {
      ASSERT_LT(song->tune, 4u);
      ++song_steps[song->tune];
    } else {
      ++gap_steps;
    }
  }
  EXPECT_NEAR(steps, 129 * 60, 1);
  for (const int n : song_steps) EXPECT_NEAR(n, 30 * 60, 2);
  EXPECT_NEAR(gap_steps, 9 * 60, 3);  // three gaps between the songs, the last song runs to the end
  EXPECT_EQ(s.ui.toasts.back().text, "What a party! Everyone's all smiles.");
  EXPECT_FLOAT_EQ(s.village.monsters[0].mood, 0.62f);
}

TEST(Fireworks, TheBonanzaEndsWithEighteenFinaleBursts) {
  GameState s = village();
  s.treats.push_back(treat(TreatKind::FireworksBonanza, 0.01f));
  // Keeps an ordinary launch out of this step, so the 18 bursts are the finale's alone.
  s.treats[0].timer = 5.0f;
  run_phases(s);
  ASSERT_EQ(s.bursts.size(), 18u);
  for (const Burst& b : s.bursts) {
    EXPECT_GE(b.fuse, 0.8f);
    EXPECT_LT(b.fuse, 1.5f * 1.2f + 1e-4f);
  }
  EXPECT_EQ(s.ui.toasts.back().text, "WOW! What a show!");
}

TEST(Lanterns, NobodyNearReleasesOnTheEllipseAndStillDrawsTheHolder) {
  GameState s = village();
  add_monster(s, 1000.0f, 0.0f).activity = Gathering{3, 0.0f};  // busy: not walked over, so no draw
  s.treats.push_back(treat(TreatKind::LanternFestival, 60.0f, 40.0f, 30.0f));
  s.treats[0].timer = step / 2.0f;
  // Six draws: the next interval, the holder (among one, with nobody near), the angle, the drift, the
  // tint and the phase.
  Pcg32 r = s.live_rng;
  for (int i = 0; i < 6; ++i) next_u32(r);
  run_phases(s);
  ASSERT_EQ(s.lanterns.size(), 1u);
  // This proves the number of draws, not their order; two swapped draws would show up only in the
  // pinned values below.
  EXPECT_TRUE(same_stream(s.live_rng, r));
  const Lantern& l = s.lanterns[0];
  // On the 180 x 100 ellipse about the festival's point.
  const float ex = (l.x - 40.0f) / 180.0f;
  // Divided by its half axes, a point on the ellipse has length 1: here 133.997 / 180 and 66.770 /
  // 100, whose squares are about 0.554 and 0.446.
  const float ey = (l.y - 30.0f) / 100.0f;
  EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-4f);
  EXPECT_GE(l.drift, -10.0f);
  EXPECT_LE(l.drift, 10.0f);
  EXPECT_GE(l.tint, 0.0f);
  EXPECT_LT(l.tint, 0.14f);
  EXPECT_GE(l.phase, 0.0f);
  EXPECT_LT(l.phase, 6.0f);
  // Let go at 60 and risen for one step at 24 to 44 a second.
  EXPECT_GE(l.height, 60.0f + 24.0f * step - 1e-4f);
  EXPECT_LE(l.height, 60.0f + 44.0f * step + 1e-4f);
  EXPECT_EQ(s.lanterns_lit, 1u);
  // With one monster the pace is 60 / 13 s between lanterns, and the next comes after 0.6 to 1.4 of it.
  const float pace = 60.0f / 13.0f;
  EXPECT_GE(s.treats[0].timer, 0.6f * pace);
  EXPECT_LT(s.treats[0].timer, 1.4f * pace);
  // This village's stream, pinned: each value comes from its own draw in the order above.
  EXPECT_NEAR(l.x, 173.9969f, 1e-3f);
  EXPECT_NEAR(l.y, 96.7704f, 1e-3f);
  EXPECT_NEAR(l.drift, -9.61629f, 1e-4f);
  EXPECT_NEAR(l.tint, 0.101807f, 1e-5f);
  EXPECT_NEAR(l.phase, 4.50578f, 1e-4f);
  EXPECT_NEAR(s.treats[0].timer, 2.82140f, 1e-4f);
}

TEST(Lanterns, ANearMonsterHoldsTheLanternAndBounces) {
  GameState s = village();
  add_monster(s, 1000.0f, 0.0f);
  // Monster 1 is too far off to be chosen, so monster 2 must be the holder. Its bounce is zeroed
  // first, so the 1 seen later comes from letting the lantern go.
  Durivov& holder = add_monster(s, 100.0f, 0.0f);
  holder.rig.bounce = 0.0f;
  s.treats.push_back(treat(TreatKind::LanternFestival, 60.0f));
  s.treats[0].timer = step / 2.0f;
  run_phases(s);
  ASSERT_EQ(s.lanterns.size(), 1u);
  const Durivov& h = s.village.monsters[1];
  EXPECT_EQ(s.lanterns[0].x, h.x);
  EXPECT_EQ(h.rig.bounce, 1.0f);
  EXPECT_GT(s.lanterns[0].height, h.plan.ground + durivov_visual_radius(h.plan));
}

// 25.99 s plus one step passes 26 s, so the first lantern leaves. The other rises at 34 a second,
// the middle of the range from 24 to 44.
TEST(Lanterns, RiseAndLeaveAfterTwentySixSeconds) {
  GameState s = village();
  s.lanterns.push_back(Lantern{0.0f, 0.0f, 60.0f, 0.0f, 25.99f, 0.0f, 0.0f});
  s.lanterns.push_back(Lantern{0.0f, 0.0f, 60.0f, 0.0f, 1.0f, 0.0f, 0.0f});
  run_phases(s);
  ASSERT_EQ(s.lanterns.size(), 1u);
  EXPECT_FLOAT_EQ(s.lanterns[0].height, 60.0f + 34.0f * step);
}

// After the step 45 s are left, which reads as half grown. A decoration finds its treat by
// comparing floats exactly, so both must hold the very same coordinates; the one at (1, 1) has no
// treat and does not grow.
TEST(Decorations, GrowWithTheirTreatFoundByItsExactPoint) {
  GameState s = village();
  s.clock = 60.0 * 300.0;  // winter
  s.snow_monsters = {{1.0f, 1.0f, 0.0f, 0.0f}, {5.0f, 6.0f, 0.0f, 0.0f}};
  s.treats.push_back(treat(TreatKind::SnowDurivovDay, 45.0f + step, 5.0f, 6.0f));
  run_phases(s);
  EXPECT_EQ(s.snow_monsters[0].growth, 0.0f);
  EXPECT_NEAR(s.snow_monsters[1].growth, 0.5f, 1e-5f);
}

// A season lasts 20 days, so day 62 is 2 / 20 = 0.1 into Winter and day 6 is 0.3 into Spring. Snow
// outlasts the start of Spring, and pumpkins outlast the start of Winter, but both are gone
// further in.
TEST(Decorations, SnowMeltsInSpringAndPumpkinsRotInWinterUnlessTheirTreatRuns) {
  struct Case {
    std::uint32_t year_day;  // calendar day of the year
    bool snow_stays;
    bool pumpkin_stays;
  };
  const Case cases[] = {
      {70, true, false},  // winter, late
      {62, true, true},   // winter, progress 0.1
      {2, true, false},   // spring, progress 0.1
      {6, false, false},  // spring, progress 0.3
      {45, false, true},  // fall
      {25, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year_day);
    GameState s = village();
    s.clock = (static_cast<double>(c.year_day) + 0.0) * 300.0;  // a little into the day
    s.snow_monsters = {{1.0f, 1.0f, 0.0f, 1.0f}, {8.0f, 8.0f, 0.0f, 0.2f}};
    s.pumpkins = {{1.0f, 1.0f, 0.0f, 1.0f}, {8.0f, 8.0f, 0.0f, 0.2f}};
    // The decorations at (8, 8) still have a treat running there.
    s.treats.push_back(treat(TreatKind::DanceParty, 50.0f, 8.0f, 8.0f));
    run_phases(s);
    // The decoration at (8, 8) stays in every case, although a Dance Party is neither decoration's
    // own treat: the shared point protects it, not the kind.
    EXPECT_EQ(s.snow_monsters.size(), c.snow_stays ? 2u : 1u);
    EXPECT_EQ(s.snow_monsters.back().x, 8.0f);
    EXPECT_EQ(s.pumpkins.size(), c.pumpkin_stays ? 2u : 1u);
    EXPECT_EQ(s.pumpkins.back().x, 8.0f);
  }
}

// Empty participant lists stand for a loaded game. The two treats that gather a crowd get the same
// monsters in the same order.
TEST(Participants, RefilledAfterALoadExceptForTheBubbleMachine) {
  GameState s = village();
  add_monster(s, 0.0f, 0.0f);
  add_monster(s, 10.0f, 0.0f);
  s.treats = {treat(TreatKind::BubbleMachine, 50.0f), treat(TreatKind::KiteDay, 50.0f),
              treat(TreatKind::DanceParty, 50.0f)};
  s.treats[0].timer = 10.0f;
  run_phases(s);
  EXPECT_TRUE(s.treats[0].participants.empty());
  EXPECT_EQ(s.treats[1].participants.size(), 2u);
  EXPECT_EQ(s.treats[1].participants, s.treats[2].participants);
}

// Energy decides who gets up: 0.5 is enough, 0.1 is not. The monster on its way to bed turns back,
// and the one at work is not disturbed. Each reference is used before the next add_monster, which
// may grow the list and leave it dangling.
TEST(NightGathering, WakesTheRestedAndLetsTheTiredSleep) {
  GameState s = village();
  Durivov& sleeper = add_monster(s, 2000.0f, 0.0f);
  sleeper.activity = Sleeping{};
  sleeper.energy = 0.5f;
  Durivov& tired = add_monster(s, 2000.0f, 0.0f);
  tired.activity = Sleeping{};
  tired.energy = 0.1f;
  Durivov& bedward = add_monster(s, 10.0f, 0.0f);
  bedward.activity = GoingToBed{1};
  bedward.energy = 0.5f;
  Durivov& worker = add_monster(s, 2000.0f, 0.0f);
  worker.activity = Gathering{3, 0.0f};
  s.treats.push_back(treat(TreatKind::Fireworks, 20.0f));
  s.treats[0].timer = 10.0f;
  s.treats[0].participants = {1, 2, 3, 4};
  run_phases(s);
  const auto& m = s.village.monsters;
  EXPECT_TRUE(activity_eq(m[0].activity, Stretching{1.6f}));
  EXPECT_EQ(m[0].rig.stretch_length, 1.6f);
  EXPECT_EQ(m[0].rig.stretch_clock, 0.0f);
  EXPECT_TRUE(std::holds_alternative<Sleeping>(m[1].activity));
  EXPECT_TRUE(activity_eq(m[2].activity, Loafing{0.2f}));  // near enough already: it stays
  EXPECT_TRUE(std::holds_alternative<Gathering>(m[3].activity));
}

TEST(NightGathering, FarParticipantsWanderOverToTheTreat) {
  GameState s = village();
  add_monster(s, 2000.0f, 0.0f).activity = Loafing{5.0f};
  s.treats.push_back(treat(TreatKind::LanternFestival, 60.0f));
  s.treats[0].timer = 1000.0f;
  s.treats[0].participants = {1};
  // Setting off is left to chance, so the loop waits up to 60 s for it. The timer of 1000 keeps
  // lanterns from being released meanwhile.
  for (int i = 0; i < 60 * 60 && std::holds_alternative<Loafing>(s.village.monsters[0].activity); ++i) run_phases(s);
  const auto* w = std::get_if<Wandering>(&s.village.monsters[0].activity);
  ASSERT_NE(w, nullptr);
  // On the ellipse of 230 x 140 around the point.
  EXPECT_NEAR(w->x * w->x / (230.0f * 230.0f) + w->y * w->y / (140.0f * 140.0f), 1.0f, 1e-4f);
}

TEST(OutdoorTreats, IdleParticipantsSpreadAroundThePoint) {
  struct Case {
    TreatKind kind;
    float rx, ry, r0;
  };
  const Case cases[] = {{TreatKind::KiteDay, 520, 300, 0.3f}, {TreatKind::PumpkinPatch, 260, 140, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(treat_name(c.kind));
    GameState s = village();
    s.clock = 40.0 * 300.0;
    add_monster(s, 0.0f, 0.0f).activity = Loafing{5.0f};
    s.treats.push_back(treat(c.kind, 90.0f, 100.0f, 100.0f));
    s.treats[0].participants = {1};
    for (int i = 0; i < 60 * 60 && std::holds_alternative<Loafing>(s.village.monsters[0].activity); ++i) run_phases(s);
    const auto* w = std::get_if<Wandering>(&s.village.monsters[0].activity);
    ASSERT_NE(w, nullptr);
    const float dx = (w->x - 100.0f) / c.rx;
    const float dy = (w->y - 100.0f) / c.ry;
    // Scaled by the half axes, the outer edge is 1 and r0 the inner one. Along x, Kite Day keeps
    // 0.3 x 520 = 156 clear around its point.
    const float r = std::sqrt(dx * dx + dy * dy);
    EXPECT_GE(r, c.r0 - 1e-5f);
    EXPECT_LE(r, 1.0f + 1e-5f);
  }
}

TEST(TapReactions, LastOnePointTwoSeconds) {
  GameState s = village();
  s.tap_reactions = {{1, 0.0f}, {2, 1.19f}};
  run_phases(s);
  ASSERT_EQ(s.tap_reactions.size(), 1u);
  EXPECT_EQ(s.tap_reactions[0].monster, 1u);
}

// goods picks the stock slot a bubble pays into. The default of 4 lies past the four slots.
Bubble floating_bubble(float x, float y, float age, std::uint8_t goods = 4) {
  Bubble b;
  b.x = x;
  b.y = y;
  b.age = age;
  b.radius = 20.0f;
  b.lifetime = 10.0f;
  b.goods = goods;
  return b;
}

// Both bubbles hang over the monster, so age alone tells them apart: 1.9 s is too young, 2.5 s is
// ripe. A monster's pop adds 0.02 to its mood and makes no pop sound.
TEST(BubblePhase, MonstersPopOnlyRisenBubblesAndQuietly) {
  GameState s = village();
  Durivov& m = add_monster(s, 0.0f, 0.0f);
  m.mood = 0.5f;
  m.rig.bounce = 0.0f;
  s.bubbles = {floating_bubble(0.0f, 0.0f, 1.9f), floating_bubble(1.0f, 0.0f, 2.5f)};
  run_phases(s);
  ASSERT_EQ(s.bubbles.size(), 2u);
  EXPECT_FALSE(s.bubbles[0].popped.has_value());
  ASSERT_TRUE(s.bubbles[1].popped.has_value());
  EXPECT_FALSE(has_cue(s, 0));
  EXPECT_FLOAT_EQ(s.village.monsters[0].mood, 0.52f);
  EXPECT_EQ(s.village.monsters[0].rig.bounce, 1.0f);
}

// popped holds the time since the pop. One step takes 0.28 to 0.297 and 0.29 to 0.307, and 0.3 is
// the limit.
TEST(BubblePhase, PoppedBubblesLingerForAFewTenths) {
  GameState s = village();
  s.bubbles = {floating_bubble(0.0f, 0.0f, 3.0f), floating_bubble(0.0f, 0.0f, 3.0f)};
  s.bubbles[0].popped = 0.28f;
  s.bubbles[1].popped = 0.29f;
  run_phases(s);
  ASSERT_EQ(s.bubbles.size(), 1u);
  EXPECT_NEAR(*s.bubbles[0].popped, 0.28f + step, 1e-6f);
}

TEST(BubblePhase, SleepersAndTheAwayPopNothing) {
  for (const Activity a : {Activity{Sleeping{}}, Activity{Exploring{}}}) {
    GameState s = village();
    add_monster(s, 0.0f, 0.0f).activity = a;
    s.bubbles = {floating_bubble(0.0f, 0.0f, 3.0f)};
    run_phases(s);
    EXPECT_FALSE(s.bubbles[0].popped.has_value());
  }
}

// The village has no monsters, so age alone can pop these: 9.995 s plus a step passes the lifetime
// of 10 s.
TEST(BubblePhase, AnExpiredBubblePopsLoudlyAndStillPays) {
  GameState s = village();
  s.village.stock[2] = 10.0;
  Bubble b = floating_bubble(500.0f, 0.0f, 9.995f, 2);
  s.bubbles = {b, floating_bubble(900.0f, 0.0f, 9.995f)};
  run_phases(s);
  EXPECT_EQ(s.village.stock[2], 13.0);
  EXPECT_TRUE(s.bubbles[0].popped.has_value());
  EXPECT_TRUE(has_cue(s, 7));
  EXPECT_TRUE(has_cue(s, 0));
}

TEST(BubblePhase, IdleMonstersNearATreatChaseTheNearestBubble) {
  GameState s = village();
  add_monster(s, 0.0f, 0.0f).activity = Loafing{5.0f};
  add_monster(s, 3000.0f, 0.0f).activity = Loafing{5.0f};
  s.treats.push_back(treat(TreatKind::BubbleMachine, 100.0f));
  s.treats[0].timer = 1000.0f;
  s.bubbles = {floating_bubble(300.0f, 0.0f, 0.0f), floating_bubble(200.0f, 50.0f, 0.0f)};
  // The wait can last 3000 steps, or 50 s, and the bubbles must not expire in that time.
  for (Bubble& b : s.bubbles) b.lifetime = 100.0f;
  for (int i = 0; i < 3000 && std::holds_alternative<Loafing>(s.village.monsters[0].activity); ++i) run_phases(s);
  const auto* w = std::get_if<Wandering>(&s.village.monsters[0].activity);
  ASSERT_NE(w, nullptr);
  const auto dist = [](const Bubble& b) { return std::hypot(b.x, b.y); };
  // The nearest is worked out after the loop, from where the bubbles are now, so the exact match
  // with the monster's goal holds even if they moved. At the start it is the second, about 206
  // away against 300.
  const Bubble& nearest = dist(s.bubbles[0]) < dist(s.bubbles[1]) ? s.bubbles[0] : s.bubbles[1];
  EXPECT_EQ(w->x, nearest.x);
  EXPECT_EQ(w->y, nearest.y);
  EXPECT_TRUE(std::holds_alternative<Loafing>(s.village.monsters[1].activity));
}

// A wheel shows at most eight pots. The ninth drops the oldest, the others move up, and the new
// pot goes to the back of the list with the freed slot 0. List position and slot are therefore not
// the same thing.
TEST(Pots, TheNinthPotTakesTheFirstPotsSlot) {
  GameState s = village();
  const std::uint32_t wheel = add_building(s, BuildingKind::PotteryWheel, 0.0f, 0.0f).id;
  for (int i = 0; i < 8; ++i) make_pots(s, {wheel});
  ASSERT_EQ(s.pots.size(), 8u);
  for (std::uint8_t k = 0; k < 8; ++k) {
    EXPECT_EQ(s.pots[k].slot, k);
    EXPECT_LT(s.pots[k].style, 3);
    EXPECT_LT(s.pots[k].variation, 0.999f);
  }
  const float second = s.pots[1].variation;
  make_pots(s, {wheel});
  ASSERT_EQ(s.pots.size(), 8u);
  EXPECT_EQ(s.pots[0].variation, second);
  EXPECT_EQ(s.pots.back().slot, 0);
}

// Slots are counted per wheel, so the second pot of wheel a gets slot 1 although it is third in
// the list. Removing the wheel leaves its pots behind until pot_phase handles a new pot; then both
// go, and b's new pot takes slot 1.
TEST(Pots, PotsOfARemovedWheelAreDroppedOnTheNextPot) {
  GameState s = village();
  const std::uint32_t a = add_building(s, BuildingKind::PotteryWheel, 0.0f, 0.0f).id;
  const std::uint32_t b = add_building(s, BuildingKind::PotteryWheel, 400.0f, 0.0f).id;
  make_pots(s, {a, b, a});
  EXPECT_EQ(s.pots[2].slot, 1);
  s.village.buildings.erase(s.village.buildings.begin() + 1);  // wheel a
  StepMaps maps;
  maps.queues.pots_made = {b};
  pot_phase(s, maps);
  ASSERT_EQ(s.pots.size(), 2u);
  EXPECT_EQ(s.pots[0].wheel_id, b);
  EXPECT_EQ(s.pots[1].slot, 1);
}

// 35 s outlast the 30 s treats, so their endings are covered too. Equal streams mean both runs
// made the same number of draws; a choice that depended on anything outside the state could break
// that.
TEST(TreatPhases, SameStartSameRun) {
  const auto run = [] {
    GameState s = village();
    for (int i = 0; i < 6; ++i) add_monster(s, 80.0f * static_cast<float>(i), 0.0f);
    s.treats = {treat(TreatKind::BubbleMachine, 30.0f), treat(TreatKind::LanternFestival, 30.0f),
                treat(TreatKind::FireworksBonanza, 30.0f)};
    for (int i = 0; i < 60 * 35; ++i) run_phases(s);
    return s;
  };
  const GameState a = run();
  const GameState b = run();
  EXPECT_TRUE(a.treats.empty());
  EXPECT_TRUE(same_stream(a.live_rng, b.live_rng));
  EXPECT_EQ(a.bubbles.size(), b.bubbles.size());
  EXPECT_EQ(a.lanterns.size(), b.lanterns.size());
  EXPECT_EQ(a.village.stock, b.village.stock);
}

}  // namespace
}  // namespace wendle
