/*
 * Turns a game state into the text that `parse_save` reads back. Each record becomes one line: a
 * key, its fields with a space before each, and a newline. The writers append to the one string in
 * `Writer`, group by group, starting with the header. Fields carry no names, so their order within
 * a line has to match the reader's handler for that key; a field put in the middle would shift
 * those behind it.
 */
#include "sim/save/save.h"

#include <charconv>
#include <variant>

#include <fmt/format.h>

#include "base/platform.h"
#include "sim/save/save_codes.h"
#include "sim/save/save_numbers.h"

namespace wendle {
namespace {

// `text` puts the space ahead of the field, so a key needs none after it. A space inside a field
// would split it in two, which is why names are escaped first.
struct Writer {
  std::string out;
  void key(std::string_view k) { out.append(k); }
  void text(std::string_view t) {
    out.push_back(' ');
    out.append(t);
  }
  void f32(float v) { text(format_f32(v)); }
  void f64(double v) { text(format_f64(v)); }
  void u(std::uint64_t v) {
    // A 64-bit number has at most 20 digits. to_chars writes no terminator, so the length comes
    // from the returned pointer.
    char buf[24];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    text(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
  void flag(bool b) { u(b ? 1 : 0); }
  void end() { out.push_back('\n'); }
};

void write_header_values(Writer& w, const GameState& s, double saved_at) {
  // Assigns rather than appends, so this must run before the other writers.
  w.out = fmt::format("{} {}\n", save_magic, save_version);
  w.key("saved_at"), w.f64(saved_at), w.end();
  w.key("seed"), w.u(s.seed), w.end();
  w.key("rng"), w.u(s.live_rng.state), w.u(s.live_rng.increment), w.end();
  w.key("time"), w.f64(s.clock), w.end();
  w.key("played"), w.f64(s.played), w.end();
  w.key("next_durivov_id"), w.u(s.next_durivov_id), w.end();
  w.key("visitor_timer"), w.f32(s.visitor_timer), w.end();
  w.key("season_shift"), w.u(s.season_shift), w.end();
  // Tells the reader that the season shift counts in a year of 80 days; without this line it would
  // assume 365 and convert the shift.
  w.key("year_days"), w.u(80), w.end();
  w.key("stock");
  for (double v : s.village.stock) w.f64(v);
  w.end();
  w.key("upgrades");
  for (std::uint32_t v : s.village.upgrade_levels) w.u(v);
  w.end();
  w.key("rates");
  for (double v : s.rates) w.f64(v);
  w.end();
  w.key("stats");
  for (std::uint32_t v : s.stats) w.u(v);
  w.end();
  w.key("village_next_id"), w.u(s.village.next_building_id), w.end();
  w.key("camera"), w.f32(s.camera.x), w.f32(s.camera.y), w.f32(s.camera.zoom), w.end();
  w.key("fish_book");
  for (std::uint32_t v : s.fish_book) w.u(v);
  w.end();
}

void write_treats_and_settings(Writer& w, const GameState& s) {
  for (const ActiveTreat& t : s.treats) {
    w.key("treat"), w.u(static_cast<std::uint8_t>(t.kind)), w.f32(t.x), w.f32(t.y), w.f32(t.time_left), w.end();
  }
  for (const SnowDurivov& m : s.snow_monsters) {
    w.key("snowmonster"), w.f32(m.x), w.f32(m.y), w.f32(m.variation), w.f32(m.growth), w.end();
  }
  for (const Pot& p : s.pots) {
    w.key("pot"), w.u(p.wheel_id), w.u(p.slot), w.f32(p.variation), w.u(p.style), w.end();
  }
  for (const Pumpkin& p : s.pumpkins) {
    w.key("pumpkins"), w.f32(p.x), w.f32(p.y), w.f32(p.variation), w.f32(p.growth), w.end();
  }
  const Settings& st = s.settings;
  w.key("settings"), w.f32(st.resolution_scale), w.u(st.fps_cap), w.flag(st.perf_stats != 0);
  // The 2 fills the place of a field that `read_settings` reads and drops.
  w.f32(st.interface_size), w.u(2), w.flag(st.effects != 0), w.u(st.sound_level), w.flag(st.help_out != 0);
  w.end();
}

void write_nodes(Writer& w, const GameState& s) {
  for (const WorldNode& n : s.map.nodes) {
    // The reader adds planted trees to the map anew, so they are written in full. Another node
    // gets a line only when some of it is gone: 3 of 5 is written, 5 of 5 is not.
    if (n.planter) {
      w.key("planted"), w.u(n.id), w.u(n.species), w.f32(n.x), w.f32(n.y), w.flag(n.planted != 0);
      w.f32(n.growth), w.f32(n.amount), w.f32(n.regrow_timer), w.u(n.planted_day);
      w.text(escape_text_field(*n.planter, ' ', '_'));
      w.end();
    } else if (n.amount < n.max_amount) {
      w.key("node"), w.u(n.id), w.f32(n.amount), w.f32(n.regrow_timer), w.end();
    }
  }
  if (!s.map.prey_due.empty()) {
    w.key("prey_due");
    for (float v : s.map.prey_due) w.f32(v);
    w.end();
  }
}

void write_buildings(Writer& w, const GameState& s) {
  for (const Building& b : s.village.buildings) {
    w.key("building"), w.u(b.id), w.u(building_save_code(b.kind)), w.f32(b.x), w.f32(b.y), w.u(b.level);
    w.f32(b.progress), w.f32(b.crop_growth), w.f32(b.size), w.flag(b.has_dock), w.flag(b.has_splash_pad);
    w.f64(b.expires_at), w.u(b.saplings);
    w.end();
    // Eggs follow their building directly, since `read_egg` looks for the id among the buildings
    // already read.
    for (const Egg& e : b.eggs) {
      w.key("egg"), w.u(b.id), w.f32(e.progress), w.u(e.generation), w.u(e.parent_a), w.u(e.parent_b);
      w.text(genome_hex(e.genome));
      w.end();
    }
  }
}

bool walking_to_meadow(const Durivov& d) {
  return std::holds_alternative<GoingToMeadow>(d.activity) || std::holds_alternative<LeavingForMeadow>(d.activity);
}

void write_kept(Writer& w, const Durivov& d, double settled_at) {
  w.key("kept"), w.f64(settled_at), w.u(d.id), w.text(escape_text_field(d.name, ' ', '_'));
  w.f32(d.x), w.f32(d.y), w.f32(d.age), w.f32(d.mood), w.u(job_save_number(d.job));
  w.u(d.parents ? d.parents->first : 0), w.u(d.parents ? d.parents->second : 0), w.u(d.generation);
  w.f32(d.delivered), w.f32(d.hunger), w.text(genome_hex(d.genome));
  w.end();
}

void write_monsters(Writer& w, const GameState& s) {
  for (const FarMeadowResident& r : s.meadow_residents) write_kept(w, r.durivov, r.settled_at);
  for (const Durivov& d : s.village.monsters) {
    // A monster on its way to the meadow is saved as settled there at the present clock, so
    // loading ends its walk.
    if (walking_to_meadow(d)) write_kept(w, d, s.clock);
  }
  for (const Durivov& d : s.village.monsters) {
    // Already written as kept; a second line would bring the same monster back twice.
    if (walking_to_meadow(d)) continue;
    w.key("durivov"), w.u(d.id), w.text(escape_text_field(d.name, ' ', '_'));
    w.f32(d.x), w.f32(d.y), w.f32(d.age), w.f32(d.hunger), w.f32(d.energy), w.f32(d.mood);
    w.u(job_save_number(d.job)), w.u(d.home.value_or(0));
    w.u(d.parents ? d.parents->first : 0), w.u(d.parents ? d.parents->second : 0), w.u(d.generation);
    w.f32(d.delivered), w.text(genome_hex(d.genome));
    w.end();
  }
  // The map is ordered by pair, so the lines come out sorted by (a, b).
  for (const auto& [pair, strength] : s.friendships) {
    // The negated test leaves out NaN as well as bonds below 0.02.
    if (!(strength >= 0.02f)) continue;
    w.key("friend"), w.u(pair.first), w.u(pair.second), w.f32(strength), w.end();
  }
}

void write_expedition(Writer& w, const GameState& s) {
  if (!s.expedition) return;
  const Expedition& e = *s.expedition;
  w.key("expedition"), w.flag(e.setting_off), w.f32(e.time_left), w.f32(e.setting_off_time);
  w.f32(e.start_x), w.f32(e.start_y);
  for (std::uint32_t id : e.members) w.u(id);
  // The d sets the destination apart from the member ids before it, whose number varies.
  w.text(fmt::format("d{}", static_cast<unsigned>(e.destination)));
  w.end();
  w.key("expedition_loot");
  for (double v : e.haul) w.f64(v);
  for (double v : e.collected) w.f64(v);
  w.u(e.scene_seed), w.flag(e.egg_found), w.end();
  if (e.egg) w.key("expedition_egg"), w.text(genome_hex(*e.egg)), w.end();
}

}  // namespace

std::string save_text_at(const GameState& state, double saved_at) {
  Writer w;
  w.out.reserve(64 * 1024);
  write_header_values(w, state, saved_at);
  write_treats_and_settings(w, state);
  write_nodes(w, state);
  write_buildings(w, state);
  write_monsters(w, state);
  write_expedition(w, state);
  // `w.out` is a member and not a local of its own, so without the move the whole text would be
  // copied.
  return std::move(w.out);
}

std::string save_text(const GameState& state) { return save_text_at(state, now_unix_secs()); }

}  // namespace wendle
