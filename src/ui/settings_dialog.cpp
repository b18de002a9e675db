// The Settings dialog: one row a setting, the notes on the numbers, and the build line.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <span>

#include "ui/build_info.h"
#include "ui/dialogs.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Shows each setting as a row of buttons and queues the action of the one pressed; the settings
// themselves are only read. An option pairs its label with a ready-made action, so one row
// function serves every setting, and the caller says which index is highlighted. Rows and notes
// scroll together, while the title, the closing button and the build line stay put. The build line
// turns a decimal count of seconds into a UTC date with integer arithmetic alone.
struct Option {
  std::string_view label;
  Action action;
};

constexpr std::array<Option, 3> size_options{{{"100%", number_action(ActionTag::SetInterfaceSize, 1.0f)},
                                              {"125%", number_action(ActionTag::SetInterfaceSize, 1.25f)},
                                              {"150%", number_action(ActionTag::SetInterfaceSize, 1.5f)}}};
constexpr std::array<Option, 3> resolution_options{{{"100%", number_action(ActionTag::SetResolution, 1.0f)},
                                                    {"75%", number_action(ActionTag::SetResolution, 0.75f)},
                                                    {"50%", number_action(ActionTag::SetResolution, 0.5f)}}};
constexpr std::array<Option, 2> rate_options{{{"60", id_action(ActionTag::SetFrameRate, 60)},
                                              {"30", id_action(ActionTag::SetFrameRate, 30)}}};
constexpr std::array<Option, 2> effects_options{{{"High", byte_action(ActionTag::SetEffects, 0)},
                                                 {"Low", byte_action(ActionTag::SetEffects, 1)}}};
constexpr std::array<Option, 3> sound_options{{{"Off", byte_action(ActionTag::SetSoundLevel, 0)},
                                               {"Quiet", byte_action(ActionTag::SetSoundLevel, 1)},
                                               {"Normal", byte_action(ActionTag::SetSoundLevel, 2)}}};
// On comes first here, so index 0 means the stored value is nonzero.
constexpr std::array<Option, 2> stats_options{{{"On", byte_action(ActionTag::SetPerfStats, 1)},
                                               {"Off", byte_action(ActionTag::SetPerfStats, 0)}}};

// The first option within 0.01 of the setting, else the first.
std::size_t nearest_option(std::span<const Option> options, float setting) {
  // The value is read back from the button's own action, so highlight and effect can't drift
  // apart. These must be number actions. With the resolution options 0.75 gives index 1, while 0.8
  // or NaN matches nothing and gives 0.
  for (std::size_t j = 0; j < options.size(); ++j) {
    if (std::abs(action_number(options[j].action) - setting) <= 0.01f) return j;
  }
  return 0;
}

// The texts of a row end a button gap before its first button.
void row_text(UiContext& ctx, const UiRect& box, float r, std::string_view label, std::string_view description) {
  // The first button starts 552 from the right edge, the text 50 from the left, and the gap is 14.
  // A box 1000 wide leaves 384.
  const float room = box.w - 552.0f - 50.0f - 14.0f;
  ui_text_fit(ctx, label, box.x + 50.0f, r + 18.0f, 28.0f, room, theme::cream);
  ui_text_fit(ctx, description, box.x + 50.0f, r + 52.0f, 18.0f, room, theme::sage);
}

void option_row(UiContext& ctx, const UiRect& box, float r, std::string_view label, std::string_view description,
                std::span<const Option> options, std::size_t current) {
  row_text(ctx, box, r, label, description);
  for (std::size_t j = 0; j < options.size(); ++j) {
    // Steps of 174 leave 14 between buttons. A row with two options fills the first two places and
    // leaves the third empty.
    const UiRect b{box.x + box.w - 552.0f + 174.0f * static_cast<float>(j), r, 160.0f, 64.0f};
    // The selected option is still a live button, and pressing it queues the same action again.
    if (button(ctx, b, no_icon, options[j].label, j == current ? ButtonStyle::Selected : ButtonStyle::Normal)) {
      ctx.actions.push_back(options[j].action);
    }
  }
}

struct Civil {
  std::int64_t year;
  unsigned month, day, hour, minute;
};

// Days since 1970 to the proleptic Gregorian calendar, in 400-year eras.
Civil civil_from_unix(std::uint64_t seconds) {
  const auto days = static_cast<std::int64_t>(seconds / 86400);
  const auto secs = static_cast<unsigned>(seconds % 86400);
  // Moves day 0 to 1 March of year 0. With years starting in March, the leap day falls at the end
  // of a year and doesn't shift the months. The input is unsigned, so z is never negative and
  // plain division finds the era.
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Year within the era, 0 to 399; the extra terms cancel the leap days before dividing by 365.
  // For 1 January 1970, z is 719468, era 4, doe 135080 and yoe 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and each five from there hold 153 days. In the 1970 example doy
  // is 306, which gives mp 10 and d 1.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the year that began the March before, so they add one: 369 +
  // 1600 + 1 = 1970.
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
  return {y, m, d, secs / 3600, secs % 3600 / 60};
}

}  // namespace

// One character that isn't a digit discards the whole number, so "12a" counts as 0, just like
// empty text, and the line shows 1970-01-01 00:00.
std::string build_line(std::string_view id, std::string_view unix_seconds) {
  std::uint64_t seconds = 0;
  for (char c : unix_seconds) {
    if (c < '0' || c > '9') {
      seconds = 0;
      break;
    }
    seconds = seconds * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const Civil t = civil_from_unix(seconds);
  return fmt::format("build {} · {}-{:02}-{:02} {:02}:{:02} UTC", id, t.year, t.month, t.day, t.hour, t.minute);
}

void settings_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  const Settings& s = game.settings;
  const UiRect box = dialog_frame(ctx, screen, 1000.0f, 840.0f);
  ui_text(ctx, "Settings", box.x + box.w / 2.0f, box.y + 50.0f, 40.0f, theme::gold, 1);
  const UiRect view{box.x + 20.0f, box.y + 96.0f, box.w - 40.0f, box.h - 200.0f};
  // scroll_begin and scroll_end must get the same offset, id and view.
  const float offset = game.ui.dialog_scroll;
  const float t = scroll_begin(ctx, 1, view, offset);
  const auto row = [t](int k) { return t + 110.0f * static_cast<float>(k); };
  option_row(ctx, box, row(0), "Interface size", "Bigger buttons and text", size_options,
             nearest_option(size_options, s.interface_size));
  option_row(ctx, box, row(1), "Resolution", "Lower = cooler, longer battery", resolution_options,
             nearest_option(resolution_options, s.resolution_scale));
  // Only exactly 30 highlights the second button; any other cap shows as 60. The rows below
  // default likewise: effects other than 1 show as High, and sound levels other than 0 and 2 as
  // Quiet.
  option_row(ctx, box, row(2), "Frame rate", "30 saves battery", rate_options, s.fps_cap == 30 ? 1 : 0);
  option_row(ctx, box, row(3), "Effects", "Low: flat shading; no grass, flowers or fireflies", effects_options,
             s.effects == 1 ? 1 : 0);
  option_row(ctx, box, row(4), "Sound", "Meadow, fire and soft taps", sound_options,
             s.sound_level == 0 ? 0 : s.sound_level == 2 ? 2 : 1);
  option_row(ctx, box, row(5), "Performance stats", "Frame time under the top bar", stats_options,
             s.perf_stats != 0 ? 0 : 1);
  const float r6 = row(6);
  row_text(ctx, box, r6, "Wendles", "Several villages, each saved on its own");
  // 508 is three buttons of 160 and two gaps of 14, so this one lines up with the option columns.
  if (button(ctx, {box.x + box.w - 552.0f, r6, 508.0f, 64.0f}, 6, "Saves...", ButtonStyle::Normal)) {
    // Closing this dialog is queued before opening the saves list.
    ctx.actions.push_back(byte_action(ActionTag::ShowSettings, 0));
    ctx.actions.push_back(byte_action(ActionTag::ShowSaves, 1));
  }
  static constexpr std::array<std::string_view, 3> notes{
      "cpu = simulation + drawing setup. gpu with ~ is measured every few seconds.",
      "Phones slow their GPU clock when there is spare time, so gpu ms drifts toward",
      "the frame budget even when there is room. A steady fps is the real test."};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    ui_text(ctx, notes[i], box.x + 50.0f, r6 + 90.0f + 26.0f * static_cast<float>(i), 17.0f, theme::sage);
  }
  // Row 6 starts at 660, so the content is 848 high. A full-size box has a view of 640, which
  // leaves 208 to scroll.
  scroll_end(ctx, 1, view, r6 + 168.0f + 20.0f - t, offset);
  if (standard_dialog_button(ctx, box, "Done")) ctx.actions.push_back(byte_action(ActionTag::ShowSettings, 0));
  // Drawn after scroll_end, so it stays in place while the rows move.
  ui_text(ctx, build_line(build_id, build_time), box.x + box.w - 24.0f, box.y + box.h - 30.0f, 16.0f, theme::sage, 2);
}

}  // namespace wendle
