// The scenario names: exact names, the prefix forms with their numbers, and the season override.
#include <array>
#include <string>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/numeric.h"
#include "shell/modes/mode_args.h"
#include "shell/modes/scenario.h"
#include "shell/modes/scenario_recipes.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sim/village/calendar.h"

namespace wendle {
namespace {

// Used for both buildings and monsters when a stress-day or stress-night name gives no usable
// pair.
constexpr std::uint64_t default_crowd = 400;
constexpr std::uint64_t default_goo_crowd = 60;

// Gives an empty view both when the character is missing and when nothing follows it, so a caller
// that must tell these apart looks for the character itself.
std::string_view after_first(std::string_view text, char c) {
  const std::size_t at = text.find(c);
  return at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
}

// "stress-day=B,M" and "stress-night=B,M": both numbers or neither.
GameState stress_scenario(std::string_view name, bool night) {
  std::uint64_t buildings = default_crowd;
  std::uint64_t monsters = default_crowd;
  // "stress-day=50" has no comma and "stress-day=50,x" has one bad number, so both give 400 and
  // 400; the 50 is not kept alone.
  if (name.find('=') != std::string_view::npos) {
    const std::string_view rest = after_first(name, '=');
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) {
      const std::optional<std::uint64_t> b = read_u64(rest.substr(0, comma));
      const std::optional<std::uint64_t> m = read_u64(rest.substr(comma + 1));
      if (b && m) {
        buildings = *b;
        monsters = *m;
      }
    }
  }
  return stress_world(buildings, monsters, night);
}

// "goo-crowd=20" gives 20 monsters, while no number or an unreadable one gives 60. They are asleep
// at night round a Hearth with no other building, and turn to goo only after stress_world has put
// them in their final places, because make_goo makes the rig where the monster is.
GameState goo_crowd_scenario(std::string_view name) {
  std::uint64_t count = default_goo_crowd;
  if (name.find('=') != std::string_view::npos) count = read_u64(after_first(name, '=')).value_or(count);
  GameState state = stress_world(0, count, true);
  for (Durivov& d : state.village.monsters) make_goo(d);
  return state;
}

// The strict reading, for "stress=B,M": a bad number ends the program with its reason, where the
// other crowd names fall back to a default. The last line relies on fatal_stop not returning.
std::uint64_t count_or_stop(std::string_view text, std::string_view what) {
  const std::variant<std::uint64_t, std::string> v = parse_u64_reason(text);
  if (const std::string* reason = std::get_if<std::string>(&v)) fatal_stop(fmt::format("{}: {}", what, *reason));
  return std::get<std::uint64_t>(v);
}

// The spec is what follows "stress=". The buildings are read first, so if both numbers are bad the
// message names the buildings.
GameState populate_scenario(std::string_view spec, std::uint64_t seed) {
  const std::size_t comma = spec.find(',');
  if (comma == std::string_view::npos) fatal_stop("stress=B,M");
  const std::uint64_t buildings = count_or_stop(spec.substr(0, comma), "buildings");
  const std::uint64_t monsters = count_or_stop(spec.substr(comma + 1), "monsters");
  return populate_world(buildings, monsters, seed);
}

// Reading and parsing each give a value or an error, and each error stops the program before the
// value is taken out. The seed plays no part, as everything comes from the save.
GameState saved_scenario(std::string_view path) {
  std::variant<std::string, FileError> read = read_text_file(HeldFolder{}, path_from_text(path));
  if (const FileError* err = std::get_if<FileError>(&read)) fatal_stop(fmt::format("read save: {}", err->message));
  std::variant<ParsedSave, std::string> parsed = parse_save(std::get<std::string>(read));
  if (const std::string* err = std::get_if<std::string>(&parsed)) fatal_stop(fmt::format("parse save: {}", *err));
  return std::move(std::get<ParsedSave>(parsed).state);
}

// build_scenario asks here only for names of exactly seven characters, so a name of another length
// added here would never be found. None sends the caller on to the other forms, as for "save=ab",
// which also has seven characters.
std::optional<GameState> seven_letter_scenario(std::uint64_t seed, std::string_view name) {
  if (name == "village") return demo_world(seed);
  if (name == "gallery") return gallery_world(seed);
  if (name == "nursery") return nursery_world(seed);
  if (name == "bubbles") return bubbles_world(seed);
  if (name == "fishing") return fishing_world(seed);
  if (name == "wishing") return wishing_world(seed);
  return std::nullopt;
}

std::optional<GameState> other_exact_scenario(std::uint64_t seed, std::string_view name) {
  if (name == "goo") return goo_world(seed);
  if (name == "trees") return trees_world(seed);
  if (name == "critters") return critters_world(seed);
  if (name == "playground") return playground_world(seed);
  // The last number less 75 is the day of the 80-day year: 25, 45, 5 and 65 for these four, each
  // five days into its season.
  if (name == "kites") return seasonal_treat_world(seed, TreatKind::KiteDay, 100);
  if (name == "pumpkins") return seasonal_treat_world(seed, TreatKind::PumpkinPatch, 120);
  if (name == "balloons") return seasonal_treat_world(seed, TreatKind::BalloonDay, 80);
  if (name == "snowmonster") return seasonal_treat_world(seed, TreatKind::SnowDurivovDay, 140);
  return std::nullopt;
}

}  // namespace

GameState build_scenario(std::uint64_t seed, std::string_view name) {
  if (name.size() == 7) {
    if (std::optional<GameState> state = seven_letter_scenario(seed, name)) return std::move(*state);
  }
  // The two stress names and goo-crowd are matched by how they begin, so whatever follows, numbers
  // or not, is left to their own functions. The forms with "=" further down cut off their prefix,
  // 7 and 5 characters long.
  if (name.starts_with("stress-day")) return stress_scenario(name, false);
  if (name.starts_with("stress-night")) return stress_scenario(name, true);
  if (name.starts_with("goo-crowd")) return goo_crowd_scenario(name);
  if (std::optional<GameState> state = other_exact_scenario(seed, name)) return std::move(*state);
  if (name.starts_with("stress=")) return populate_scenario(name.substr(7), seed);
  if (name.starts_with("save=")) return saved_scenario(name.substr(5));
  return new_world(seed);
}

void apply_season_override(GameState& state) {
  const std::optional<std::string> text = env_text("WD_SEASON");
  // The view points into `text`, which has to outlive the call.
  apply_season_text(state, text ? std::optional<std::string_view>(*text) : std::nullopt);
}

void apply_season_text(GameState& state, std::optional<std::string_view> text) {
  if (!text) return;
  constexpr std::array<std::string_view, 4> seasons{"Spring", "Summer", "Fall", "Winter"};
  const std::size_t colon = text->find(':');
  // Without a colon the length is npos, so the whole text is the name.
  const std::string_view name = text->substr(0, colon);
  // One past the last season stands for "no match", and an unknown name then leaves the calendar
  // as it was.
  std::uint64_t index = seasons.size();
  for (std::size_t i = 0; i < seasons.size(); ++i) {
    if (equal_ignoring_ascii_case(name, seasons[i])) index = i;
  }
  if (index == seasons.size()) return;
  // Halfway through a 20-day season, kept when no fraction is given or it can't be read. A
  // fraction is not held to 1: "summer:1.5" means 30 days after the start of summer, which is in
  // Fall.
  float day_in_season = 10.0f;
  if (colon != std::string_view::npos) {
    if (const std::optional<float> f = parse_f32(text->substr(colon + 1))) day_in_season = *f * 20.0f;
  }
  // In 64 bits: a saturated day in the season plus the season's start can pass 2^32.
  const std::uint64_t day = calendar_day(state.clock, state.tuning.day_length) % 80u;
  // The days to add so that today becomes the season's first day; the 80 keeps the unsigned
  // subtraction from going below zero. For Winter on day 30 it is (60 + 80 - 30) % 80 = 30, and
  // the default 10 makes the shift 40, which lands on day 70, ten days into Winter.
  const std::uint64_t start = (index * 20u + 80u - day) % 80u;
  state.season_shift = static_cast<std::uint32_t>((start + saturate_cast<std::uint32_t>(day_in_season)) % 80u);
}

}  // namespace wendle
