// A recording of play: the build that made it, how the play started, and per step the input, window
// sizes, resumes and state-hash checkpoints. The program only reads recordings; it has no recorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/frame_input.h"

namespace wendle {

struct StartNew {
  std::uint64_t seed = 0;
};
struct StartSave {
  double time_away = 0.0;  // seconds since the save was written
  std::string save_text;
};
using RecordingStart = std::variant<StartNew, StartSave>;

struct ViewportEvent {
  float width = 0.0f;
  float height = 0.0f;
};
struct ResumeEvent {
  double seconds = 0.0;
};
struct CheckpointEvent {
  std::uint64_t hash = 0;
};
using RecordedPayload = std::variant<FrameInput, ViewportEvent, ResumeEvent, CheckpointEvent>;

struct RecordedEvent {
  std::uint64_t tick = 0;  // steps run when the event applies
  RecordedPayload payload;
};

struct Recording {
  std::string build_id;  // as written
  RecordingStart start;
  std::vector<RecordedEvent> events;  // in file order
};

// The recording, or why the text is none: "not a Durivov Wendle recording", "recording ends early",
// "missing build line", "missing start line", "bad seed", "bad time away", "bad save length",
// "save text cut short" or "bad event line {n}: {line}".
std::variant<Recording, std::string> parse_recording(std::string_view text);

struct RecordingLine {
  std::string_view line;  // trailing carriage returns removed
  std::string_view rest;  // after the newline
};
// "recording ends early" when no newline is left.
std::variant<RecordingLine, std::string> next_recording_line(std::string_view text);

// The input fields after the tick and the kind: x y held pressed released dx dy drag zoom cx cy back
// and then the key fields. None when a field does not read.
std::optional<FrameInput> parse_input_event(std::span<const std::string_view> fields);
// Two floats, or "-" in the first for none (the second must still be there and is not read).
struct OptionalPair {
  bool read = false;  // false: a field is not a number
  std::optional<WindowPoint> point;
};
OptionalPair parse_optional_pair(std::string_view first, std::string_view second);
// "L" "R" "U" "D" "S" "E" for the named keys, or "c" and a Unicode scalar value in decimal.
std::optional<std::uint32_t> parse_key_token(std::string_view token);
// At least one hexadecimal digit in either case, one optional leading "+", fitting 64 bits.
std::optional<std::uint64_t> parse_hex_u64(std::string_view text);
// Decimal floating-point text: one optional sign, digits with a point and an exponent, "inf",
// "infinity" and "nan" in any case; out-of-range values become infinite or zero. Every float field of
// a recording is read by these.
std::optional<float> parse_record_f32(std::string_view text);
std::optional<double> parse_record_f64(std::string_view text);

// "bad event line {n}: {line}", the whole line with its control characters escaped (escaped_text): the
// field that does not read may be its last.
std::string bad_event_line(std::size_t number, std::string_view line);

// The steps a replay runs: the largest tick + 1 over the events, a checkpoint counting its tick alone.
std::uint64_t replay_last_tick(std::span<const RecordedEvent> events);

}  // namespace wendle
