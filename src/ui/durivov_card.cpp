// The monster card: who it is, how it feels, what it wishes for and which job it does.
#include <fmt/format.h>

#include <array>

#include "paint/icons.h"
#include "sim/monster/social.h"
#include "sim/village/buildings.h"
#include "sim/village/lookup.h"
#include "ui/cards.h"
#include "ui/queries.h"
#include "ui/ui_shapes.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Draws the side panel's card for one monster and turns taps on it into queued actions; the game
// state itself is only read. durivov_card opens the scroll area, and the helpers place their parts
// from the scrolled top it hands them. wish_box returns the y at which the job section and the
// send button go on, so it has to run before them. The draw list may be null: direct painting is
// guarded by a check for that, while buttons are called either way so that taps are still noticed.
struct JobButton {
  Job job;
  std::uint8_t icon;
};
// The order here is the order on screen: job_section puts the first four in one row and the other
// three in the next.
constexpr std::array<JobButton, 7> job_buttons{{{Job::Forage, 10},
                                                {Job::Lumber, 11},
                                                {Job::Mine, 12},
                                                {Job::Hunt, 13},
                                                {Job::Farm, 14},
                                                {Job::Build, 0},
                                                {Job::Loaf, 15}}};

// A monster without a home id and one whose id finds no building read the same.
std::string home_text(const GameState& game, const Durivov& m) {
  const Building* home = m.home ? find_building(game, *m.home) : nullptr;
  return fmt::format("Home: {}", home != nullptr ? building_info(home->kind).name : "No home!");
}

// The lines beside the portrait, up to the content's right edge at right; returns nothing.
void about_lines(const GameState& game, UiContext& ctx, const Durivov& m, float x2, float right, float t, float growth) {
  // Growth is a fraction, so 0.42 reads as "Hatchling (42% grown)". The generation takes this line
  // once growth reaches 1.
  const std::string first = growth < 1.0f ? fmt::format("Hatchling ({:.0f}% grown)", 100.0f * growth)
                                          : fmt::format("Generation {}", m.generation);
  // A monster with all four kinds of limb says so in more than the room beside the portrait.
  const float room = right - x2;
  ui_text_fit(ctx, first, x2, t + 14.0f, 22.0f, room, theme::gold);
  ui_text_fit(ctx, fmt::format("{} · {}", gait_text(m.plan), stride_text(m.plan)), x2, t + 46.0f, 19.0f, room,
              theme::sage);
  ui_text_fit(ctx, limb_summary(m.plan), x2, t + 72.0f, 19.0f, room, theme::sage);
  ui_text_fit(ctx, activity_label(m.activity), x2, t + 102.0f, 21.0f, room, theme::cream);
  ui_text_fit(ctx, home_text(game, m), x2, t + 132.0f, 19.0f, room, m.home ? theme::sage : theme::warning);
  float line = t + 158.0f;
  if (m.parents) {
    // A parent whose name can't be found is shown as "?", so the line still names two.
    const std::string names[] = {durivov_name_by_id(game, m.parents->first).value_or("?"),
                                 durivov_name_by_id(game, m.parents->second).value_or("?")};
    const FittedText parents = fit_names(
        [](auto shown) { return fmt::format("Parents: {} & {}", shown[0], shown[1]); }, names, 18.0f, right - x2);
    ui_text(ctx, parents.text, x2, line, parents.size, theme::sage);
    // The pen moves only when parents were shown: the best friend's line is at t + 184 below them
    // and at t + 158 without them.
    line += 26.0f;
  }
  const auto friend_it = game.best_friend_of.find(m.id);
  if (friend_it == game.best_friend_of.end()) return;
  // A friend whose name is not found in the village leaves the line out altogether, unlike a
  // parent.
  if (auto name = village_durivov_name(game, friend_it->second)) {
    if (ctx.list != nullptr) draw_icon(*ctx.list, 2, x2 + 9.0f, line, 9.0f);
    const FittedText best = fit_name("Best friend: ", *name, "", 18.0f, right - x2 - 26.0f);
    ui_text(ctx, best.text, x2 + 26.0f, line, best.size, theme::cream);
  }
}

void need_bars(UiContext& ctx, const Durivov& m, float x, float w, float t) {
  // Hunger counts upwards, so the bar shows its complement and a full bar means well fed. At a
  // hunger of 0.7 the bar is 30% full and reads "Hungry!". Energy and mood are drawn as they are.
  progress_bar(ctx, {x, t + 228.0f, w, 28.0f}, 1.0f - m.hunger, rgb8(232, 121, 74), m.hunger > 0.65f ? "Hungry!" : "Fed");
  progress_bar(ctx, {x, t + 268.0f, w, 28.0f}, m.energy, rgb8(90, 160, 224), m.energy < 0.3f ? "Sleepy" : "Energy");
  // Both limits are strict: a mood of exactly 0.75 is "Content" and one of exactly 0.45 is
  // "Grumpy".
  const std::string_view mood = m.mood > 0.75f ? "Joyful" : m.mood > 0.45f ? "Content" : "Grumpy";
  progress_bar(ctx, {x, t + 308.0f, w, 28.0f}, m.mood, rgb8(242, 201, 76), mood);
}

// The first kind the body plan accepts wins, so the order of the list decides for a monster that
// could live in several. The Den is also the answer when none fits.
std::string_view home_hint_kind(const Durivov& m) {
  for (BuildingKind k : {BuildingKind::Nest, BuildingKind::Pond, BuildingKind::Den}) {
    if (home_accepts(m.plan, k)) return building_info(k).name;
  }
  return building_info(BuildingKind::Den).name;
}

// Snack and Pat fall to the empty default because wish_box gives them a button instead of a hint.
// A pond that is still being built does not count, so the hint stays "Build a Pond" until one is
// finished.
std::string wish_hint(const GameState& game, const Durivov& m) {
  switch (m.wish) {
    case WishKind::Splash:
      for (const Building& b : game.village.buildings) {
        if (b.kind == BuildingKind::Pond && is_finished(b)) return "Off to the Pond soon";
      }
      return "Build a Pond";
    case WishKind::Home: return fmt::format("Build a {}", home_hint_kind(m));
    case WishKind::Friend: return "Comes with time together";
    default: return {};
  }
}

// Returns the pen's y below the box.
float wish_box(const GameState& game, UiContext& ctx, const Durivov& m, float x, float w, float y) {
  // Both tables are indexed by the number of the WishKind, so a change to that enum's order or
  // size has to be made in both.
  static constexpr std::array<std::uint8_t, 5> icons{10, 1, 17, 6, 2};
  static constexpr std::array<std::string_view, 5> texts{"a tasty snack", "a gentle pat", "a splash in a pond",
                                                         "a cozy home of its own kind", "a best friend"};
  const auto wish = static_cast<std::size_t>(m.wish);
  // A value past the tables means there is no box to draw. Returning y unchanged moves the jobs up
  // into its place, and the check also keeps the indexing below in range.
  if (wish >= texts.size()) return y;
  if (ctx.list != nullptr) {
    push_rounded_rect(*ctx.list, x, y, w, 76.0f, 14.0f, rgb8(61, 74, 53));
    ui_disc(*ctx.list, x + 40.0f, y + 38.0f, 27.0f, theme::label);
    ui_disc(*ctx.list, x + 40.0f, y + 38.0f, 25.0f, rgb8(255, 250, 240));
    draw_icon(*ctx.list, icons[wish], x + 40.0f, y + 38.0f, 15.0f);
  }
  ui_text(ctx, "Wishes for", x + 80.0f, y + 24.0f, 17.0f, theme::sage);
  ui_text(ctx, texts[wish], x + 80.0f, y + 50.0f, 21.0f, theme::cream);
  const UiRect place{x + w - 200.0f, y + 6.0f, 192.0f, 64.0f};
  bool granted = false;
  if (m.wish == WishKind::Snack) {
    const bool enough = can_afford(game.village.stock, Goods{snack_food, 0.0, 0.0, 0.0});
    granted = button(ctx, place, 10, fmt::format("Give {:.0f}", snack_food),
                     enough ? ButtonStyle::Accent : ButtonStyle::Disabled);
  } else if (m.wish == WishKind::Pat) {
    granted = button(ctx, place, 1, "Pat", ButtonStyle::Accent);
  } else {
    ui_text(ctx, wish_hint(game, m), x + w - 16.0f, y + 38.0f, 18.0f, theme::gold, 2);
  }
  // Snack and Pat share one action that carries just the monster's id; which wish was granted is
  // not part of it.
  if (granted) ctx.actions.push_back(id_action(ActionTag::GrantWish, m.id));
  // The box is 76 high and 10 more are left below it.
  return y + 86.0f;
}

// The limits themselves, 0.75 and 1.15, still get the middle colour.
Rgba aptitude_colour(float aptitude) {
  if (aptitude > 1.15f) return rgb8(63, 191, 79);
  if (aptitude < 0.75f) return rgb8(217, 83, 79);
  return rgb8(201, 180, 88);
}

void job_section(const GameState& game, UiContext& ctx, const Durivov& m, float x, float w, float y, bool grown) {
  ui_text(ctx, "Job", x, y + 6.0f, 24.0f, theme::cream);
  const std::optional<Job> helping = shown_help_job(m);
  if (helping) {
    ui_text(ctx,
            fmt::format("Helping with {} ({} {})", job_label(*helping), job_label(m.job), helping_reason(game, m.job)),
            x + 60.0f, y + 6.0f, 19.0f, theme::gold);
  }
  // Four columns leave three gaps of 10. With w = 430 each button is 100 wide, and index 5 (Build)
  // lands in column 1 of row 1, at x + 110 and y + 108.
  const float bw = (w - 30.0f) / 4.0f;
  for (std::size_t i = 0; i < job_buttons.size(); ++i) {
    const JobButton& jb = job_buttons[i];
    const UiRect r{x + (bw + 10.0f) * static_cast<float>(i % 4), y + 28.0f + 80.0f * static_cast<float>(i / 4), bw, 68.0f};
    // The monster's own job is tested first, so a hatchling's job still shows as selected while
    // the other six are disabled.
    const ButtonStyle style = m.job == jb.job ? ButtonStyle::Selected : !grown ? ButtonStyle::Disabled : ButtonStyle::Normal;
    if (button(ctx, r, jb.icon, job_label(jb.job), style)) {
      ctx.actions.push_back(byte_id_action(ActionTag::SetJob, static_cast<std::uint8_t>(jb.job), m.id));
    }
    // Everything below in the loop is painting; the button above must run without a draw list as
    // well.
    if (ctx.list == nullptr) continue;
    // An empty optional equals no job, so no button is marked while the monster isn't helping.
    if (helping == jb.job) {
      ui_capsule(*ctx.list, r.x, r.y - 4.0f, r.x + r.w, r.y - 4.0f, 3.0f, 3.0f, theme::gold);
      ui_capsule(*ctx.list, r.x, r.y + r.h + 7.0f, r.x + r.w, r.y + r.h + 7.0f, 3.0f, 3.0f, theme::gold);
    }
    if (jb.job != Job::Loaf) {
      ui_disc(*ctx.list, r.x + bw - 12.0f, r.y + 12.0f, 6.0f, theme::outline);
      ui_disc(*ctx.list, r.x + bw - 12.0f, r.y + 12.0f, 4.5f, aptitude_colour(job_aptitude(jb.job, m.plan)));
    }
  }
}

}  // namespace

// The job passed in is the monster's own, not the one it helps with: its good decides the answer.
// A good counts as full from 90% of the storage capacity, so with room for 200 that is 180. Build
// and Loaf fill no store and take the default.
std::string helping_reason(const GameState& game, Job job) {
  Resource good = Resource::Food;
  switch (job) {
    case Job::Forage:
    case Job::Hunt:
    case Job::Farm: good = Resource::Food; break;
    case Job::Lumber: good = Resource::Wood; break;
    case Job::Mine: good = Resource::Stone; break;
    default: return "nothing to do";
  }
  const double limit = storage_capacity(game.village.buildings, game.tuning.base_storage);
  if (game.village.stock[static_cast<std::size_t>(good)] >= 0.9 * limit) return fmt::format("{} is full", resource_name(good));
  return "nothing to do";
}

void durivov_card(const GameState& game, UiContext& ctx, const UiRect& side, const Durivov& m) {
  const UiRect content = titled_panel(ctx, side, m.name);
  const float offset = game.ui.side_scroll;
  // t is where the content starts after scrolling. The helpers measure from it, and scroll_end
  // below gets the same offset.
  const float t = scroll_begin(ctx, 0, content, offset);
  const float x = content.x;
  const float w = content.w;
  const float growth = durivov_growth(m, game.tuning);
  durivov_portrait(ctx, m, {x, t, 250.0f, 210.0f}, growth, rgb8(127, 191, 102));
  about_lines(game, ctx, m, x + 270.0f, x + w, t, growth);
  need_bars(ctx, m, x, w, t);
  stat_stars(ctx, m, x, t + 356.0f, w);
  const float y = wish_box(game, ctx, m, x, w, t + 474.0f);
  job_section(game, ctx, m, x, w, y, growth >= 1.0f);
  // The result is the reason against sending the monster away; empty means it may go. It disables
  // the button and is written out below it.
  const auto reason = can_send_away(game.village.monsters, m.id);
  if (button(ctx, {x, y + 196.0f, w, 64.0f}, 18, "Send to the Far Meadow...",
             reason ? ButtonStyle::Disabled : ButtonStyle::Normal)) {
    // With an id this tag asks the question; the dialog's "Stay here" sends the same tag without
    // one.
    ctx.actions.push_back(optional_id_action(ActionTag::ConfirmSend, m.id));
  }
  if (reason) ui_text(ctx, reason->text, x, y + 276.0f, 19.0f, theme::sage);
  // Subtracting t leaves the content's height, whatever the scroll position. The extra 30 makes
  // room for the reason's line.
  scroll_end(ctx, 0, content, y + 276.0f + (reason ? 30.0f : 0.0f) - t, offset);
}

}  // namespace wendle
