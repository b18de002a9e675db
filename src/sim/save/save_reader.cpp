#include "sim/save/save.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <system_error>
#include <unordered_map>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/numeric.h"
#include "base/platform.h"
#include "base/utf8.h"
#include "sim/village/calendar.h"
#include "sim/village/grove.h"
#include "sim/village/pond.h"
#include "sim/monster/social.h"

namespace wendle {
namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// ---- Numbers as text ----------------------------------------------------------------------------

// The shortest digits come from the scientific form ("3e+10", "1.5e-07"); they are then laid out
// positionally, since a fixed conversion would print every digit of a large value (30000001024).
template <class F>
std::string format_float(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  std::string out;
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  // The point goes after digit number exponent + 1.
  const int point = exponent + 1;
  const auto count = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point), std::string::npos);
  }
  return out;
}

bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks "digits [. digits] [e [sign] digits]" (at least one mantissa digit) and, for a value too
// large or too small for the width, says which way it fell.
struct DecimalShape {
  bool ok = false;
  bool overflows = false;  // only meaningful when the conversion is out of range
};

DecimalShape decimal_shape(std::string_view s) {
  std::size_t i = 0;
  std::size_t int_digits = 0;  // after leading zeros
  std::size_t frac_zeros = 0;  // zeros after the point before the first other digit
  bool seen_nonzero = false;
  bool any_digit = false;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    any_digit = true;
    if (s[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && is_digit(s[i]); ++i) {
      any_digit = true;
      if (s[i] != '0') seen_nonzero = true;
      if (!seen_nonzero) ++frac_zeros;
    }
  }
  if (!any_digit) return {};
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return {};
    for (; i < s.size() && is_digit(s[i]); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000LL);
    if (negative) exponent = -exponent;
  }
  if (i != s.size()) return {};
  const long long magnitude =
      int_digits > 0 ? static_cast<long long>(int_digits) : -static_cast<long long>(frac_zeros);
  return {true, magnitude + exponent > 0};
}

template <class F>
bool parse_float_text(std::string_view text, F& out) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return false;
  if (equals_lower(body, "inf") || equals_lower(body, "infinity")) {
    out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    return true;
  }
  if (equals_lower(body, "nan")) {
    out = std::numeric_limits<F>::quiet_NaN();
    return true;
  }
  const DecimalShape shape = decimal_shape(body);
  if (!shape.ok) return false;
  F v{};
  const std::from_chars_result r = std::from_chars(body.data(), body.data() + body.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    v = shape.overflows ? std::numeric_limits<F>::infinity() : F(0);
  } else if (r.ec != std::errc{} || r.ptr != body.data() + body.size()) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

// ---- Fields -------------------------------------------------------------------------------------

bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Bytes of white space at `pos`, 0 when there is none.
std::size_t space_at(std::string_view s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) return (b == ' ' || (b >= 0x09 && b <= 0x0D)) ? 1 : 0;
  const Utf8Step step = utf8_next(s, pos);
  return step.valid && is_unicode_space(step.code_point) ? step.length : 0;
}

std::size_t non_space_length(std::string_view s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  return b < 0x80 ? 1 : utf8_next(s, pos).length;
}

std::string missing_field(const LineFields& f) { return fmt::format("line {}: missing field", f.line); }
std::string bad_value(const LineFields& f, std::string_view v) { return fmt::format("line {}: bad value {}", f.line, v); }

// Each `take` reads the next field into `out` or leaves the load's message in `err`.
bool take_text(LineFields& f, std::string_view& out, std::string& err) {
  if (f.next >= f.fields.size()) {
    err = missing_field(f);
    return false;
  }
  out = f.fields[f.next++];
  return true;
}

template <class F>
bool take_float(LineFields& f, F& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  if (parse_float_text(t, out)) return true;
  err = bad_value(f, t);
  return false;
}

template <class U>
bool take_unsigned(LineFields& f, U& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  std::uint64_t v = 0;
  if (parse_unsigned_text(t, std::numeric_limits<U>::max(), v)) {
    out = static_cast<U>(v);
    return true;
  }
  err = bad_value(f, t);
  return false;
}

bool take(LineFields& f, double& out, std::string& err) { return take_float(f, out, err); }
bool take(LineFields& f, float& out, std::string& err) { return take_float(f, out, err); }
bool take(LineFields& f, std::uint64_t& out, std::string& err) { return take_unsigned(f, out, err); }
bool take(LineFields& f, std::uint32_t& out, std::string& err) { return take_unsigned(f, out, err); }
bool take(LineFields& f, std::uint8_t& out, std::string& err) { return take_unsigned(f, out, err); }
// A flag is a byte; any value but 0 is set.
bool take(LineFields& f, bool& out, std::string& err) {
  std::uint8_t v = 0;
  if (!take_unsigned(f, v, err)) return false;
  out = v != 0;
  return true;
}

bool take(LineFields& f, Genome& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  FieldResult<Genome> g = parse_genome_field(t);
  if (auto* msg = std::get_if<std::string>(&g)) {
    err = std::move(*msg);
    return false;
  }
  out = std::get<Genome>(g);
  return true;
}

bool take_name(LineFields& f, std::string& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  out = escape_text_field(t, '_', ' ');
  return true;
}

// All of the fields, in order; the first failure wins.
template <class... T>
bool take_all(LineFields& f, std::string& err, T&... out) {
  return (take(f, out, err) && ...);
}

// An optional field: its default when missing or bad, and its message dropped.
template <class T>
void take_or(LineFields& f, T& out, T fallback) {
  std::string ignored;
  if (!take(f, out, ignored)) out = fallback;
}

template <class T>
FieldResult<T> field_result(LineFields& f) {
  T v{};
  std::string err;
  if (take(f, v, err)) return v;
  return err;
}

// ---- Writing ------------------------------------------------------------------------------------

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
    char buf[24];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    text(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
  void flag(bool b) { u(b ? 1 : 0); }
  void end() { out.push_back('\n'); }
};

void write_header_values(Writer& w, const GameState& s, double saved_at) {
  w.out = fmt::format("{} {}\n", save_magic, save_version);
  w.key("saved_at"), w.f64(saved_at), w.end();
  w.key("seed"), w.u(s.seed), w.end();
  w.key("rng"), w.u(s.live_rng.state), w.u(s.live_rng.increment), w.end();
  w.key("time"), w.f64(s.clock), w.end();
  w.key("played"), w.f64(s.played), w.end();
  w.key("next_durivov_id"), w.u(s.next_durivov_id), w.end();
  w.key("visitor_timer"), w.f32(s.visitor_timer), w.end();
  w.key("season_shift"), w.u(s.season_shift), w.end();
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
  w.f32(st.interface_size), w.u(2), w.flag(st.effects != 0), w.u(st.sound_level), w.flag(st.help_out != 0);
  w.end();
}

void write_nodes(Writer& w, const GameState& s) {
  for (const WorldNode& n : s.map.nodes) {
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
    if (walking_to_meadow(d)) write_kept(w, d, s.clock);
  }
  for (const Durivov& d : s.village.monsters) {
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
  w.text(fmt::format("d{}", static_cast<unsigned>(e.destination)));
  w.end();
  w.key("expedition_loot");
  for (double v : e.haul) w.f64(v);
  for (double v : e.collected) w.f64(v);
  w.u(e.scene_seed), w.flag(e.egg_found), w.end();
  if (e.egg) w.key("expedition_egg"), w.text(genome_hex(*e.egg)), w.end();
}

}  // namespace

// ---- Public helpers -----------------------------------------------------------------------------

std::string format_f32(float v) { return format_float(v); }
std::string format_f64(double v) { return format_float(v); }

bool parse_unsigned_text(std::string_view text, std::uint64_t max, std::uint64_t& out) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) return false;
  std::uint64_t v = 0;
  const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || v > max) return false;
  out = v;
  return true;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t space = space_at(line, i);
    if (space > 0) {
      if (start != std::string_view::npos) out.push_back(line.substr(start, i - start));
      start = std::string_view::npos;
      i += space;
    } else {
      if (start == std::string_view::npos) start = i;
      i += non_space_length(line, i);
    }
  }
  if (start != std::string_view::npos) out.push_back(line.substr(start));
  return out;
}

std::string_view trim_white_space(std::string_view s) {
  const std::vector<std::string_view> parts = split_fields(s);
  if (parts.empty()) return {};
  const char* first = parts.front().data();
  const char* last = parts.back().data() + parts.back().size();
  return {first, static_cast<std::size_t>(last - first)};
}

FieldResult<std::string_view> next_field(LineFields& f) {
  std::string_view v;
  std::string err;
  if (take_text(f, v, err)) return v;
  return err;
}
FieldResult<double> parse_f64_field(LineFields& f) { return field_result<double>(f); }
FieldResult<float> parse_f32_field(LineFields& f) { return field_result<float>(f); }
FieldResult<std::uint64_t> parse_u64_field(LineFields& f) { return field_result<std::uint64_t>(f); }
FieldResult<std::uint32_t> parse_u32_field(LineFields& f) { return field_result<std::uint32_t>(f); }
FieldResult<std::uint8_t> parse_u8_field(LineFields& f) { return field_result<std::uint8_t>(f); }

std::string genome_hex(const Genome& genome) {
  std::string out;
  out.reserve(gene_count * 8);
  constexpr char digits[] = "0123456789abcdef";
  for (float g : genome.genes) {
    const auto bits = std::bit_cast<std::uint32_t>(g);
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(digits[(bits >> shift) & 0xFu]);
  }
  return out;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One gene of eight characters: an optional "+", then hexadecimal digits.
bool parse_gene(std::string_view group, std::uint32_t& bits) {
  if (group[0] == '+') group.remove_prefix(1);
  if (group.empty()) return false;
  bits = 0;
  for (char c : group) {
    const int v = hex_value(c);
    if (v < 0) return false;
    bits = (bits << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}

// Genes a short genome lacks, from a hash of the genes it has; never a goo body.
float filled_gene(std::uint32_t c, std::uint32_t a) {
  std::uint32_t d = (c * 0x85ebca6bu) ^ a;
  d ^= d >> 16;
  d *= 0x7feb352du;
  d ^= d >> 15;
  d *= 0x846ca68bu;
  return static_cast<float>((d >> 8) ^ (d >> 24)) * (1.0f / 16777216.0f);
}

}  // namespace

FieldResult<Genome> parse_genome_field(std::string_view field) {
  if (field.size() > gene_count * 8 || field.size() % 8 != 0) {
    return fmt::format("genome has {} chars, expected 512", field.size());
  }
  Genome g;
  const std::size_t n = field.size() / 8;
  std::uint32_t a = 0x9e3779b9u;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t bits = 0;
    if (!parse_gene(field.substr(i * 8, 8), bits)) return std::string("invalid digit found in string");
    a = hash_lowbias(a ^ bits);
    // A file is anyone's: NaN would reach the body plan's counts and indices, so it becomes 0.
    // Infinities clamp like any other value out of range.
    const float gene = std::bit_cast<float>(bits);
    g.genes[i] = std::isnan(gene) ? 0.0f : std::clamp(gene, 0.0f, 1.0f);
  }
  for (std::size_t c = n; c < gene_count; ++c) {
    g.genes[c] = c == 61 ? 0.0f : filled_gene(static_cast<std::uint32_t>(c), a);
  }
  return g;
}

std::string escape_text_field(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

std::uint8_t building_save_code(BuildingKind kind) {
  switch (kind) {
    case BuildingKind::LampPost: return 12;
    case BuildingKind::Campfire: return 13;
    case BuildingKind::BirdFeeder: return 14;
    case BuildingKind::Tetherball: return 15;
    case BuildingKind::TreeNursery: return 16;
    case BuildingKind::Sandbox: return 17;
    case BuildingKind::PotteryWheel: return 18;
    default: return static_cast<std::uint8_t>(kind);
  }
}

BuildingKind saved_building_kind(std::uint64_t code) {
  constexpr BuildingKind late[7] = {BuildingKind::LampPost, BuildingKind::Campfire,     BuildingKind::BirdFeeder,
                                    BuildingKind::Tetherball, BuildingKind::TreeNursery, BuildingKind::Sandbox,
                                    BuildingKind::PotteryWheel};
  if (code <= 11) return static_cast<BuildingKind>(code);
  if (code <= 18) return late[code - 12];
  return BuildingKind::None;
}

std::uint8_t job_save_number(Job job) {
  switch (job) {
    case Job::Lumber: return 1;
    case Job::Mine: return 2;
    case Job::Hunt: return 3;
    case Job::Farm: return 4;
    case Job::Build: return 5;
    case Job::Loaf: return 6;
    default: return 0;
  }
}

Job job_from_save_number(std::uint64_t number) {
  constexpr Job jobs[7] = {Job::Forage, Job::Lumber, Job::Mine, Job::Hunt, Job::Farm, Job::Build, Job::Loaf};
  return number <= 6 ? jobs[number] : Job::Forage;
}

std::string save_text_at(const GameState& state, double saved_at) {
  Writer w;
  w.out.reserve(64 * 1024);
  write_header_values(w, state, saved_at);
  write_treats_and_settings(w, state);
  write_nodes(w, state);
  write_buildings(w, state);
  write_monsters(w, state);
  write_expedition(w, state);
  return std::move(w.out);
}

std::string save_text(const GameState& state) { return save_text_at(state, now_unix_secs()); }

// ---- Reading ------------------------------------------------------------------------------------

namespace {

struct HeldNode {
  std::uint32_t id = 0;
  float amount = 0.0f;
  float timer = 0.0f;
};

struct HeldPlanted {
  std::string planter;
  std::uint32_t id = 0;
  std::uint32_t day = 0;
  float x = 0.0f;
  float y = 0.0f;
  float growth = 0.0f;
  float amount = 0.0f;
  float timer = 0.0f;
  std::uint8_t species = 0;
  std::uint8_t planted = 0;
};

// What the lines leave for the steps after the last one.
struct ReadState {
  GameState state;
  std::vector<HeldNode> nodes;
  std::vector<HeldPlanted> planted;
  std::vector<std::size_t> egg_order;  // the building of each egg kept, in file order
  double saved_at = 0.0;
  std::uint32_t version = 0;
  std::uint32_t year_days = 365;
  std::uint32_t season_shift = 0;
  bool season_shift_seen = false;
};

using LineHandler = bool (*)(ReadState&, LineFields&, std::string&);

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
  r.state.live_rng = Pcg32{state, inc | 1u};
  return true;
}

bool read_goods(LineFields& f, std::string& e, Goods& out) {
  Goods g{};
  if (!take_all(f, e, g[0], g[1], g[2], g[3])) return false;
  for (std::size_t i = 0; i < g.size(); ++i) out[i] = finite_or(g[i], out[i]);
  return true;
}
bool read_stock(ReadState& r, LineFields& f, std::string& e) { return read_goods(f, e, r.state.village.stock); }
bool read_rates(ReadState& r, LineFields& f, std::string& e) { return read_goods(f, e, r.state.rates); }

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
  if (kind >= treat_kind_count) return true;
  t.kind = static_cast<TreatKind>(kind);
  finite_position(t.x, t.y);
  t.time_left = finite_or(t.time_left, treat_duration(r.state.tuning, t.kind));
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
  // eggs would only cost time in every step. The monsters read later take their share in `finish`.
  if (r.egg_order.size() >= r.state.tuning.max_monsters) return true;
  for (std::size_t i = 0; i < r.state.village.buildings.size(); ++i) {
    Building& b = r.state.village.buildings[i];
    if (b.id == building) {
      b.eggs.push_back(std::move(egg));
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
  d.activity = Loafing{0.5f};
  r.state.village.monsters.push_back(std::move(d));
  return true;
}

bool read_friend(ReadState& r, LineFields& f, std::string& e) {
  std::uint32_t a = 0, b = 0;
  float strength = 0.0f;
  if (!take_all(f, e, a, b, strength)) return false;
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

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

namespace {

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

std::optional<std::uint64_t> find_seed(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    if (!line.starts_with("seed ")) continue;
    std::uint64_t seed = 0;
    if (parse_unsigned_text(trim_white_space(line.substr(5)), std::numeric_limits<std::uint64_t>::max(), seed)) return seed;
  }
  return std::nullopt;
}

// ---- After the last line ------------------------------------------------------------------------

// A party is at most three explorers: only the first distinct ids of monsters that exist come along,
// so a line of thousands of ids builds no rig or body plan for each.
void keep_real_explorers(GameState& s) {
  if (!s.expedition) return;
  std::vector<std::uint32_t> ids;
  ids.reserve(s.village.monsters.size());
  for (const Durivov& d : s.village.monsters) ids.push_back(d.id);
  std::sort(ids.begin(), ids.end());
  std::vector<std::uint32_t> kept;
  for (std::uint32_t id : s.expedition->members) {
    if (kept.size() == max_explorers) break;
    if (!std::binary_search(ids.begin(), ids.end(), id)) continue;
    if (std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
  }
  s.expedition->members = std::move(kept);
}

// Eggs count as monsters to come: beyond the village limit, the later eggs of the file are dropped.
void keep_eggs_within_limit(ReadState& r) {
  GameState& s = r.state;
  const std::size_t limit = s.tuning.max_monsters;
  const std::size_t monsters = s.village.monsters.size();
  const std::size_t room = monsters >= limit ? 0 : limit - monsters;
  if (r.egg_order.size() <= room) return;
  std::vector<std::size_t> keep(s.village.buildings.size(), 0);
  for (std::size_t i = 0; i < room; ++i) ++keep[r.egg_order[i]];
  for (std::size_t b = 0; b < keep.size(); ++b) s.village.buildings[b].eggs.resize(keep[b]);
}

void place_explorers(GameState& s) {
  if (!s.expedition) return;
  const Expedition& x = *s.expedition;
  for (std::size_t i = 0; i < x.members.size(); ++i) {
    for (Durivov& d : s.village.monsters) {
      if (d.id != x.members[i]) continue;
      if (x.setting_off) {
        d.activity = SettingOff{x.start_x, x.start_y + (static_cast<float>(i) - 1.0f) * 40.0f};
      } else {
        d.activity = Exploring{};
      }
      break;
    }
  }
}

// Older saves counted the season shift in a year of `year_days`; keep the same point of the season.
void apply_season_shift(ReadState& r) {
  if (!r.season_shift_seen) return;
  GameState& s = r.state;
  if (r.year_days == 80) {
    s.season_shift = r.season_shift % 80u;
    return;
  }
  const std::uint32_t days = calendar_day(s.clock, s.tuning.day_length);
  const std::uint64_t year = std::max<std::uint32_t>(r.year_days, 1u);
  const auto d = static_cast<std::uint32_t>((static_cast<std::uint64_t>(r.season_shift) + days) % year);
  const std::uint32_t m = game_day_of_year(d);
  s.season_shift = (m + 80u - days % 80u) % 80u;
}

void clear_goo_gene(GameState& s) {
  for (Durivov& d : s.village.monsters) {
    d.genome.genes[61] = 0.0f;
    d.plan = express_genome(d.genome);
    d.rig = rig_new(d.plan, d.x, d.y);
  }
  for (Building& b : s.village.buildings) {
    for (Egg& e : b.eggs) e.genome.genes[61] = 0.0f;
  }
}

// Counters below the ids read would hand out an id twice.
void raise_id_counters(GameState& s) {
  const auto above = [](std::uint32_t counter, std::uint32_t id) {
    return id == std::numeric_limits<std::uint32_t>::max() ? id : std::max(counter, id + 1u);
  };
  for (const Durivov& d : s.village.monsters) s.next_durivov_id = above(s.next_durivov_id, d.id);
  for (const FarMeadowResident& m : s.meadow_residents) s.next_durivov_id = above(s.next_durivov_id, m.durivov.id);
  for (const Building& b : s.village.buildings) s.village.next_building_id = above(s.village.next_building_id, b.id);
}

void restore_nodes(ReadState& r) {
  GameState& s = r.state;
  std::unordered_map<std::uint32_t, std::size_t> by_id;
  by_id.reserve(s.map.nodes.size());
  for (std::size_t i = 0; i < s.map.nodes.size(); ++i) by_id.emplace(s.map.nodes[i].id, i);
  for (const HeldNode& h : r.nodes) {
    const auto it = by_id.find(h.id);
    if (it == by_id.end()) continue;
    WorldNode& n = s.map.nodes[it->second];
    n.amount = nan_clamp(h.amount, 0.0f, n.max_amount);
    n.regrow_timer = h.timer;
  }
  for (HeldPlanted& p : r.planted) {
    push_sapling_node(s, p.id, static_cast<TreeSpecies>(p.species), p.x, p.y);
    WorldNode& n = s.map.nodes.back();
    n.planter = std::move(p.planter);
    n.growth = p.growth;
    n.planted_day = p.day;
    n.planted = p.planted;
    n.species = p.species;
    n.amount = nan_clamp(p.amount, 0.0f, n.max_amount);
    n.regrow_timer = p.timer;
  }
}

std::optional<std::string> finish(ReadState& r) {
  GameState& s = r.state;
  const auto hearth = std::find_if(s.village.buildings.begin(), s.village.buildings.end(),
                                   [](const Building& b) { return b.kind == BuildingKind::Hearth; });
  if (hearth == s.village.buildings.end()) return "save has no hearth";
  keep_real_explorers(s);
  keep_eggs_within_limit(r);
  place_explorers(s);
  best_friends(s);
  apply_season_shift(r);
  if (r.version < 5) rebase_clock(s);
  if (s.played >= 1e12) s.played = 0.0;
  if (r.version < 2) clear_goo_gene(s);
  raise_id_counters(s);
  expand_village(s.map, hearth->level, s.tuning);
  restore_nodes(r);
  grow_ponds_on_load(s);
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
  if (std::optional<std::string> fail = finish(r)) return *std::move(fail);
  return ParsedSave{std::move(r.state), r.saved_at};
}

void rebase_clock(GameState& state) {
  const double day = static_cast<double>(state.tuning.day_length);
  const double t = time_of_day(state.clock, state.tuning.day_length);
  const double c = t >= 0.3 ? (t - 0.3) * day : 0.0;
  const double shift = c - state.clock;
  for (Building& b : state.village.buildings) {
    if (!(b.expires_at > 0.0)) continue;
    const double moved = b.expires_at + shift;
    b.expires_at = moved >= c + 1.0 ? moved : c + 1.0;
  }
  for (FarMeadowResident& m : state.meadow_residents) m.settled_at = nan_max(m.settled_at + shift, 0.0);
  state.clock = c;
  state.season_shift = 0;
}

void grow_ponds_on_load(GameState& state) {
  for (std::size_t i = 0; i < state.village.buildings.size(); ++i) {
    Building& b = state.village.buildings[i];
    if (b.kind != BuildingKind::Pond) continue;
    while (b.size < 1.0f) {
      const float candidate = std::min(b.size + 0.05f, 1.0f);
      if (!pond_has_room(state, i, candidate * 120.0f)) break;
      b.size = candidate;
    }
  }
}

}  // namespace wendle
