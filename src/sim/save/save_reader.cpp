/*
 * Turns the text of a save into a game state, or into a message that says why it cannot. The
 * encoding, the header and the seed are checked first; a fresh world is made from that seed, and
 * the remaining lines are read over it in file order. The first word of a line picks its handler
 * from a table, and the handler takes the fields behind it through the cursor in `LineFields`.
 * Records that depend on the rest of the file wait in `ReadState` until `finish_reading` settles
 * them. A line with an unknown first word is skipped, while a handler that returns false ends the
 * load.
 */
#include "sim/save/save.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "base/numeric.h"
#include "base/platform.h"
#include "base/utf8.h"
#include "sim/save/save_codes.h"
#include "sim/save/save_fields.h"
#include "sim/save/save_numbers.h"
#include "sim/save/save_read_state.h"
#include "sim/save/save_repair.h"

namespace wendle {
namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

using LineHandler = bool (*)(ReadState&, LineFields&, std::string&);

// The field is read into a local first, so a field that fails leaves the target as it was.
template <class T>
bool read_into(LineFields& f, std::string& err, T& target) {
  T v{};
  if (!take(f, v, err)) return false;
  target = v;
  return true;
}

// A file is anyone's: a clock, timer, progress or growth that is NaN or infinite would never run out
// or fill up, and NaN spreads into whatever it touches. Such a value reads as the one a new record
// starts with; every finite value is kept as written.
template <std::floating_point F>
bool read_finite_into(LineFields& f, std::string& err, F& target) {
  F v{};
  if (!take(f, v, err)) return false;
  if (std::isfinite(v)) target = v;
  return true;
}

// A coordinate that is NaN or infinite can never be reached or tapped, is written back the same, and
// breaks any sort by y; it reads as the one a new record starts with.
void finite_position(float& x, float& y, float start_x = 0.0f, float start_y = 0.0f) {
  x = finite_or(x, start_x);
  y = finite_or(y, start_y);
}

bool read_saved_at(ReadState& r, LineFields& f, std::string& e) { return read_into(f, e, r.saved_at); }
// The fresh world the lines are read into holds the starting clock, play time, visitor wait and
// stock; a non-finite value in the file leaves them.
bool read_time(ReadState& r, LineFields& f, std::string& e) { return read_finite_into(f, e, r.state.clock); }
bool read_played(ReadState& r, LineFields& f, std::string& e) { return read_finite_into(f, e, r.state.played); }
bool read_next_id(ReadState& r, LineFields& f, std::string& e) { return read_into(f, e, r.state.next_durivov_id); }
bool read_village_id(ReadState& r, LineFields& f, std::string& e) {
  return read_into(f, e, r.state.village.next_building_id);
}
bool read_visitor_timer(ReadState& r, LineFields& f, std::string& e) {
  return read_finite_into(f, e, r.state.visitor_timer);
}
// Without this line the 365 set in `ReadState` stands. The value is used together with the season
// shift after the last line, so the two lines may come in either order.
bool read_year_days(ReadState& r, LineFields& f, std::string& e) { return read_into(f, e, r.year_days); }

bool read_season_shift(ReadState& r, LineFields& f, std::string& e) {
  if (!read_into(f, e, r.season_shift)) return false;
  r.season_shift_seen = true;
  return true;
}

bool read_rng(ReadState& r, LineFields& f, std::string& e) {
  std::uint64_t state = 0;
  std::uint64_t inc = 0;
  if (!take_all(f, e, state, inc)) return false;
  // A PCG generator needs an odd increment, so the lowest bit is forced on: 6 becomes 7, and 7
  // stays 7.
  r.state.live_rng = Pcg32{state, inc | 1u};
  return true;
}

// The four amounts are read before one is stored, so a line cut after the second fails and leaves
// `out` untouched.
bool read_goods(LineFields& f, std::string& e, Goods& out) {
  Goods g{};
  if (!take_all(f, e, g[0], g[1], g[2], g[3])) return false;
  for (std::size_t i = 0; i < g.size(); ++i) out[i] = finite_or(g[i], out[i]);
  return true;
}
bool read_stock(ReadState& r, LineFields& f, std::string& e) { return read_goods(f, e, r.state.village.stock); }
bool read_rates(ReadState& r, LineFields& f, std::string& e) { return read_goods(f, e, r.state.rates); }

// A zoom of 0 becomes 0.35 and one of 9 becomes 2.5. NaN is tested apart because std::clamp finds
// it neither below nor above the bounds and would hand it back.
bool read_camera(ReadState& r, LineFields& f, std::string& e) {
  float x = 0.0f;
  float y = 0.0f;
  float zoom = 0.0f;
  if (!take_all(f, e, x, y, zoom)) return false;
  finite_position(x, y, r.state.camera.x, r.state.camera.y);
  r.state.camera.x = x;
  r.state.camera.y = y;
  // The view scale divides by the zoom: keep it in the range the camera allows.
  r.state.camera.zoom = std::isnan(zoom) ? 0.9f : std::clamp(zoom, 0.35f, 2.5f);
  return true;
}

bool read_stats(ReadState& r, LineFields& f, std::string& e) {
  std::array<std::uint32_t, 3> s{};
  if (!take_all(f, e, s[0], s[1], s[2])) return false;
  r.state.stats = s;
  return true;
}

bool read_upgrades(ReadState& r, LineFields& f, std::string&) {
  for (std::uint32_t& level : r.state.village.upgrade_levels) take_or(f, level, 0u);
  return true;
}

// Reading stops at the first field that is missing or bad. The counts before it are kept, and the
// entries from there on stay as the fresh world has them.
bool read_fish_book(ReadState& r, LineFields& f, std::string&) {
  std::string ignored;
  for (std::uint32_t& catches : r.state.fish_book) {
    std::uint32_t v = 0;
    if (!take(f, v, ignored)) break;
    catches = v;
  }
  return true;
}

bool read_prey_due(ReadState& r, LineFields& f, std::string&) {
  std::string ignored;
  float v = 0.0f;
  while (take(f, v, ignored)) r.state.map.prey_due.push_back(finite_or(v, r.state.tuning.prey_delay));
  return true;
}

bool read_treat(ReadState& r, LineFields& f, std::string& e) {
  std::uint8_t kind = 0;
  ActiveTreat t;
  if (!take_all(f, e, kind, t.x, t.y, t.time_left)) return false;
  // An unknown kind drops the treat but not the load. The test comes before the cast, as the
  // number is used as a `TreatKind` from there on.
  if (kind >= treat_kind_count) return true;
  t.kind = static_cast<TreatKind>(kind);
  finite_position(t.x, t.y);
  // A treat never has more time left than it lasts: its phases and the party's songs count on that.
  const float length = treat_duration(r.state.tuning, t.kind);
  // Time that is not finite becomes the full length. For a treat that lasts 30, a written 50 is
  // cut to 30 and a written 12 stays 12.
  t.time_left = std::min(finite_or(t.time_left, length), length);
  t.timer = 0.5f;
  r.state.treats.push_back(std::move(t));
  return true;
}

template <class Decor>
bool read_decor(LineFields& f, std::string& e, std::vector<Decor>& out) {
  Decor d;
  if (!take_all(f, e, d.x, d.y, d.variation, d.growth)) return false;
  d.growth = nan_clamp(d.growth, 0.0f, 1.0f);
  finite_position(d.x, d.y);
  out.push_back(d);
  return true;
}
bool read_snowmonster(ReadState& r, LineFields& f, std::string& e) { return read_decor(f, e, r.state.snow_monsters); }
bool read_pumpkin(ReadState& r, LineFields& f, std::string& e) { return read_decor(f, e, r.state.pumpkins); }

bool read_pot(ReadState& r, LineFields& f, std::string& e) {
  Pot p;
  if (!take_all(f, e, p.wheel_id, p.slot, p.variation, p.style)) return false;
  // Keeps the slot within 0 to 7 by its lowest three bits, so 9 becomes 1.
  p.slot &= 7u;
  r.state.pots.push_back(p);
  return true;
}

bool read_settings(ReadState& r, LineFields& f, std::string& e) {
  float resolution = 0.0f;
  std::uint32_t fps = 0;
  std::uint8_t stats = 0;
  if (!take_all(f, e, resolution, fps, stats)) return false;
  Settings& s = r.state.settings;
  float size = 1.0f;
  std::uint32_t fixed = 0;
  std::uint8_t effects = 0;
  std::uint8_t sound = 1;
  std::uint8_t help = 1;
  take_or(f, size, 1.0f);
  // Read to keep the place and then dropped: without it the fields for effects, sound and help
  // would be taken from one place too early.
  take_or(f, fixed, 0u);
  take_or(f, effects, std::uint8_t{0});
  take_or(f, sound, std::uint8_t{1});
  take_or(f, help, std::uint8_t{1});
  s.resolution_scale = nan_clamp(resolution, 0.5f, 1.0f);
  s.fps_cap = fps == 30 ? 30 : 60;
  s.perf_stats = stats != 0 ? 1 : 0;
  s.interface_size = nan_clamp(size, 1.0f, 1.5f);
  s.effects = effects != 0 ? 1 : 0;
  s.sound_level = std::min<std::uint8_t>(sound, 2);
  s.help_out = help != 0 ? 1 : 0;
  return true;
}

// The record is held because the map is expanded to the hearth's level only in `finish_reading`.
// The amount's upper limit belongs to the node, so `restore_nodes` clamps it there.
bool read_node(ReadState& r, LineFields& f, std::string& e) {
  HeldNode n;
  if (!take_all(f, e, n.id, n.amount, n.timer)) return false;
  n.timer = finite_or(n.timer, WorldNode{}.regrow_timer);
  r.nodes.push_back(n);
  return true;
}

bool read_planted(ReadState& r, LineFields& f, std::string& e) {
  HeldPlanted p;
  if (!take_all(f, e, p.id, p.species, p.x, p.y, p.planted, p.growth, p.amount, p.timer, p.day)) return false;
  std::string ignored;
  if (!take_name(f, p.planter, ignored)) p.planter.clear();
  if (p.species > 5) p.species = 0;
  p.planted = p.planted != 0 ? 1 : 0;
  p.growth = nan_clamp(p.growth, 0.0f, 1.0f);
  p.timer = finite_or(p.timer, WorldNode{}.regrow_timer);
  finite_position(p.x, p.y);
  r.planted.push_back(std::move(p));
  return true;
}

bool read_building(ReadState& r, LineFields& f, std::string& e) {
  Building b;
  std::uint8_t code = 0;
  if (!take_all(f, e, b.id, code, b.x, b.y, b.level, b.progress, b.crop_growth)) return false;
  b.kind = saved_building_kind(code);
  if (b.kind == BuildingKind::None) {
    e = fmt::format("line {}: unknown building", f.line);
    return false;
  }
  // Level 0 would make every "level - 1" of the economy wrap.
  b.level = std::max(b.level, 1u);
  finite_position(b.x, b.y);
  b.progress = finite_or(b.progress, Building{}.progress);
  b.crop_growth = finite_or(b.crop_growth, Building{}.crop_growth);
  float size = 0.0f;
  std::string ignored;
  // The size decides whether the optional end of the line is read. If it does not read, the fields
  // behind it keep a new building's values. A pond then starts at 0.5, and `grow_ponds_on_load`
  // widens it where there is room; another building gets 1.
  if (take(f, size, ignored)) {
    b.size = nan_clamp(size, 0.25f, 2.0f);
    take_or(f, b.has_dock, false);
    take_or(f, b.has_splash_pad, false);
    take_or(f, b.expires_at, 0.0);
    // 0 lets the burning time start again from now, as for a decoration just finished.
    b.expires_at = finite_or(b.expires_at, 0.0);
    take_or(f, b.saplings, std::uint8_t{0});
  } else {
    b.size = b.kind == BuildingKind::Pond ? 0.5f : 1.0f;
  }
  r.state.village.buildings.push_back(std::move(b));
  return true;
}

bool read_egg(ReadState& r, LineFields& f, std::string& e) {
  std::uint32_t building = 0;
  Egg egg;
  if (!take_all(f, e, building, egg.progress, egg.generation, egg.parent_a, egg.parent_b, egg.genome)) return false;
  egg.progress = finite_or(egg.progress, Egg{}.progress);
  // Play never holds more eggs than the village has room for monsters; the rest of a crafted file's
  // eggs would only cost time in every step. The monsters read later take their share in
  // `finish_reading`.
  if (r.egg_order.size() >= r.state.tuning.max_monsters) return true;
  // The building must have been read already: an egg line ahead of its building's line finds no
  // match, and the egg is dropped without an error.
  for (std::size_t i = 0; i < r.state.village.buildings.size(); ++i) {
    Building& b = r.state.village.buildings[i];
    if (b.id == building) {
      b.eggs.push_back(std::move(egg));
      // One entry is added for each egg stored, holding the building's index rather than its id.
      // The list of buildings must therefore keep its order until `keep_eggs_within_limit` has
      // used these entries.
      r.egg_order.push_back(i);
      break;
    }
  }
  return true;
}

// A monster's age, hunger, energy and mood drive its growing up and its needs; a non-finite one reads
// as a newborn's age or the value `new_durivov` gives.
Durivov read_monster(std::uint32_t id, std::string name, const Genome& g, float x, float y, float age) {
  finite_position(x, y);
  return new_durivov(id, std::move(name), g, x, y, finite_or(age, 0.0f));
}

void set_if_finite(float& target, float v) {
  if (std::isfinite(v)) target = v;
}

// An id of 0 stands for no parent. Two zeros give no pair at all, while 7 and 0 are kept as the
// pair (7, 0).
std::optional<std::pair<std::uint32_t, std::uint32_t>> parents_of(std::uint32_t a, std::uint32_t b) {
  if (a == 0 && b == 0) return std::nullopt;
  return std::pair{a, b};
}

bool read_kept(ReadState& r, LineFields& f, std::string& e) {
  double settled = 0.0;
  std::uint32_t id = 0;
  std::string name;
  float x = 0.0f, y = 0.0f, age = 0.0f, mood = 0.0f, delivered = 0.0f, hunger = 0.0f;
  std::uint64_t job = 0;
  std::uint32_t pa = 0, pb = 0, generation = 0;
  Genome g;
  // The order is the one `write_kept` uses, not that of a `durivov` line: mood comes before the
  // job, hunger near the end, and energy is not there, so it stays as `new_durivov` set it.
  if (!take_all(f, e, settled, id) || !take_name(f, name, e) ||
      !take_all(f, e, x, y, age, mood, job, pa, pb, generation, delivered, hunger, g)) {
    return false;
  }
  Durivov d = read_monster(id, std::move(name), g, x, y, age);
  set_if_finite(d.mood, mood);
  d.job = job_from_save_number(job);
  d.parents = parents_of(pa, pb);
  d.generation = generation;
  d.delivered = delivered;
  set_if_finite(d.hunger, hunger);
  d.activity = Loafing{0.5f};
  r.state.meadow_residents.push_back(FarMeadowResident{std::move(d), settled});
  return true;
}

bool read_durivov(ReadState& r, LineFields& f, std::string& e) {
  std::uint32_t id = 0;
  std::string name;
  float x = 0.0f, y = 0.0f, age = 0.0f, hunger = 0.0f, energy = 0.0f, mood = 0.0f, delivered = 0.0f;
  std::uint64_t job = 0;
  std::uint32_t home = 0, pa = 0, pb = 0, generation = 0;
  Genome g;
  if (!take_all(f, e, id) || !take_name(f, name, e) ||
      !take_all(f, e, x, y, age, hunger, energy, mood, job, home, pa, pb, generation, delivered, g)) {
    return false;
  }
  Durivov d = read_monster(id, std::move(name), g, x, y, age);
  set_if_finite(d.hunger, hunger);
  set_if_finite(d.energy, energy);
  set_if_finite(d.mood, mood);
  d.job = job_from_save_number(job);
  d.home = home != 0 ? std::optional<std::uint32_t>(home) : std::nullopt;
  d.parents = parents_of(pa, pb);
  d.generation = generation;
  d.delivered = delivered;
  // What a monster was doing is not in the file, so it starts out loafing. `place_explorers` later
  // replaces this for members of the expedition.
  d.activity = Loafing{0.5f};
  r.state.village.monsters.push_back(std::move(d));
  return true;
}

bool read_friend(ReadState& r, LineFields& f, std::string& e) {
  std::uint32_t a = 0, b = 0;
  float strength = 0.0f;
  if (!take_all(f, e, a, b, strength)) return false;
  // The smaller id goes first, so a line with 9 and 4 and one with 4 and 9 name the same
  // friendship. The later line replaces the strength of the earlier.
  r.state.friendships[{std::min(a, b), std::max(a, b)}] = nan_clamp(strength, 0.0f, 1.0f);
  return true;
}

bool read_expedition(ReadState& r, LineFields& f, std::string& e) {
  Expedition x;
  std::uint8_t setting_off = 0;
  if (!take_all(f, e, setting_off, x.time_left, x.setting_off_time, x.start_x, x.start_y)) return false;
  x.setting_off = setting_off != 0;
  // A trip time that is not a number would never run out; the trip's own length lets it end.
  x.time_left = finite_or(x.time_left, Expedition{}.time_left);
  x.setting_off_time = finite_or(x.setting_off_time, Expedition{}.setting_off_time);
  finite_position(x.start_x, x.start_y);
  x.scene_seed = 1;
  // The rest of the line has no fixed length. A field that starts with d is the destination, a
  // number is a member's id, and other fields are passed over. So `12 7 d2` gives members 12 and 7
  // and destination 2, while d5 falls back to destination 0.
  for (; f.next < f.fields.size(); ++f.next) {
    const std::string_view field = f.fields[f.next];
    std::uint64_t v = 0;
    if (field[0] == 'd') {
      const bool ok = parse_unsigned_text(field.substr(1), 255, v) && v <= 2;
      x.destination = static_cast<Destination>(ok ? v : 0);
    } else if (parse_unsigned_text(field, std::numeric_limits<std::uint32_t>::max(), v)) {
      x.members.push_back(static_cast<std::uint32_t>(v));
    }
  }
  r.state.expedition = std::move(x);
  return true;
}

bool read_expedition_loot(ReadState& r, LineFields& f, std::string& e) {
  // The loot belongs to the expedition read before it; without one the line is accepted and its
  // fields are not looked at.
  if (!r.state.expedition) return true;
  Goods haul{};
  Goods collected{};
  std::uint32_t seed = 0;
  std::uint8_t found = 0;
  if (!take_all(f, e, haul[0], haul[1], haul[2], haul[3], collected[0], collected[1], collected[2], collected[3],
                seed, found)) {
    return false;
  }
  Expedition& x = *r.state.expedition;
  x.haul = haul;
  x.collected = collected;
  x.scene_seed = seed;
  x.egg_found = found != 0;
  return true;
}

bool read_expedition_egg(ReadState& r, LineFields& f, std::string& e) {
  Genome g;
  if (!take(f, g, e)) return false;
  if (r.state.expedition) r.state.expedition->egg = g;
  return true;
}

// The words have to match the keys in save_writer.cpp, since a mismatched line would be skipped
// without a message. `seed` is not here because `find_seed` reads it beforehand.
const std::unordered_map<std::string_view, LineHandler>& line_handlers() {
  static const std::unordered_map<std::string_view, LineHandler> table{
      {"saved_at", read_saved_at},
      {"time", read_time},
      {"played", read_played},
      {"next_durivov_id", read_next_id},
      {"village_next_id", read_village_id},
      {"visitor_timer", read_visitor_timer},
      {"season_shift", read_season_shift},
      {"year_days", read_year_days},
      {"rng", read_rng},
      {"stock", read_stock},
      {"rates", read_rates},
      {"camera", read_camera},
      {"stats", read_stats},
      {"upgrades", read_upgrades},
      {"fish_book", read_fish_book},
      {"prey_due", read_prey_due},
      {"treat", read_treat},
      {"snowmonster", read_snowmonster},
      {"pumpkins", read_pumpkin},
      {"pot", read_pot},
      {"settings", read_settings},
      {"node", read_node},
      {"planted", read_planted},
      {"building", read_building},
      {"egg", read_egg},
      {"kept", read_kept},
      {"durivov", read_durivov},
      {"friend", read_friend},
      {"expedition", read_expedition},
      {"expedition_loot", read_expedition_loot},
      {"expedition_egg", read_expedition_egg},
  };
  return table;
}

std::optional<std::string> read_header(const std::vector<std::string_view>& lines, std::uint32_t& version) {
  if (lines.empty()) return "empty save";
  const std::vector<std::string_view> header = split_fields(lines[0]);
  if (header.empty() || header[0] != save_magic) return "not a Durivov Wendle save";
  std::uint64_t v = 0;
  if (header.size() < 2 || !parse_unsigned_text(header[1], std::numeric_limits<std::uint32_t>::max(), v)) {
    return "missing version";
  }
  if (v > save_version) return fmt::format("save version {} is newer than this game", v);
  version = static_cast<std::uint32_t>(v);
  return std::nullopt;
}

// The seed is needed before the other lines can be read, wherever its own line stands. A seed line
// whose number does not read is passed over and the search goes on.
std::optional<std::uint64_t> find_seed(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    if (!line.starts_with("seed ")) continue;
    std::uint64_t seed = 0;
    if (parse_unsigned_text(trim_white_space(line.substr(5)), std::numeric_limits<std::uint64_t>::max(), seed)) return seed;
  }
  return std::nullopt;
}

}  // namespace

std::variant<ParsedSave, std::string> parse_save(std::string_view text) {
  // Checked here, at the one entry, so that no caller can hand the writer text it would refuse later.
  if (!utf8_valid(text)) return std::string("the save is not valid UTF-8 text");
  // An editor may put a byte-order mark before the header.
  if (text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
  const std::vector<std::string_view> lines = split_lines(text);
  ReadState r{};
  if (std::optional<std::string> err = read_header(lines, r.version)) return *std::move(err);
  const std::optional<std::uint64_t> seed = find_seed(lines);
  if (!seed) return std::string("missing seed");

  r.state = new_world(*seed);
  // Whatever the fresh world holds in these lists is cleared, or it would stand beside what the
  // file brings. Its other values stay as defaults for lines the file does not have.
  r.state.village.monsters.clear();
  r.state.village.buildings.clear();
  r.state.ui.toasts.clear();
  r.state.played = 0.0;
  r.saved_at = now_unix_secs();

  const auto& handlers = line_handlers();
  LineFields f;
  std::string err;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    f.fields = split_fields(lines[i]);
    if (f.fields.empty()) continue;
    const auto it = handlers.find(f.fields[0]);
    if (it == handlers.end()) continue;
    f.next = 1;
    f.line = i + 1;
    if (!it->second(r, f, err)) return err;
  }
  if (std::optional<std::string> fail = finish_reading(r)) return *std::move(fail);
  return ParsedSave{std::move(r.state), r.saved_at};
}

std::variant<ReadableSave, std::string> parse_save_as_far_as_it_reads(std::string_view text) {
  const bool cut = !text.empty() && text.back() != '\n';
  // The whole text is tried first, since a last line may be complete but for its newline. The text
  // handed back then gets that newline.
  std::variant<ParsedSave, std::string> whole = parse_save(text);
  if (ParsedSave* ok = std::get_if<ParsedSave>(&whole)) {
    return ReadableSave{std::move(*ok), cut ? std::string(text) + "\n" : std::string(text), cut};
  }
  if (!cut) return std::get<std::string>(std::move(whole));
  // A number, a genome or a character cut short does not read, and would cost every line before it.
  const std::string_view ended = text.substr(0, text.rfind('\n') + 1);
  // The text now ends behind its last newline. Without a newline rfind gives npos, npos + 1 wraps
  // to 0, and the empty text fails too.
  std::variant<ParsedSave, std::string> rest = parse_save(ended);
  if (ParsedSave* ok = std::get_if<ParsedSave>(&rest)) return ReadableSave{std::move(*ok), std::string(ended), true};
  // Both tries failed: the message returned is the first one, which speaks of the text as it was
  // given.
  return std::get<std::string>(std::move(whole));
}

}  // namespace wendle
