/*
 * Reads a recording in one forward pass over a text view: three header lines, then the save text
 * if the play started from a save, then events up to the end. Each stage moves the view past what
 * it took, so the stages must run in this order. The first failure ends the parse and travels up
 * as a message or an empty optional. Lines and fields are views into the text, while the build id
 * and the save text are copied into the result.
 */
#include "shell/replay/recording.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "base/shown_text.h"
#include "shell/options.h"

namespace wendle {
namespace {

constexpr std::string_view ends_early = "recording ends early";

// One space, one separator: two spaces in a row make an empty field.
std::vector<std::string_view> split_single_spaces(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t space = line.find(' ');
    // With no space left, substr(0, npos) takes the whole rest, so an empty line still gives one
    // empty field and "7 r " gives "7", "r" and "".
    fields.push_back(line.substr(0, space));
    if (space == std::string_view::npos) return fields;
    line.remove_prefix(space + 1);
  }
}

std::string_view without_trailing_returns(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

template <class T>
T strto(const std::string& text);
template <>
float strto<float>(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);
}
template <>
double strto<double>(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// from_chars takes "-" but no "+"; a value out of range is read again by strto, which rounds it to
// infinity or to zero as the text says.
template <class T>
std::optional<T> parse_decimal(std::string_view text) {
  // The "+" is dropped only when no second sign follows: "+1.5" becomes "1.5", while "+-1" stays
  // whole and from_chars refuses it.
  if (text.size() >= 2 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const char* end = text.data() + text.size();
  T value{};
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // This comes before the range check because from_chars sets ptr past the number even when it is
  // out of range: "1e999x" is refused here, "1e999" goes on to strto.
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return strto<T>(std::string(text));
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// A flag can't make an event bad: "0", an empty field and "01" all read as off.
bool flag(std::string_view field) { return field == "1"; }

// Three outcomes: an event to keep, neither member set for a line to skip, or bad, which fails the
// whole recording.
struct EventLine {
  std::optional<RecordedEvent> event;  // none: the line is skipped
  bool bad = false;
};

// The fields start after the tick and the kind. Extra ones are ignored for 'r', 'v' and 'h'; for
// 'i' they are read as keys.
std::optional<RecordedPayload> parse_payload(char kind, std::span<const std::string_view> fields) {
  switch (kind) {
    case 'r': {
      if (fields.empty()) return std::nullopt;
      const std::optional<double> s = parse_record_f64(fields[0]);
      if (!s) return std::nullopt;
      return ResumeEvent{*s};
    }
    case 'v': {
      if (fields.size() < 2) return std::nullopt;
      const std::optional<float> w = parse_record_f32(fields[0]);
      const std::optional<float> h = parse_record_f32(fields[1]);
      if (!w || !h) return std::nullopt;
      return ViewportEvent{*w, *h};
    }
    case 'h': {
      if (fields.empty()) return std::nullopt;
      const std::optional<std::uint64_t> hash = parse_hex_u64(fields[0]);
      if (!hash) return std::nullopt;
      return CheckpointEvent{*hash};
    }
    case 'i': {
      std::optional<FrameInput> input = parse_input_event(fields);
      if (!input) return std::nullopt;
      return std::move(*input);
    }
    default: return std::nullopt;
  }
}

// Keep these letters in step with the cases of parse_payload: a kind missing here has its lines
// skipped silently, and one missing only there makes them bad.
bool known_kind(char kind) { return kind == 'r' || kind == 'v' || kind == 'h' || kind == 'i'; }

// The order of the checks decides between skipped and bad. A line with fewer than two fields is
// skipped, whatever it holds; then the tick must read, so "x q" is bad; only then is an unknown
// kind let through, so "5 q" is skipped.
EventLine parse_event_line(std::string_view line) {
  const std::vector<std::string_view> fields = split_single_spaces(line);
  if (fields.size() < 2) return {};
  const std::optional<std::uint64_t> tick = read_u64(fields[0]);
  if (!tick) return {std::nullopt, true};
  if (fields[1].size() != 1 || !known_kind(fields[1][0])) return {};
  std::optional<RecordedPayload> payload =
      parse_payload(fields[1][0], std::span<const std::string_view>(fields).subspan(2));
  if (!payload) return {std::nullopt, true};
  return {RecordedEvent{*tick, std::move(*payload)}, false};
}

// On entry `rest` starts right after the start line's newline; on success it is left at the first
// event line. The length counts bytes, so the save text may itself hold newlines.
std::variant<RecordingStart, std::string> parse_save_start(std::string_view time_text, std::string_view length_text,
                                                           std::string_view& rest) {
  const std::optional<double> time_away = parse_record_f64(time_text);
  if (!time_away) return std::string("bad time away");
  const std::optional<std::uint64_t> length = read_u64(length_text);
  if (!length) return std::string("bad save length");
  // Against what is left, never offset + length, which a huge length would wrap.
  if (*length > rest.size()) return std::string("save text cut short");
  const auto n = static_cast<std::size_t>(*length);
  // A byte of the form 10xxxxxx continues a UTF-8 character, so a length ending just before one
  // would split it: with the bytes c3 a9, a length of 1 is refused and 2 is accepted.
  if (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xc0u) == 0x80u) {
    return std::string("save text cut short");
  }
  StartSave start{*time_away, std::string(rest.substr(0, n))};
  rest.remove_prefix(n);
  // The newline after the save text is optional. Left in place, it would count as an empty first
  // event line and shift the numbers in error messages by one.
  if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
  return RecordingStart{std::move(start)};
}

// The field counts are exact, so a doubled or trailing space makes the start line count as
// missing.
std::variant<RecordingStart, std::string> parse_start(std::string_view line, std::string_view& rest) {
  const std::vector<std::string_view> f = split_single_spaces(line);
  if (f.size() == 3 && f[0] == "start" && f[1] == "new") {
    const std::optional<std::uint64_t> seed = read_u64(f[2]);
    if (!seed) return std::string("bad seed");
    return RecordingStart{StartNew{*seed}};
  }
  if (f.size() == 4 && f[0] == "start" && f[1] == "save") return parse_save_start(f[2], f[3], rest);
  return std::string("missing start line");
}

std::variant<std::vector<RecordedEvent>, std::string> parse_events(std::string_view rest) {
  std::vector<RecordedEvent> events;
  // Counts from 1 at the first event line, not from the top of the file, and skipped lines count
  // too.
  std::size_t number = 0;
  for (;;) {
    ++number;
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    // Only one return is dropped, unlike in the header lines; a second one stays in the last field
    // and can make it unreadable.
    if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    EventLine parsed = parse_event_line(line);
    if (parsed.bad) return bad_event_line(number, line);
    if (parsed.event) events.push_back(std::move(*parsed.event));
    // The last line needs no newline. Text that does end in one leaves an empty last line, which
    // is skipped.
    if (newline == std::string_view::npos) return events;
    rest.remove_prefix(newline + 1);
  }
}

}  // namespace

std::variant<RecordingLine, std::string> next_recording_line(std::string_view text) {
  const std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return std::string(ends_early);
  return RecordingLine{without_trailing_returns(text.substr(0, newline)), text.substr(newline + 1)};
}

std::variant<Recording, std::string> parse_recording(std::string_view text) {
  // Each line is checked as soon as it is read, so a wrong header is named before a missing line 2.
  std::string_view lines[3];
  // Moves `text` past the line it took, so after three calls it starts at the save text or at the
  // first event line.
  const auto take_line = [&](std::string_view& line) -> std::optional<std::string> {
    std::variant<RecordingLine, std::string> next = next_recording_line(text);
    if (std::string* err = std::get_if<std::string>(&next)) return std::move(*err);
    line = std::get<RecordingLine>(next).line;
    text = std::get<RecordingLine>(next).rest;
    return std::nullopt;
  };
  if (std::optional<std::string> err = take_line(lines[0])) return std::move(*err);
  if (lines[0] != "wd_rec 1") return std::string("not a Durivov Wendle recording");
  if (std::optional<std::string> err = take_line(lines[1])) return std::move(*err);
  // Only the prefix is required, so an empty build id passes; substr(6) below relies on these six
  // characters.
  if (lines[1].size() < 6 || !lines[1].starts_with("build ")) return std::string("missing build line");
  if (std::optional<std::string> err = take_line(lines[2])) return std::move(*err);
  Recording rec;
  rec.build_id = std::string(lines[1].substr(6));
  // Takes `text` by reference and, for a save, moves it past the save text; parse_events must
  // therefore come after it.
  std::variant<RecordingStart, std::string> start = parse_start(lines[2], text);
  if (std::string* err = std::get_if<std::string>(&start)) return std::move(*err);
  rec.start = std::move(std::get<RecordingStart>(start));
  std::variant<std::vector<RecordedEvent>, std::string> events = parse_events(text);
  if (std::string* err = std::get_if<std::string>(&events)) return std::move(*err);
  rec.events = std::move(std::get<std::vector<RecordedEvent>>(events));
  return rec;
}

std::optional<FrameInput> parse_input_event(std::span<const std::string_view> f) {
  if (f.size() < 12) return std::nullopt;
  FrameInput in;
  const OptionalPair pointer = parse_optional_pair(f[0], f[1]);
  if (!pointer.read) return std::nullopt;
  in.pointer = pointer.point;
  in.held = flag(f[2]) ? 1 : 0;
  in.pressed = flag(f[3]) ? 1 : 0;
  in.released = flag(f[4]) ? 1 : 0;
  const std::optional<float> dx = parse_record_f32(f[5]);
  const std::optional<float> dy = parse_record_f32(f[6]);
  const std::optional<float> drag = parse_record_f32(f[7]);
  const std::optional<float> zoom = parse_record_f32(f[8]);
  const OptionalPair centre = parse_optional_pair(f[9], f[10]);
  if (!dx || !dy || !drag || !zoom || !centre.read) return std::nullopt;
  in.drag = WindowPoint{*dx, *dy};
  in.drag_length = *drag;
  in.zoom_steps = *zoom;
  in.zoom_centre = centre.point;
  in.back = flag(f[11]) ? 1 : 0;
  // Exactly 12 fields mean no keys. A trailing space gives an empty token, which is refused and
  // makes the whole event unreadable.
  for (const std::string_view token : f.subspan(12)) {
    const std::optional<std::uint32_t> key = parse_key_token(token);
    if (!key) return std::nullopt;
    in.keys.push_back(*key);
  }
  return in;
}

// `read` separates "no point" from "unreadable": a "-" in the first field gives true with no
// point, while "3 -" gives false.
OptionalPair parse_optional_pair(std::string_view first, std::string_view second) {
  if (first == "-") return {true, std::nullopt};
  const std::optional<float> x = parse_record_f32(first);
  const std::optional<float> y = parse_record_f32(second);
  if (!x || !y) return {};
  return {true, WindowPoint{*x, *y}};
}

std::optional<std::uint32_t> parse_key_token(std::string_view token) {
  static constexpr std::string_view named = "LRUDSE";
  if (token.size() == 1) {
    // The position in `named` is the offset from key_left, so "D" at index 3 gives key_left + 3;
    // reordering the letters would change which key each one means.
    const std::size_t at = named.find(token[0]);
    if (at != std::string_view::npos) return key_left + static_cast<std::uint32_t>(at);
  }
  if (token.empty() || token[0] != 'c') return std::nullopt;
  const std::optional<std::uint64_t> code = read_u64(token.substr(1));
  // Surrogates and values past 10ffff are no Unicode scalars: "c97" gives 97, "c55296" (d800) is
  // refused. The upper bound also makes the narrowing below lossless.
  if (!code || *code >= 0x110000u || (*code >= 0xd800u && *code <= 0xdfffu)) return std::nullopt;
  return static_cast<std::uint32_t>(*code);
}

std::optional<std::uint64_t> parse_hex_u64(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const char* end = text.data() + text.size();
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  // Base 16 takes no prefix, so "0x1f" stops at the "x" and is refused. A value over 64 bits is
  // refused too, not clamped.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<float> parse_record_f32(std::string_view text) { return parse_decimal<float>(text); }
std::optional<double> parse_record_f64(std::string_view text) { return parse_decimal<double>(text); }

std::string bad_event_line(std::size_t number, std::string_view line) {
  return fmt::format("bad event line {}: {}", number, escaped_text(line));
}

std::uint64_t replay_last_tick(std::span<const RecordedEvent> events) {
  std::uint64_t last = 0;
  for (const RecordedEvent& e : events) {
    // An input at tick 9 needs the step from 9 to 10, which gives 10; a checkpoint at 10 is
    // compared after that same step and gives 10 as well. With no events the result is 0.
    const bool checkpoint = std::holds_alternative<CheckpointEvent>(e.payload);
    // A tick of 2^64 - 1 cannot run one more step; it stays the last.
    const std::uint64_t end = checkpoint || e.tick == std::numeric_limits<std::uint64_t>::max() ? e.tick : e.tick + 1;
    last = std::max(last, end);
  }
  return last;
}

}  // namespace wendle
