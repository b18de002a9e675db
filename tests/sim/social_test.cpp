/*
 * Tests wishes, friendships, breeding and the trips to and from the Far Meadow. A test builds a
 * small GameState, sets the fields that matter by hand, runs a phase or command and compares the
 * state left behind. Friendships, best_friend_of and the interface lists refer to monsters by id,
 * while the monster list is indexed by position, so id 1 usually sits at index 0. Friendships feed
 * wishes through best_friend_of, which friendship_pass and best_friends rebuild and the wish rules
 * read. Random choices come from live_rng, and several tests copy it first to foretell or count
 * the draws.
 */
#include "sim/monster/social.h"

#include <gtest/gtest.h>

#include "loop_fixture.h"
#include "village_fixture.h"
#include "sim/step/step_context.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

using testing::add_building;
using testing::add_monster;
using testing::tiny_village;

// Wishes advance by this sixtieth of a second, while the friendship tests pass whole seconds or so
// to friendship_pass.
constexpr float step = 1.0f / 60.0f;
constexpr std::size_t food = static_cast<std::size_t>(Resource::Food);
constexpr std::size_t essence = static_cast<std::size_t>(Resource::Essence);

// Restarting the ids at 1 lets the tests write monster ids as plain numbers in the order of
// adding. Clearing the toasts keeps messages from the fixture out of the toast checks.
GameState village() {
  GameState s = tiny_village();
  s.next_durivov_id = 1;
  s.ui.toasts.clear();
  return s;
}

Durivov& named(GameState& s, const char* name, float x, float y) {
  Durivov& d = add_monster(s, x, y);
  d.name = name;
  return d;
}

// An empty list gives an empty string, so a toast that never came shows up as a text mismatch
// instead of a read past an empty list.
std::string last_toast(const GameState& s) { return s.ui.toasts.empty() ? "" : s.ui.toasts.back().text; }

// Equal state and increment mean the same stream at the same point, so this also proves how many
// draws were taken.
bool same_stream(const Pcg32& a, const Pcg32& b) { return a.state == b.state && a.increment == b.increment; }

// A Den that suits the monster's body, or a Nest when a Den does not.
BuildingKind suiting_home(const Durivov& d) {
  // The order is the preference: Pond is reached only by a body that both Den and Nest turn down.
  for (const BuildingKind k : {BuildingKind::Den, BuildingKind::Nest, BuildingKind::Pond}) {
    if (home_accepts(d.plan, k)) return k;
  }
  return BuildingKind::Den;
}

TEST(Wishes, LimitIsAQuarterOfTheVillageAtLeastOne) {
  // The limit is n / 4 rounded down, then raised to 1: 7 gives 1, 8 gives 2, and 50 gives 12
  // rather than 12.5.
  const std::pair<std::size_t, std::size_t> table[] = {{0, 1}, {1, 1}, {4, 1}, {7, 1}, {8, 2}, {12, 3}, {50, 12}};
  for (const auto& [n, limit] : table) EXPECT_EQ(wish_limit(n), limit) << n;
}

TEST(Wishes, OneGrownAwakeMonsterAtHomeWishesPerStep) {
  GameState s = village();
  // With the cooldown at zero each monster is ready to wish, so only its age, its activity or the
  // village timer can hold it back.
  for (int i = 0; i < 8; ++i) add_monster(s, 100.0f * static_cast<float>(i), 0.0f).wish_cooldown = 0.0f;
  s.village.monsters[0].age = 10.0f;  // young
  s.village.monsters[1].activity = Sleeping{};
  s.village.monsters[2].activity = Exploring{};
  s.wish_timer = 0.0f;
  wish_phase(s, step);
  // Collecting the indices pins down which monster wished as well as how many: 0, 1 and 2 are
  // ruled out above, so 3 is the first in line.
  std::vector<std::size_t> wishing;
  for (std::size_t i = 0; i < 8; ++i) {
    if (s.village.monsters[i].wish != WishKind::None) wishing.push_back(i);
  }
  ASSERT_EQ(wishing, (std::vector<std::size_t>{3}));
  const Durivov& d = s.village.monsters[3];
  EXPECT_EQ(d.wish_age, wish_life);
  EXPECT_GE(s.wish_timer, 25.0f);
  EXPECT_LT(s.wish_timer, 50.0f);
  // Skipped monsters' timers stand still; the others' cooldowns run.
  EXPECT_EQ(s.village.monsters[0].wish_cooldown, 0.0f);
  EXPECT_EQ(s.village.monsters[1].wish_cooldown, 0.0f);
  // Monster 4 was ready too, but monster 3's wish had just refilled wish_timer. Its cooldown still
  // ran, which takes it from 0 below zero.
  EXPECT_EQ(s.village.monsters[4].wish_cooldown, -step);

  // Eight monsters allow two wishes, but the village-wide timer waits first.
  s.wish_timer = 0.0f;
  // The first call gives the second wish and refills the timer, so the second call adds none.
  wish_phase(s, step);
  wish_phase(s, step);
  int wishes = 0;
  for (const Durivov& m : s.village.monsters) wishes += m.wish != WishKind::None ? 1 : 0;
  EXPECT_EQ(wishes, 2);
  // Now the timer is open and the limit refuses: wish_limit(8) is 2 and two wishes are already
  // out.
  s.wish_timer = 0.0f;
  wish_phase(s, step);
  wishes = 0;
  for (const Durivov& m : s.village.monsters) wishes += m.wish != WishKind::None ? 1 : 0;
  EXPECT_EQ(wishes, 2);
}

TEST(Wishes, TheChoicesFollowWhatTheMonsterLacks) {
  // With a suiting home and a best friend only Snack, Pat and Splash remain.
  for (std::uint64_t seed = 1; seed < 30; ++seed) {
    // A fresh village per seed keeps the wish and the refilled timer of one round out of the next.
    GameState s = village();
    s.live_rng = pcg32_new(seed);
    Durivov& d = add_monster(s, 0.0f, 0.0f);
    d.wish_cooldown = 0.0f;
    d.home = add_building(s, suiting_home(s.village.monsters[0]), 400.0f, 0.0f).id;
    // There is no monster 9. An entry under id 1 is enough to take Friend out of the choices.
    s.best_friend_of[1] = 9;
    s.wish_timer = 0.0f;
    // The copy is drawn from instead of live_rng, so the phase still sees the same first number.
    Pcg32 r = s.live_rng;
    const float u = next_unit(r);
    wish_phase(s, step);
    // The draw times three, rounded down, is the value of the chosen wish: 0.5 gives 1 and 0.9
    // gives 2.
    EXPECT_EQ(static_cast<int>(s.village.monsters[0].wish), static_cast<int>(u * 3.0f));
  }
  GameState s = village();
  add_monster(s, 0.0f, 0.0f).wish_cooldown = 0.0f;
  s.wish_timer = 0.0f;
  // This monster has neither home nor best friend, so Home and Friend join the choices. A draw
  // above 0.9 falls on the last one, which is Friend.
  s.live_rng = testing::rng_whose_draws([](float u) { return u > 0.9f; });
  wish_phase(s, step);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::Friend);
}

TEST(Wishes, ASleepingMonsterKeepsItsWishAndAnAwakeOneLetsItLapse) {
  GameState s = village();
  Durivov& sleeper = add_monster(s, 0.0f, 0.0f);
  sleeper.wish = WishKind::Pat;
  // Less than one step of about 0.0167, so a single step that counts would use the wish up.
  sleeper.wish_age = 0.01f;
  sleeper.activity = Sleeping{};
  Durivov& awake = add_monster(s, 0.0f, 0.0f);
  awake.wish = WishKind::Pat;
  awake.wish_age = 0.01f;
  wish_phase(s, step);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::Pat);
  EXPECT_EQ(s.village.monsters[0].wish_age, 0.01f);
  EXPECT_EQ(s.village.monsters[1].wish, WishKind::None);
  // A lapsed wish sets a fixed wait of 200, shorter than the 240 to 480 drawn after a granted one.
  EXPECT_EQ(s.village.monsters[1].wish_cooldown, 200.0f);
}

TEST(Wishes, AHomeThatSuitsGrantsTheHomeWish) {
  GameState s = village();
  Durivov& d = named(s, "Bo", 0.0f, 0.0f);
  d.wish = WishKind::Home;
  d.wish_age = 100.0f;
  d.mood = 0.5f;
  const BuildingKind good = suiting_home(d);
  // A Farm is a building but no suiting home, so having some home does not grant the wish. The
  // wish just ages by one step.
  const std::uint32_t wrong = add_building(s, BuildingKind::Farm, 300.0f, 0.0f).id;
  s.village.monsters[0].home = wrong;
  wish_phase(s, step);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::Home);
  EXPECT_FLOAT_EQ(s.village.monsters[0].wish_age, 100.0f - step);

  s.village.monsters[0].home = add_building(s, good, 500.0f, 0.0f).id;
  const double essence_before = s.village.stock[essence];
  wish_phase(s, step);
  const Durivov& m = s.village.monsters[0];
  EXPECT_EQ(m.wish, WishKind::None);
  EXPECT_EQ(m.wish_age, 0.0f);
  // The wait after a grant is drawn from this range, so the test can check only its bounds.
  EXPECT_GE(m.wish_cooldown, 240.0f);
  EXPECT_LT(m.wish_cooldown, 480.0f);
  // A grant adds 0.3 to the mood: 0.5 becomes 0.8.
  EXPECT_FLOAT_EQ(m.mood, 0.8f);
  EXPECT_EQ(s.village.stock[essence], essence_before + 1.0);
  EXPECT_EQ(last_toast(s), "Bo's wish came true! +1 essence");
  ASSERT_EQ(s.emotes.size(), 3u);
  EXPECT_EQ(s.emotes[0].x, m.x - 16.0f);
  EXPECT_EQ(s.emotes[2].age, -0.30f);
  EXPECT_EQ(s.sound_cues.back().kind, 7);
}

TEST(Wishes, AFriendWishIsGrantedOnceABestFriendExists) {
  GameState s = village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  d.wish = WishKind::Friend;
  d.wish_age = 100.0f;
  wish_phase(s, step);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::Friend);
  // Monster 2 does not exist here; the wish is granted on the entry in best_friend_of alone.
  s.best_friend_of[1] = 2;
  wish_phase(s, step);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::None);
}

TEST(Wishes, SplashGrantsComeFromTheStepsQueue) {
  GameState s = village();
  add_monster(s, 0.0f, 0.0f).wish = WishKind::Splash;
  StepMaps maps;
  maps.queues.splash_wishes = {1, 7};  // 7 is gone: its grant only draws
  // Two draws are expected, one for each queued id, because grant_wish draws before it finds out
  // whether the monster can be granted anything.
  Pcg32 r = s.live_rng;
  next_u32(r);
  next_u32(r);
  splash_wish_phase(s, maps);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::None);
  EXPECT_TRUE(same_stream(s.live_rng, r));
}

// The draw does not depend on the outcome, so a refused grant moves the stream as far as a
// successful one and later random events stay in step. Nothing else may change: no emotes and no
// essence.
TEST(GrantWish, AlwaysDrawsFirst) {
  GameState s = village();
  add_monster(s, 0.0f, 0.0f);  // no wish
  const Pcg32 before = s.live_rng;
  Pcg32 r = before;
  next_u32(r);
  grant_wish(s, 1);
  EXPECT_TRUE(same_stream(s.live_rng, r));
  EXPECT_TRUE(s.emotes.empty());
  EXPECT_EQ(s.village.stock[essence], 0.0);
}

// Two monsters at the same suiting home, standing 100 apart.
GameState pair_at_home() {
  // Ids are 1 for Ada and 2 for Bix. At 100 apart they are near enough to grow closer, and the
  // shared home gives the faster rate.
  GameState s = village();
  named(s, "Ada", 0.0f, 0.0f);
  named(s, "Bix", 100.0f, 0.0f);
  const std::uint32_t den = add_building(s, BuildingKind::Den, 500.0f, 500.0f).id;
  for (Durivov& d : s.village.monsters) d.home = den;
  return s;
}

TEST(Friendships, GrowNearbyAndMakeBestFriendsOnTheCrossingPass) {
  GameState s = pair_at_home();
  friendship_pass(s, 1.0f);
  EXPECT_FLOAT_EQ(friendship(s, 1, 2), 0.006f);
  EXPECT_FLOAT_EQ(friendship(s, 2, 1), 0.006f);
  // Friendships are stored once per pair with the lower id first, while friendship() answers for
  // both orders. One more second at 0.006 lifts 0.497 to 0.503, across the 0.5 that makes best
  // friends.
  s.friendships[{1, 2}] = 0.497f;
  friendship_pass(s, 1.0f);
  EXPECT_EQ(last_toast(s), "Ada and Bix are best friends now!");
  ASSERT_EQ(s.emotes.size(), 1u);
  // The heart appears midway between the two, (0 + 100) / 2 = 50.
  EXPECT_EQ(s.emotes[0].x, 50.0f);
  EXPECT_EQ(s.emotes[0].y, -60.0f);
  EXPECT_EQ(s.best_friend_of.at(1), 2u);
  EXPECT_EQ(s.best_friend_of.at(2), 1u);
  // The next pass starts above 0.5, so there is no crossing and the announcement must not come
  // twice.
  const std::size_t toasts = s.ui.toasts.size();
  friendship_pass(s, 1.0f);
  EXPECT_EQ(s.ui.toasts.size(), toasts);
}

TEST(Friendships, DifferentHomesGrowSlowerAndTheRateIsPerSecond) {
  // Growth is 0.004 times the elapsed time, so dividing by t gives the same rate for both lengths.
  // A fixed amount per pass would fail at 1.0167.
  for (const float t : {1.0f, 1.0167f}) {
    GameState s = pair_at_home();
    s.village.monsters[1].home.reset();
    friendship_pass(s, t);
    EXPECT_FLOAT_EQ(friendship(s, 1, 2) / t, 0.004f);
  }
}

TEST(Friendships, ThePlainDistanceCounts) {
  // 140 across the slant would be 233 by the placement rule; friends go by the plain distance.
  GameState s = pair_at_home();
  s.village.monsters[1].x = 0.0f;
  s.village.monsters[1].y = 140.0f;
  friendship_pass(s, 1.0f);
  EXPECT_GT(friendship(s, 1, 2), 0.0f);
  GameState apart = pair_at_home();
  // At 150 the pair is too far apart, while 140 above still counted. No entry is made for a pair
  // that has never been close.
  apart.village.monsters[1].x = 150.0f;
  friendship_pass(apart, 1.0f);
  EXPECT_TRUE(apart.friendships.empty());
}

TEST(Friendships, FadeApartAndAreForgottenWhenWeak) {
  GameState s = pair_at_home();
  // Far out of reach, so the friendship fades by 0.0003 a second: two seconds take 0.0006 from
  // 0.3.
  s.village.monsters[1].x = 1000.0f;
  s.friendships[{1, 2}] = 0.3f;
  s.friendships[{1, 3}] = 0.3f;  // 3 is gone
  friendship_pass(s, 2.0f);
  EXPECT_FLOAT_EQ(friendship(s, 1, 2), 0.3f - 0.0006f);
  EXPECT_EQ(s.friendships.count({1, 3}), 0u);
  // One second of fading leaves 0.0049, which is weak enough to be erased. A growing pair is not
  // dropped that way: the 0.004 after a first second with different homes stays.
  s.friendships[{1, 2}] = 0.0052f;
  friendship_pass(s, 1.0f);
  EXPECT_TRUE(s.friendships.empty());
}

TEST(Friendships, AFarMeadowFriendshipIsFrozenUntilOneSideIsGone) {
  GameState s = pair_at_home();
  // The resident is copied before pop_back removes the original. Bix now exists only in the meadow
  // list, which still counts as existing, so the pair neither grows, fades nor is erased.
  FarMeadowResident r{s.village.monsters[1], 0.0};
  s.village.monsters.pop_back();
  s.meadow_residents.push_back(r);
  s.friendships[{1, 2}] = 0.7f;
  friendship_pass(s, 1.0f);
  EXPECT_EQ(friendship(s, 1, 2), 0.7f);
  EXPECT_TRUE(s.best_friend_of.empty());  // a resident is nobody's best friend
  // With Ada gone id 1 is in neither list, and the entry goes although it was strong.
  s.village.monsters.clear();
  friendship_pass(s, 1.0f);
  EXPECT_TRUE(s.friendships.empty());
}

TEST(Friendships, HeartsOfOldFriendsDrawInMonsterOrder) {
  // Three old friends side by side; only the first pair's draw makes a heart. Which pair comes first
  // follows the monster list, whatever order the friendship map keeps.
  const auto first_heart_x = [](bool reversed) {
    GameState s = village();
    for (int i = 0; i < 3; ++i) add_monster(s, 10.0f * static_cast<float>(i), 0.0f);
    if (reversed) std::reverse(s.village.monsters.begin(), s.village.monsters.end());
    // The pairs start at 0.8, already past 0.5, so no crossing heart gets mixed up with the drawn
    // ones.
    s.friendships = {{{1, 2}, 0.8f}, {{1, 3}, 0.8f}, {{2, 3}, 0.8f}};
    // In a pass of one second a draw under 0.02 makes a heart, so this stream lets the first pair
    // have one and denies the other two.
    s.live_rng = testing::rng_whose_draws([](float u) { return u < 0.02f; }, [](float u) { return u >= 0.02f; },
                                          [](float u) { return u >= 0.02f; });
    friendship_pass(s, 1.0f);
    EXPECT_EQ(s.emotes.size(), 1u);
    // The lambda returns a value, so it cannot use ASSERT; the guard avoids reading an empty list,
    // and -1 matches neither expected midpoint.
    return s.emotes.empty() ? -1.0f : s.emotes[0].x;
  };
  EXPECT_EQ(first_heart_x(false), 5.0f);  // monsters 1 and 2
  EXPECT_EQ(first_heart_x(true), 15.0f);  // monsters 3 and 2
}

TEST(BestFriends, TheStrongestWinsAndTiesGoToTheLowerId) {
  GameState s = village();
  for (int i = 0; i < 5; ++i) add_monster(s, 0.0f, 0.0f);
  // Being best friends need not be mutual: 5 prefers 2 at 0.9, while 3 still has 5 as its
  // strongest at 0.6.
  s.friendships = {{{1, 5}, 0.6f}, {{3, 5}, 0.6f}, {{2, 5}, 0.9f}, {{1, 4}, 0.6f}, {{3, 4}, 0.4f}};
  best_friends(s);
  EXPECT_EQ(s.best_friend_of.at(5), 2u);
  EXPECT_EQ(s.best_friend_of.at(1), 4u);  // 4 and 5 tie for 1: the lower id
  EXPECT_EQ(s.best_friend_of.at(4), 1u);
  EXPECT_EQ(s.best_friend_of.at(3), 5u);
  EXPECT_EQ(s.best_friend_of.at(2), 5u);
  // best_friends rebuilds the whole map, so monster 1, left without a friendship, must lose its
  // old entry.
  s.friendships = {{{3, 5}, 0.6f}, {{3, 4}, 0.6f}};
  best_friends(s);
  EXPECT_EQ(s.best_friend_of.at(3), 4u);
  EXPECT_EQ(s.best_friend_of.count(1), 0u);
}

struct BreedVillage {
  GameState s;
  std::uint32_t hatchery = 0;
};

// The breeding cases rely on this order: Ada is id 1 and Bix id 2, the Hatchery is at building
// index 1 and the Den is last.
BreedVillage breed_village() {
  BreedVillage v{village()};
  named(v.s, "Ada", 0.0f, 0.0f);
  named(v.s, "Bix", 50.0f, 0.0f);
  v.hatchery = add_building(v.s, BuildingKind::Hatchery, 300.0f, 0.0f).id;
  add_building(v.s, BuildingKind::Den, -300.0f, 0.0f);
  v.s.village.stock[food] = 100.0;
  return v;
}

TEST(BreedPair, RefusalsInOrderChargeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*setup)(GameState&);
    std::uint32_t a, b;
    const char* refusal;
  };
  const Case cases[] = {
      {"same", [](GameState&) {}, 1, 1, "Pick two different monsters."},
      {"no hatchery", [](GameState& s) { s.village.buildings[1].progress = 0.5f; }, 1, 2, "Build a Hatchery first."},
      {"first gone", [](GameState&) {}, 9, 2, "That monster is gone."},
      {"young", [](GameState& s) { s.village.monsters[1].age = 149.0f; }, 1, 2, "Bix is too young."},
      {"pairing", [](GameState& s) { s.village.monsters[0].activity = GoingToHatchery{5, 3}; }, 1, 2,
       "Ada is already pairing up."},
      {"meadow bound", [](GameState& s) { s.village.monsters[1].activity = GoingToMeadow{}; }, 1, 2,
       "Bix is off exploring."},
      {"a before b", [](GameState& s) {
         // Both monsters are unfit here. The first one named is checked completely before the
         // second, so Ada's age is reported and Bix's trip is not.
         s.village.monsters[0].age = 1.0f;
         s.village.monsters[1].activity = Exploring{};
       }, 1, 2, "Ada is too young."},
      {"housing", [](GameState& s) {
         // Removes the Den, the last building added, and with it the spare room.
         s.village.buildings.pop_back();
         add_monster(s, 0.0f, 0.0f);  // three at home fill the Hearth
       }, 1, 2,
       "Not enough housing. Build a Den or Nest."},
      {"food", [](GameState& s) { s.village.stock[0] = 39.0; }, 1, 2, "Breeding needs 40 food."},
      {"food, friends", [](GameState& s) {
         // A friendship of 0.5 halves the price from 40 to 20, so 19 is just short.
         s.village.stock[0] = 19.0;
         s.friendships[{1, 2}] = 0.5f;
       }, 1, 2, "Breeding needs 20 food."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BreedVillage v = breed_village();
    c.setup(v.s);
    // Read after the setup, because the food cases change the stock themselves.
    const double stock = v.s.village.stock[food];
    EXPECT_EQ(test::refusal_text(breed_pair(v.s, c.a, c.b)), std::optional<std::string>(c.refusal));
    EXPECT_EQ(v.s.village.stock[food], stock);
  }
}

TEST(BreedPair, SendsThePairToTheHatchery) {
  for (const float bond : {0.0f, 0.5f}) {
    BreedVillage v = breed_village();
    if (bond > 0.0f) v.s.friendships[{1, 2}] = bond;
    // A flag left over from an earlier visit, which breed_pair has to clear when it sends the pair
    // off.
    v.s.village.monsters[0].at_hatchery = true;
    // The ids are given in reverse, yet each monster must end up with the other's id as its
    // partner.
    EXPECT_FALSE(breed_pair(v.s, 2, 1).has_value());
    EXPECT_EQ(v.s.village.stock[food], bond > 0.0f ? 80.0 : 60.0);
    const auto& m = v.s.village.monsters;
    EXPECT_TRUE(activity_eq(m[0].activity, GoingToHatchery{2, v.hatchery}));
    EXPECT_TRUE(activity_eq(m[1].activity, GoingToHatchery{1, v.hatchery}));
    EXPECT_FALSE(m[0].at_hatchery);
  }
}

TEST(FarMeadow, SendingAwayKeepsOneAtHome) {
  GameState s = village();
  named(s, "Ada", 0.0f, 0.0f);
  named(s, "Bix", 0.0f, 0.0f);
  EXPECT_FALSE(can_send_away(s.village.monsters, 1).has_value());
  // Ada no longer counts as at home, which leaves Bix as the last one. Asked about Ada herself,
  // the answer names her own activity instead.
  s.village.monsters[0].activity = GoingToMeadow{};
  EXPECT_EQ(test::refusal_text(can_send_away(s.village.monsters, 2)), "Keep at least one monster at home.");
  EXPECT_EQ(test::refusal_text(can_send_away(s.village.monsters, 1)), "Ada is already on the way.");
  s.village.monsters[0].activity = SettingOff{};
  EXPECT_EQ(test::refusal_text(can_send_away(s.village.monsters, 1)), "Ada is off exploring.");
  s.village.monsters[0].activity = GoingToHatchery{2, 3};
  EXPECT_EQ(test::refusal_text(can_send_away(s.village.monsters, 1)), "Ada is pairing up at the hatchery.");
  EXPECT_EQ(test::refusal_text(can_send_away(s.village.monsters, 8)), "That monster is gone.");
}

TEST(FarMeadow, RoundTrip) {
  GameState s = village();
  named(s, "Ada", 300.0f, 400.0f);
  named(s, "Bix", 0.0f, 0.0f);
  add_building(s, BuildingKind::Den, -300.0f, 0.0f);
  // Ada gets a wish, a home, a load and places in the interface lists, so that the checks below
  // can show each being cleared on the way out.
  Durivov& ada = s.village.monsters[0];
  ada.wish = WishKind::Pat;
  ada.home = 2;
  ada.carry = Resource::Wood;
  ada.carry_amount = 3.0f;
  ada.hunger = 0.8f;
  ada.mood = 0.5f;
  s.ui.selected_durivov = 1u;
  s.ui.breeding_pair = {1, 2};
  s.ui.chosen_explorers = {2, 1};
  s.friendships[{1, 2}] = 0.7f;
  best_friends(s);

  ASSERT_FALSE(send_to_far_meadow(s, 1).has_value());
  EXPECT_EQ(last_toast(s), "Ada set off for the Far Meadow.");
  const auto* walk = std::get_if<GoingToMeadow>(&s.village.monsters[0].activity);
  ASSERT_NE(walk, nullptr);
  // Straight out through (300, 400) to just past the map's bottom edge.
  EXPECT_FLOAT_EQ(walk->y, 1600.0f * 1.05f);
  EXPECT_FLOAT_EQ(walk->x, 1200.0f * 1.05f);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::None);
  EXPECT_FALSE(s.ui.selected_durivov.has_value());
  EXPECT_EQ(s.ui.breeding_pair, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(s.ui.chosen_explorers, (std::vector<std::uint32_t>{2}));

  // At the edge the behaviour sets LeavingForMeadow; the next social phases move it over.
  s.village.monsters[0].activity = LeavingForMeadow{};
  // The move copies the clock into settled_at, so a value other than zero shows that it was really
  // read.
  s.clock = 500.0;
  StepMaps maps;
  social_phases(s, maps, step);
  ASSERT_EQ(s.village.monsters.size(), 1u);
  ASSERT_EQ(s.meadow_residents.size(), 1u);
  const FarMeadowResident& r = s.meadow_residents[0];
  EXPECT_EQ(r.settled_at, 500.0);
  EXPECT_FALSE(r.durivov.home.has_value());
  EXPECT_EQ(r.durivov.carry_amount, 0.0f);
  EXPECT_TRUE(activity_eq(r.durivov.activity, Loafing{0.5f}));
  EXPECT_EQ(last_toast(s), "Ada settled in happily at the Far Meadow.");
  EXPECT_TRUE(s.best_friend_of.empty());
  EXPECT_EQ(friendship(s, 1, 2), 0.7f);

  // Bix lives in the village and is no resident, so the call is refused before anything moves.
  EXPECT_EQ(call_home(s, 2), std::optional<std::string>("That monster isn't in the Far Meadow."));
  ASSERT_FALSE(call_home(s, 1).has_value());
  EXPECT_TRUE(s.meadow_residents.empty());
  ASSERT_EQ(s.village.monsters.size(), 2u);
  // The returning monster is appended, so Ada now has index 1 although her id is still 1.
  const Durivov& back = s.village.monsters[1];
  EXPECT_EQ(back.id, 1u);
  EXPECT_EQ(back.x, 300.0f);
  EXPECT_FLOAT_EQ(back.hunger, 0.3f);
  EXPECT_FLOAT_EQ(back.mood, 0.7f);
  EXPECT_TRUE(activity_eq(back.activity, Loafing{0.5f}));
  EXPECT_EQ(last_toast(s), "Ada came home from the Far Meadow!");
  EXPECT_EQ(s.sound_cues.back().kind, 8);
  // call_home rebuilds the best friends itself from the kept 0.7; no friendship pass runs in
  // between.
  EXPECT_EQ(s.best_friend_of.at(1), 2u);
}

TEST(FarMeadow, CallingHomeTheVisitorKeepsItsPlaceAndRig) {
  GameState s = village();
  named(s, "Bix", 0.0f, 0.0f);
  add_building(s, BuildingKind::Den, -300.0f, 0.0f);
  // A separate stream for the genome leaves live_rng untouched.
  Pcg32 genes = pcg32_new(3);
  Durivov ada = new_durivov(7, "Ada", random_genome(genes), 900.0f, 900.0f, 500.0f);
  s.meadow_residents.push_back({ada, 10.0});
  // The visitor is a second copy of the resident. Its place and rig are changed below so that the
  // test can tell which copy came home.
  Visitor v{ada, 0.0f, 0.0f, 1000.0, true};
  v.durivov.x = 120.0f;
  v.durivov.y = -40.0f;
  v.durivov.rig.clock = 33.0f;
  s.visitor = v;
  s.ui.visitor_card = 1;
  ASSERT_FALSE(call_home(s, 7).has_value());
  EXPECT_FALSE(s.visitor.has_value());
  EXPECT_EQ(s.ui.visitor_card, 0);
  const Durivov& back = s.village.monsters.back();
  EXPECT_EQ(back.x, 120.0f);
  EXPECT_EQ(back.y, -40.0f);
  EXPECT_EQ(back.rig.clock, 33.0f);
}

TEST(FarMeadow, CallingHomeNeedsHousing) {
  GameState s = village();
  named(s, "Bix", 0.0f, 0.0f);
  Pcg32 genes = pcg32_new(3);
  s.meadow_residents.push_back({new_durivov(7, "Ada", random_genome(genes), 0.0f, 0.0f, 500.0f), 10.0});
  // Without buildings there is no room. The refusal has to come before the resident is taken off
  // the meadow list, or Ada would be lost.
  s.village.buildings.clear();
  EXPECT_EQ(call_home(s, 7), std::optional<std::string>("Not enough housing. Build a Den or Nest."));
  EXPECT_EQ(s.meadow_residents.size(), 1u);
}

}  // namespace
}  // namespace wendle
