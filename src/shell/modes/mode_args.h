// What every developer mode reads besides its own logic: sizes "WxH", unsigned and float option values
// with their defaults, environment texts, and the rule that keeps unusable sizes away from the GPU.
#pragma once

#include <cstdint>
#include <limits>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "shell/options.h"

namespace wendle {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// "WxH" split at the first 'x', both halves unsigned 32-bit decimals (one leading '+' allowed); none when
// either half does not read ("800x600x2" and "800" do not).
std::optional<PixelSize> parse_size(std::string_view text);

// An unsigned 64-bit decimal, or the reason it does not read, worded as the messages of the modes say it.
std::variant<std::uint64_t, std::string> parse_u64_reason(std::string_view text);

// A 32-bit float as the modes read them: decimal or exponent form, "inf" and "NaN" in any case, one
// leading sign; nothing else, no spaces. Values beyond the float range become infinite.
std::optional<float> parse_f32(std::string_view text);

// What the device takes of a picture: its largest texture side, and its largest buffer, which the
// picture's read-back (rows padded to 256 bytes) must fit. None of either: no limit.
struct DrawLimits {
  std::uint32_t largest_side = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t largest_buffer = std::numeric_limits<std::uint64_t>::max();
};

// The option's value read by each rule, or the fallback. An option that is present but has no value
// or one that does not read gives the fallback with a warning naming the option; an absent one gives it
// quietly. A size that reads but the device can't draw stops the program, naming the option
// (require_drawable_size).
PixelSize size_option(const CommandLine& line, std::string_view word, PixelSize fallback, DrawLimits limits = {});
std::uint32_t u32_option(const CommandLine& line, std::string_view word, std::uint32_t fallback);
float f32_option(const CommandLine& line, std::string_view word, float fallback);
// The same for an option whose default is no number at all (`--to`: the recording's end): none when it
// is absent, has no value or does not read, the last two warned with `fallback_text` as the default.
std::optional<float> f32_option_or_none(const CommandLine& line, std::string_view word, std::string_view fallback_text);

// Stops the program when a side is 0, a side is above the largest texture side the device allows, or the
// picture's read-back would pass its largest buffer: such a size would reach the GPU and end the run
// with a validation abort. `source` says where the size came from.
void require_drawable_size(PixelSize size, std::string_view source, DrawLimits limits = {});

// A zoom factor (the camera's `--zoom`, the interface's `--ui-zoom`) is a positive finite number;
// anything else stops the program, naming `source`, as a picture of it would show the interface without
// its world, or one colour and nothing else.
void require_usable_zoom(float zoom, std::string_view source);

// ASCII letters compared without regard to case; every other byte exactly.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// The variable's value when it is set and valid UTF-8 text.
std::optional<std::string> env_text(const char* name);

// A number from the environment that only means something between `lowest` and `highest`: none when the
// variable is unset or does not read; a value outside is taken as the nearer end, with a warning that
// says so. NaN is none as well, with a warning that ends in `without_it` (what the caller does without a
// number): it is near neither end, and one let through reads as 0 wherever it becomes a count.
std::optional<float> env_f32_within(const char* name, float lowest, float highest, std::string_view without_it);

// A path from a text of the command line, which is UTF-8.
std::filesystem::path path_from_text(std::string_view text);

}  // namespace wendle
