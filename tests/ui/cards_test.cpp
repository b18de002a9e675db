// The monster and visitor cards, the placing bars, the report, the Fish Book, the expedition HUD and
// the lines of the Build and Essence tabs' cards: their texts, colours, styles and the actions their
// controls emit.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village_fixture.h"
#include "ui/build_ui.h"
#include "ui/cards.h"
#include "ui/shop_cards.h"
#include "ui/theme.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"

namespace wendle {
namespace {

using test::find_button;
using test::find_text;
using test::has_text;
using test::without_scroll_max;

// Tall enough that the whole monster card fits its view.
constexpr UiRect tall{0, 0, 2000, 1400};

// Shared start for the monster card tests: a new world with its first monster selected. Tests
// change the state through m() and then draw or tap, and each call works on the state as it is at
// that moment. m() refers into the monsters vector, so a reference kept from it would not survive
// adding monsters.
struct CardFixture {
  GameState game = new_world(21);
  Durivov& m() { return game.village.monsters.at(0); }
  CardFixture() {
    game.ui.toasts.clear();
    // Everyone starts grown, because a hatchling's card disables the jobs it does not already
    // hold. Tests about hatchlings lower the age themselves.
    for (Durivov& d : game.village.monsters) d.age = game.tuning.grown_age;
    game.ui.selected_durivov = m().id;
  }
  test::UiRun drawn() { return test::draw_pass(game, tall); }
  // Drops the scroll limit the card reports, so that tests compare only what the tapped control
  // emits.
  std::vector<Action> tap(std::string_view label) { return without_scroll_max(test::tap(game, label, tall)); }
  // Returns a value, so it cannot use ASSERT, which needs a void function. A missing button is
  // recorded as a failure and 255 is returned, which lets the caller's comparison go on without
  // reading an empty result.
  std::uint8_t style_of(std::string_view label) {
    const auto run = drawn();
    const auto b = find_button(run.log, label);
    EXPECT_TRUE(b) << label;
    return b ? b->style : 255;
  }
};

// The cases sit on and just past the limits. Hunger 0.65 is still "Fed" and 0.651 is "Hungry!";
// energy 0.3 is still "Energy" and 0.29 is "Sleepy"; mood 0.75 is "Content", 0.76 "Joyful" and
// 0.45 already "Grumpy".
TEST(UiDurivovCard, BarLabelsAtTheirThresholds) {
  struct Case {
    float hunger, energy, mood;
    const char *fed, *energy_label, *mood_label;
  };
  const Case cases[] = {{0.65f, 0.3f, 0.75f, "Fed", "Energy", "Content"},
                        {0.651f, 0.29f, 0.45f, "Hungry!", "Sleepy", "Grumpy"},
                        {0.0f, 1.0f, 0.76f, "Fed", "Energy", "Joyful"}};
  for (const Case& c : cases) {
    CardFixture f;
    f.m().hunger = c.hunger;
    f.m().energy = c.energy;
    f.m().mood = c.mood;
    const auto run = f.drawn();
    EXPECT_TRUE(has_text(run.log, c.fed)) << c.hunger;
    EXPECT_TRUE(has_text(run.log, c.energy_label)) << c.energy;
    EXPECT_TRUE(has_text(run.log, c.mood_label)) << c.mood;
  }
}

// Walks the home line through its three states and checks the body, activity and age lines along
// the way.
TEST(UiDurivovCard, AboutLines) {
  CardFixture f;
  f.m().generation = 3;
  // The gait gives the noun and the walk style the adjective, so Goo with style 3 reads "Oozer ·
  // prancy".
  f.m().plan.gait = Gait::Goo;
  f.m().plan.walk_style = 3;
  f.m().activity = Fishing{};
  auto run = f.drawn();
  EXPECT_EQ(find_text(run.log, "Generation 3")->colour, theme::gold);
  EXPECT_TRUE(has_text(run.log, "Oozer · prancy"));
  EXPECT_TRUE(has_text(run.log, limb_summary(f.m().plan)));
  EXPECT_EQ(find_text(run.log, "Fishing")->size, 21.0f);
  EXPECT_EQ(find_text(run.log, "Home: No home!")->colour, theme::warning);
  f.m().home = 777;  // sold
  // The wording is the same as for a monster without a home, but the colour is not: it depends on
  // whether a home id is set, and the name on whether a building with that id exists. Adding Den
  // 777 below therefore changes the text to "Home: Den".
  EXPECT_EQ(find_text(f.drawn().log, "Home: No home!")->colour, theme::sage);
  f.game.village.buildings.push_back(test::building(BuildingKind::Den, 777));
  EXPECT_TRUE(has_text(f.drawn().log, "Home: Den"));
  // A quarter of the grown age must show as 25%, whatever the tuning sets as the grown age.
  f.m().age = 0.25f * f.game.tuning.grown_age;
  EXPECT_TRUE(has_text(f.drawn().log, "Hatchling (25% grown)"));
}

TEST(UiDurivovCard, ParentsFromTheFarMeadowAndBestFriend) {
  CardFixture f;
  // The parent is a copy with its own id and name, found only among the meadow residents, so the
  // name can show only if the card looks there too.
  FarMeadowResident r;
  r.durivov = f.game.village.monsters.at(1);
  r.durivov.id = 4242;
  r.durivov.name = "Meadowy";
  f.game.meadow_residents.push_back(r);
  // 4242 is the resident above and 9999 is nobody, which the card shows as "?".
  f.m().parents = std::pair{4242u, 9999u};
  const Durivov& pal = f.game.village.monsters.at(2);
  f.game.best_friend_of[f.m().id] = pal.id;
  const auto run = f.drawn();
  const auto parents = find_text(run.log, "Parents: Meadowy & ?");
  ASSERT_TRUE(parents);
  const auto best = find_text(run.log, "Best friend: " + pal.name);
  ASSERT_TRUE(best);
  // The best friend stands on the very next line, 26 below the parents.
  EXPECT_FLOAT_EQ(best->y - parents->y, 26.0f);
  EXPECT_EQ(best->colour, theme::cream);
}

// A hatchling keeps the job it has, still selected and tappable, while the other jobs are
// disabled. Growing up enables them.
TEST(UiDurivovCard, JobButtonsOfAHatchlingAndOfAGrownMonster) {
  CardFixture f;
  f.m().job = Job::Mine;
  f.m().age = 1.0f;
  const auto hatchling = f.drawn();
  // The tab bar has its own "Build"; the job buttons are the ones 68 high.
  for (const UiButtonRecord& b : hatchling.log.buttons) {
    if (b.rect.h == 68.0f && b.label != "Mine") {
      EXPECT_EQ(b.style, static_cast<std::uint8_t>(ButtonStyle::Disabled)) << b.label;
    }
  }
  // Checked by name as well, since the loop above would check nothing if the buttons' height
  // changed. "Build" is left out because the tab bar has a button with the same label.
  for (const char* job : {"Forage", "Lumber", "Hunt", "Farm", "Loaf"}) {
    EXPECT_EQ(find_button(hatchling.log, job)->style, static_cast<std::uint8_t>(ButtonStyle::Disabled)) << job;
  }
  EXPECT_EQ(f.style_of("Mine"), static_cast<std::uint8_t>(ButtonStyle::Selected));
  // The byte is the job's number: 3 for Mine here, then 5 for Farm and 0 for Loaf below.
  EXPECT_EQ(f.tap("Mine"), (std::vector<Action>{byte_id_action(ActionTag::SetJob, 3, f.m().id)}));
  EXPECT_TRUE(f.tap("Farm").empty());
  // The same monster, now grown: Farm changes from disabled to normal and its tap emits an action.
  f.m().age = f.game.tuning.grown_age;
  EXPECT_EQ(f.style_of("Farm"), static_cast<std::uint8_t>(ButtonStyle::Normal));
  EXPECT_EQ(f.tap("Farm"), (std::vector<Action>{byte_id_action(ActionTag::SetJob, 5, f.m().id)}));
  EXPECT_EQ(f.tap("Loaf"), (std::vector<Action>{byte_id_action(ActionTag::SetJob, 0, f.m().id)}));
}

// The reason in brackets belongs to the monster's own job, not to the one it helps with. It names
// the job's good when the store of it counts as full, and otherwise says "nothing to do".
TEST(UiDurivovCard, HelpingWithAnotherJobSaysWhy) {
  CardFixture f;
  f.m().job = Job::Forage;
  f.m().help_job = Job::Lumber;
  // The limit is computed from the buildings and tuning, so the test holds when either changes.
  // Full begins at nine tenths: with a limit of 100, a stock of 90 is full and 89 is not.
  const double limit = storage_capacity(f.game.village.buildings, f.game.tuning.base_storage);
  f.game.village.stock[0] = 0.9 * limit;
  EXPECT_EQ(find_text(f.drawn().log, "Helping with Lumber (Forage Food is full)")->colour, theme::gold);
  f.game.village.stock[0] = 0.89 * limit;
  EXPECT_TRUE(has_text(f.drawn().log, "Helping with Lumber (Forage nothing to do)"));
  f.m().job = Job::Mine;
  // Forage looks at stock 0, Mine at stock 2. Each job is judged by its own good, so the Food
  // level left from above does not matter here.
  f.game.village.stock[2] = limit;
  EXPECT_TRUE(has_text(f.drawn().log, "Helping with Lumber (Mine Stone is full)"));
  // Build and Loaf gather no good, so they never report a full store, even with Stone at its
  // limit.
  EXPECT_EQ(helping_reason(f.game, Job::Build), "nothing to do");
  EXPECT_EQ(helping_reason(f.game, Job::Loaf), "nothing to do");
}

// Goes through the wishes on one monster. Those the player can grant have a button that emits
// GrantWish with the monster's id; the others only say what is needed.
TEST(UiDurivovCard, WishesAndTheirButtons) {
  CardFixture f;
  f.m().wish = WishKind::Snack;
  f.game.village.stock[0] = 8.0;
  EXPECT_TRUE(has_text(f.drawn().log, "a tasty snack"));
  EXPECT_EQ(f.style_of("Give 8"), static_cast<std::uint8_t>(ButtonStyle::Accent));
  EXPECT_EQ(f.tap("Give 8"), (std::vector<Action>{id_action(ActionTag::GrantWish, f.m().id)}));
  // 7.9 would round to 8 but does not pay for the snack: the real amount is compared with the
  // price, not a rounded one.
  f.game.village.stock[0] = 7.9;
  EXPECT_EQ(f.style_of("Give 8"), static_cast<std::uint8_t>(ButtonStyle::Disabled));
  EXPECT_TRUE(f.tap("Give 8").empty());
  f.m().wish = WishKind::Pat;
  // A pat costs nothing, so it works although Food is still at 7.9.
  EXPECT_EQ(f.tap("Pat"), (std::vector<Action>{id_action(ActionTag::GrantWish, f.m().id)}));
  f.m().wish = WishKind::Splash;
  EXPECT_TRUE(has_text(f.drawn().log, "Build a Pond"));
  // Once a Pond stands, the advice to build one gives way to a note that the monster will go there
  // by itself.
  f.game.village.buildings.push_back(test::building(BuildingKind::Pond, 70));
  const auto splash = f.drawn();
  EXPECT_EQ(find_text(splash.log, "Off to the Pond soon")->colour, theme::gold);
  EXPECT_EQ(find_text(splash.log, "Off to the Pond soon")->alignment, 2);
  f.m().wish = WishKind::Friend;
  EXPECT_TRUE(has_text(f.drawn().log, "Comes with time together"));
  f.m().wish = WishKind::Home;
  // The suggested home depends on the body: a Nest if it accepts one, else a Pond, else a Den. The
  // test asks home_accepts in that order, so it holds for whichever monster the new world puts
  // first.
  const bool nest = home_accepts(f.m().plan, BuildingKind::Nest);
  const bool pond = home_accepts(f.m().plan, BuildingKind::Pond);
  EXPECT_TRUE(has_text(f.drawn().log, nest ? "Build a Nest" : pond ? "Build a Pond" : "Build a Den"));
}

// The card only asks: ConfirmSend with an id opens the question, and SendToMeadow comes from the
// dialog's own button.
TEST(UiDurivovCard, SendToTheFarMeadow) {
  CardFixture f;
  EXPECT_EQ(f.tap("Send to the Far Meadow..."), (std::vector<Action>{optional_id_action(ActionTag::ConfirmSend, f.m().id)}));
  // Starts at 1 so that the selected monster is the only one left at home. Those out exploring do
  // not count, and the last one may not be sent away.
  for (std::size_t i = 1; i < f.game.village.monsters.size(); ++i) f.game.village.monsters[i].activity = Exploring{};
  EXPECT_EQ(f.style_of("Send to the Far Meadow..."), static_cast<std::uint8_t>(ButtonStyle::Disabled));
  EXPECT_EQ(find_text(f.drawn().log, "Keep at least one monster at home.")->colour, theme::sage);
  EXPECT_TRUE(f.tap("Send to the Far Meadow...").empty());
}

TEST(UiDurivovCard, ScrollsInTheSidePanelAndReportsItsEnd) {
  CardFixture f;
  // Uses the harness's default canvas instead of the tall one, so the card overflows. The pointer
  // is over the side panel, and a wheel step of -1 becomes a scroll of +70.
  const auto run = test::input_pass(f.game, {UiPoint{1500, 500}, false, false, {}, -1.0f});
  ASSERT_EQ(run.actions.size(), 2u);
  EXPECT_EQ(run.actions[0], byte_number_action(ActionTag::ScrollBy, 0, 70.0f));
  // The scroll limit is compared here rather than filtered out as in the other tests, because
  // reporting it is what this test is about.
  EXPECT_EQ(run.actions[1].tag, ActionTag::SetScrollMax);
  EXPECT_GT(action_number(run.actions[1]), 0.0f);  // the design canvas is too short for the whole card
}

// Every kind of limb at once, on the gait with the longest name: the widest body a card describes.
void give_every_limb(BodyPlan& plan) {
  // Clears the body's own limbs first, so the summary lists exactly the four kinds added below,
  // each with its default count.
  plan.limbs = {};
  for (LimbKind kind : {LimbKind::Legs, LimbKind::Arms, LimbKind::Tentacles, LimbKind::Wings}) {
    Limb limb;
    limb.kind = kind;
    plan.limbs.push_back(limb);
  }
  plan.gait = Gait::Tentacled;
}

// The side panel's content edges at this root.
std::pair<float, float> side_content(const GameState& game, const UiRect& root) {
  // The content is inset by 22 on both sides, so a panel 620 wide leaves 576 for it.
  const UiRect side = screen_layout(game, root).side;
  return {side.x + 22.0f, side.x + side.w - 22.0f};
}

// Each text that starts at or past `left` ends by `right`.
void expect_texts_within(const UiLog& log, float left, float right, std::string_view card) {
  std::size_t seen = 0;
  for (const UiTextRecord& t : log.texts) {
    const test::TextSpan span = test::text_span(t);
    // Texts that start left of the column or beyond its right edge belong to other parts of the
    // screen. The 0.01 absorbs float rounding.
    if (span.left < left - 0.01f || span.left > right) continue;
    ++seen;
    EXPECT_LE(span.right, right + 0.01f) << card << ": \"" << t.text << "\" at size " << t.size;
  }
  // Guards against an empty check: if the column moved, the loop would skip every text and pass
  // without testing anything.
  EXPECT_GT(seen, 3u) << card;
}

TEST(UiCards, ABodyWithEveryLimbKeepsToTheCard) {
  CardFixture f;
  give_every_limb(f.m().plan);
  ASSERT_EQ(limb_summary(f.m().plan), "2 legs, 2 arms, 2 tentacles, 2 wings");
  const auto [left, right] = side_content(f.game, tall);
  // Makes sure the summary is too wide for its column at size 19. If it fitted, the checks below
  // would pass without the card having to shrink anything.
  ASSERT_GT(text_width_at(limb_summary(f.m().plan), 19.0f), right - left - 270.0f) << "no longer a case that cuts";
  const auto card = f.drawn();
  // The text column starts 270 into the content, the same offset as in the width check above.
  expect_texts_within(card.log, left + 270.0f, right, "monster card");
  // Drawn smaller, not cut: the whole line still shows.
  EXPECT_TRUE(has_text(card.log, limb_summary(f.m().plan)));
  // The visitor cards for meadow and wild visitors carry different texts, so both are checked,
  // here on the design canvas.
  for (const bool from_meadow : {true, false}) {
    GameState game = new_world(31);
    game.ui.toasts.clear();
    Visitor v;
    v.durivov = game.village.monsters.at(0);
    give_every_limb(v.durivov.plan);
    v.from_meadow = from_meadow;
    v.leaves_at = game.clock + 41.6;
    game.visitor = v;
    game.ui.visitor_card = 1;
    const auto [vleft, vright] = side_content(game, test::design_root);
    expect_texts_within(test::draw_pass(game).log, vleft, vright, from_meadow ? "meadow visitor" : "wild visitor");
  }
}

// Shared start for the visitor card tests: a visitor copied from the first monster, with the card
// open. The card needs both the visitor and the visitor_card flag.
struct VisitorFixture {
  GameState game = new_world(31);
  VisitorFixture(bool from_meadow) {
    game.ui.toasts.clear();
    Visitor v;
    v.durivov = game.village.monsters.at(0);
    v.durivov.name = "Bim";
    v.from_meadow = from_meadow;
    // 41.6 seconds must show as 42s; cutting off the fraction would show 41s.
    v.leaves_at = game.clock + 41.6;
    game.visitor = v;
    game.ui.visitor_card = 1;
  }
  // Brings the village into the wanted housing state, whichever state it was in. For a problem it
  // removes every building except the Hearth, including Dens added by an earlier call, and then
  // adds monsters until housing_check objects. Otherwise it adds three Dens.
  void housing(bool problem) {
    if (!problem) {
      for (std::uint32_t i = 0; i < 3; ++i) game.village.buildings.push_back(test::building(BuildingKind::Den, 80 + i));
    } else {
      std::erase_if(game.village.buildings, [](const Building& b) { return b.kind != BuildingKind::Hearth; });
      while (!housing_check(game)) game.village.monsters.push_back(game.village.monsters.at(0));
    }
    // Confirms that the setup worked. A failed ASSERT leaves only this helper, so the calling test
    // still runs on.
    ASSERT_EQ(housing_check(game).has_value(), problem);
  }
  std::uint8_t style_of(std::string_view label) {
    const auto b = find_button(test::draw_pass(game).log, label);
    EXPECT_TRUE(b) << label;
    return b ? b->style : 255;
  }
};

// A visitor from the meadow has no price, so only housing decides whether "Welcome home" can be
// used. The same fixture is drawn first with room and then without.
TEST(UiVisitorCard, FromTheFarMeadow) {
  VisitorFixture f(true);
  f.housing(false);
  const auto run = test::draw_pass(f.game);
  EXPECT_TRUE(has_text(run.log, "Bim is visiting"));
  EXPECT_TRUE(has_text(run.log, "Dropped by from the Far Meadow to say hi!"));
  EXPECT_TRUE(has_text(run.log, "Heading back in 42s"));
  EXPECT_EQ(f.style_of("Welcome home"), static_cast<std::uint8_t>(ButtonStyle::Accent));
  EXPECT_EQ(without_scroll_max(test::tap(f.game, "Welcome home")), (std::vector<Action>{plain_action(ActionTag::InviteVisitor)}));
  f.housing(true);
  EXPECT_EQ(f.style_of("Welcome home"), static_cast<std::uint8_t>(ButtonStyle::Disabled));
  // The card shows housing_check's own message, so the test takes the wording from there instead
  // of repeating it.
  EXPECT_EQ(find_text(test::draw_pass(f.game).log, *housing_check(f.game))->colour, theme::warning);
}

TEST(UiVisitorCard, WildPriceAndStyles) {
  struct Case {
    bool problem, affordable;
    ButtonStyle home, meadow;
  };
  // Price and room are judged separately. Without enough Food both buttons are disabled. With it
  // the wendle is the accented choice, but when housing is short that button is disabled and the
  // Far Meadow takes over the accent.
  const Case cases[] = {{false, true, ButtonStyle::Accent, ButtonStyle::Normal},
                        {false, false, ButtonStyle::Disabled, ButtonStyle::Disabled},
                        {true, true, ButtonStyle::Disabled, ButtonStyle::Accent},
                        {true, false, ButtonStyle::Disabled, ButtonStyle::Disabled}};
  for (const Case& c : cases) {
    VisitorFixture f(false);
    f.housing(c.problem);
    // Read after housing(), which changes buildings and monsters, so that the price belongs to the
    // village being drawn.
    const double price = invite_price(f.game);
    EXPECT_EQ(wild_invite_cost(f.game)[0], price);
    // Half a unit below the price must already be too little: at a price of 20, a stock of 19.5
    // disables both buttons.
    f.game.village.stock[0] = c.affordable ? price : price - 0.5;
    EXPECT_EQ(f.style_of("Invite to the wendle"), static_cast<std::uint8_t>(c.home)) << c.problem << c.affordable;
    EXPECT_EQ(f.style_of("Invite to the Far Meadow"), static_cast<std::uint8_t>(c.meadow)) << c.problem << c.affordable;
    const auto run = test::draw_pass(f.game);
    EXPECT_TRUE(has_text(run.log, "Wild Bim"));
    EXPECT_TRUE(has_text(run.log, "Invite for:"));
    EXPECT_TRUE(has_text(run.log, "Leaving in 42s"));
    EXPECT_TRUE(has_text(run.log, "Would make a great " + std::string(job_noun(best_job(f.game.visitor->durivov.plan)))));
  }
  VisitorFixture f(false);
  f.housing(false);
  // Plenty of Food and free housing, so both invitations are enabled and each must emit its own
  // action.
  f.game.village.stock[0] = 1000;
  EXPECT_EQ(without_scroll_max(test::tap(f.game, "Invite to the Far Meadow")),
            (std::vector<Action>{plain_action(ActionTag::InviteVisitorToMeadow)}));
  EXPECT_EQ(without_scroll_max(test::tap(f.game, "Invite to the wendle")),
            (std::vector<Action>{plain_action(ActionTag::InviteVisitor)}));
}

TEST(UiBars, PlacementAndPlantingMessages) {
  GameState game = test::quiet_village(41);
  game.ui.placing_kind = BuildingKind::Den;
  // A single line sits at 148. Two lines are spread evenly around that height, 15 above and 15
  // below, which gives the 133 and 163 checked further down.
  EXPECT_EQ(find_text(test::draw_pass(game).log, "Tap the green area to place a Den")->y, 148.0f);
  // Too long for one line, with a single space as the only place to break, so the two halves can
  // be looked up exactly.
  game.ui.placement_problem = std::string(60, 'x') + " " + std::string(30, 'y');
  const auto two = test::draw_pass(game);
  const auto first = find_text(two.log, std::string(60, 'x'));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->colour, theme::warning);
  EXPECT_FLOAT_EQ(first->y, 133.0f);
  EXPECT_FLOAT_EQ(find_text(two.log, std::string(30, 'y'))->y, 163.0f);
  // There is nothing to confirm until a point has been chosen, so the button is missing, not
  // merely disabled.
  EXPECT_FALSE(find_button(two.log, "Build here"));
  // The problem text is still set here, yet with a chosen point the bar asks its question instead.
  game.ui.place_point = std::pair{1.0f, 2.0f};
  EXPECT_EQ(find_text(test::draw_pass(game).log, "Build the Den here?")->colour, theme::cream);
  EXPECT_EQ(test::tap(game, "Build here"), (std::vector<Action>{plain_action(ActionTag::PlaceHere)}));
  EXPECT_EQ(test::tap(game, "Cancel"), (std::vector<Action>{plain_action(ActionTag::CancelPlacing)}));
  // Leaves building mode completely before planting starts. A leftover point would skip the "Tap
  // where" message and go straight to the question.
  game.ui.placing_kind = BuildingKind::None;
  game.ui.place_point.reset();
  game.ui.placement_problem.reset();
  // A value-initialised species is number 0, the Sugar Maple.
  game.ui.planting = Planting{1, TreeSpecies{}};
  EXPECT_TRUE(has_text(test::draw_pass(game).log, "Tap where the Sugar Maple should grow"));
  game.ui.place_point = std::pair{1.0f, 2.0f};
  EXPECT_TRUE(has_text(test::draw_pass(game).log, "Plant the Sugar Maple here?"));
  EXPECT_EQ(test::tap(game, "Plant here"), (std::vector<Action>{plain_action(ActionTag::PlantHere)}));
}

TEST(UiReport, LinesSplitAtFeedsWithoutATrailingEmptyLine) {
  // Both kinds of line ending split alike, and the feed at the end does not add an empty line.
  // Empty lines at the start are kept, as the third case shows.
  EXPECT_EQ(report_lines("a\r\nb\nc\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(report_lines(""), std::vector<std::string>{});
  EXPECT_EQ(report_lines("\n\nx"), (std::vector<std::string>{"", "", "x"}));
  GameState game = new_world(51);
  game.ui.report = "a\r\nb\nc\n";
  const auto run = test::draw_pass(game);
  EXPECT_EQ(find_text(run.log, "Welcome back!")->colour, theme::gold);
  EXPECT_FLOAT_EQ(find_text(run.log, "a")->y, 240.0f + 130.0f);
  // "c" is two lines below "a", 450 against 370, so the lines are 40 apart.
  EXPECT_FLOAT_EQ(find_text(run.log, "c")->y, 240.0f + 210.0f);
  EXPECT_EQ(test::tap(game, "Lovely!"), (std::vector<Action>{plain_action(ActionTag::DismissReport)}));
}

TEST(UiFishBook, CaughtAndUncaughtCells) {
  GameState game = new_world(61);
  game.ui.fish_book_open = 1;
  auto run = test::draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Fish Book  0 / 10"));
  EXPECT_EQ(std::count_if(run.log.texts.begin(), run.log.texts.end(), [](const UiTextRecord& t) { return t.text == "???"; }),
            10);
  // The first and last slots check both ends of the list. The heading counts kinds, so four fish
  // of two kinds give 2 / 10.
  game.fish_book[0] = 3;
  game.fish_book[9] = 1;
  run = test::draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Fish Book  2 / 10"));
  EXPECT_TRUE(has_text(run.log, "Bluegill Buddy"));
  EXPECT_TRUE(has_text(run.log, "caught 3"));
  EXPECT_TRUE(has_text(run.log, "Royal Snapper"));
  EXPECT_EQ(test::tap(game, "Close"), (std::vector<Action>{byte_action(ActionTag::ShowFishBook, 0)}));
}

TEST(UiExpeditionHud, StatusLootAndBackHome) {
  GameState game = test::quiet_village(71);
  Expedition e;
  e.members = {game.village.monsters.at(0).id};
  e.destination = Destination::Cliffs;
  e.time_left = 61.0f;
  // Whole amounts of one or more appear as numbers, here 12 and 3; the 0.5 stays hidden.
  e.collected = {12.0, 0.5, 3.0, 0.0};
  game.expedition = e;
  game.ui.expedition_view = 1;
  auto run = test::draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Cliffs"));
  EXPECT_TRUE(has_text(run.log, "Back in 1:01"));
  EXPECT_TRUE(has_text(run.log, "12"));
  EXPECT_TRUE(has_text(run.log, "3"));
  EXPECT_FALSE(has_text(run.log, "0.5"));  // less than one is not shown yet
  ExpeditionScene scene;
  scene.trip_length = 180.0f;
  // With 21.5 seconds of the 180 left the text changes to "Heading home...", while at 158.0, with
  // exactly 22 left, the countdown still shows. That countdown comes from the expedition's
  // time_left of 61, not from the scene's clock.
  scene.scene_clock = 158.5f;
  game.expedition_scene = scene;
  EXPECT_TRUE(has_text(test::draw_pass(game).log, "Heading home..."));
  game.expedition_scene->scene_clock = 158.0f;
  EXPECT_TRUE(has_text(test::draw_pass(game).log, "Back in 1:01"));
}

// ---- The Build and Essence tabs' cards ---------------------------------------------------------

// The room of a card's description line: the side panel's content (620 less its margins of 22 a
// side) less the picture and the margins around the text.
constexpr float description_room = 620.0f - 44.0f - 140.0f;

// A village where every building kind and every treat is unlocked and nothing is built yet.
GameState shop_village(PanelTab tab, float interface_size) {
  GameState game = test::quiet_village(83);
  game.played = 300.0 * 199.0;
  // The drawing tests pass the same size to shop_root, so that the setting and the canvas agree.
  game.settings.interface_size = interface_size;
  game.ui.open_tab = tab;
  return game;
}

// The root of a 1600 x 900 window at the interface size.
UiRect shop_root(float interface_size) { return ui_canvas(1600.0f, 900.0f, interface_size).root; }

// A card's description line is drawn 30 below its name, after it.
std::optional<UiTextRecord> description_under(const UiLog& log, std::string_view name) {
  // The size is part of the match, so the same word drawn elsewhere at another size, such as on a
  // button, is not taken for the card's name.
  const auto at = std::find_if(log.texts.begin(), log.texts.end(),
                               [&](const UiTextRecord& t) { return t.text == name && t.size == 26.0f; });
  if (at == log.texts.end()) return std::nullopt;
  // The search starts after the name and needs the same x and exactly 30 more in y, so a
  // neighbouring card's description cannot match. A card without such a line gives nullopt.
  const auto line = std::find_if(at + 1, log.texts.end(), [&](const UiTextRecord& t) {
    return t.size == 17.0f && t.x == at->x && t.y == at->y + 30.0f;
  });
  return line != log.texts.end() ? std::optional(*line) : std::nullopt;
}

// Every card keeps one line: the whole description when it fits there, else its first whole words
// with an ellipsis, as many as fit the room.
TEST(UiShopCards, ADescriptionKeepsOneLineAndEndsInAnEllipsisWhenMoreFollows) {
  const std::string ellipsis = "\u2026";
  struct Card {
    PanelTab tab;
    std::string name;
    std::string description;
  };
  std::vector<Card> cards;
  // Starts at 1 because kind 0 is the Hearth, which has no build card.
  for (std::size_t k = 1; k < building_kind_count; ++k) {
    const BuildingKind kind = static_cast<BuildingKind>(k);
    const BuildingInfo& info = building_info(kind);
    // These three decorations are sold on the Essence tab together with the treats; all other
    // kinds are on the Build tab.
    const bool decoration = kind == BuildingKind::LampPost || kind == BuildingKind::Campfire ||
                            kind == BuildingKind::BirdFeeder;
    cards.push_back({decoration ? PanelTab::Essence : PanelTab::Build, std::string(info.name),
                     std::string(info.description)});
  }
  for (std::size_t k = 0; k < treat_kind_count; ++k) {
    const TreatKind kind = static_cast<TreatKind>(k);
    cards.push_back({PanelTab::Essence, std::string(treat_name(kind)), std::string(treat_description(kind))});
  }
  std::size_t cut = 0;
  for (const float size : {1.0f, 1.5f}) {
    for (const PanelTab tab : {PanelTab::Build, PanelTab::Essence}) {
      const auto run = test::draw_pass(shop_village(tab, size), shop_root(size));
      for (const Card& c : cards) {
        if (c.tab != tab) continue;
        const std::string what = fmt::format("{} at {}", c.name, size);
        const auto line = description_under(run.log, c.name);
        ASSERT_TRUE(line) << what;
        EXPECT_LE(text_width_at(line->text, 17.0f), description_room) << what;
        // wrap_text decides independently of the card whether the description fits: a single
        // wrapped line means that it must appear whole.
        const bool one_line = wrap_text(c.description, 17.0f, description_room).size() == 1;
        if (one_line) {
          EXPECT_EQ(line->text, c.description) << what;
          continue;
        }
        ++cut;
        ASSERT_TRUE(line->text.ends_with(ellipsis)) << what << ": " << line->text;
        // size() counts bytes, and the ellipsis takes more than one in UTF-8, so the cut uses its
        // size instead of removing one character.
        const std::string head = line->text.substr(0, line->text.size() - ellipsis.size());
        ASSERT_FALSE(head.empty()) << what;
        // The added space proves that the cut falls at the end of a word and not inside one.
        ASSERT_TRUE(c.description.starts_with(head + " ")) << what << ": " << line->text;
        // The word after it would not have fitted with the ellipsis.
        const std::size_t next_end = c.description.find(' ', head.size() + 1);
        // When the next word is the last, find returns npos and substr takes the whole
        // description. The longer text must be too wide, which shows that the card kept as many
        // words as it could.
        const std::string longer = c.description.substr(0, next_end) + ellipsis;
        EXPECT_GT(text_width_at(longer, 17.0f), description_room) << what;
      }
    }
  }
  // Proves that the ellipsis branch ran at least once; if every description fitted, its checks
  // would never be reached.
  EXPECT_GT(cut, 0u) << "some description runs past its line";
}

// Fixes two exact results as a readable counterpart to the general rule above. The text is the
// same at both interface sizes, because the size scales the canvas and not the room a line has
// within it.
TEST(UiShopCards, TheDenAndThePondEndTheirLineWithAnEllipsis) {
  for (const float size : {1.0f, 1.5f}) {
    const auto run = test::draw_pass(shop_village(PanelTab::Build, size), shop_root(size));
    const auto den = description_under(run.log, "Den");
    const auto pond = description_under(run.log, "Pond");
    ASSERT_TRUE(den && pond) << size;
    EXPECT_EQ(den->text, "Burrow for 3 ground monsters. Walkers rest best\u2026") << size;
    EXPECT_EQ(pond->text, "Home for 3 swimmers. Big ponds can get a fishing\u2026") << size;
  }
}

}  // namespace
}  // namespace wendle
