// Text in the interface: drawing through the context, measuring, wrapping, the clock texts and the name
// tables that several panels show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/rgba.h"
#include "ui/ui_context.h"

namespace wendle {

struct BodyPlan;
enum class Job : std::uint8_t;

// Draws in the draw pass (and records it when the context has a log); lays nothing out.
void ui_text(UiContext& ctx, std::string_view text, float x, float y, float size, const Rgba& colour,
             std::uint8_t alignment = 0);
// Width at a text size; a bad byte counts as "?".
float text_width_at(std::string_view text, float size);

// The one rule for a text that has a room of fixed width: it keeps its size when it fits, else it is
// drawn smaller, down to fit_floor x its size, and below that at the floor with its end cut off and an
// ellipsis. The result is never wider than the room; a room too small for the ellipsis gets nothing.
inline constexpr float fit_floor = 0.7f;
struct FittedText {
  std::string text;
  float size = 0;
};
FittedText fit_text(std::string_view text, float size, float width);
// ui_text of fit_text: the alignment places the fitted text as it would the whole one.
void ui_text_fit(UiContext& ctx, std::string_view text, float x, float y, float size, float width,
                 const Rgba& colour, std::uint8_t alignment = 0);

// A sentence around names, such as "Send {name} to the Far Meadow?", fitted by the same rule: drawn
// smaller down to the floor, and below that only its names are cut, each with an ellipsis and the long
// ones to an equal share of what the sentence's own words leave, so that those words still show.
// `sentence` puts the names, whole or cut, into their places. When the words alone leave no room for
// an ellipsis for each name, the sentence is cut at its end like any text.
using NameSentence = std::function<std::string(std::span<const std::string> names)>;
FittedText fit_names(const NameSentence& sentence, std::span<const std::string> names, float size, float width);
// The same for a sentence of one name: `before`, the name, `after`.
FittedText fit_name(std::string_view before, std::string_view name, std::string_view after, float size, float width);
// The same for a sentence around a text whose end matters as much as its start, such as a file's path:
// below the floor `middle` loses its middle to an ellipsis, between whole characters, and keeps its end.
FittedText fit_middle(std::string_view before, std::string_view middle, std::string_view after, float size,
                      float width);

// fit_names and fit_middle where the sentence's own words all show; none where only cutting them would
// keep the sentence in its room, so that the caller can give it a second line instead.
std::optional<FittedText> fit_names_keeping_words(const NameSentence& sentence, std::span<const std::string> names,
                                                  float size, float width);
std::optional<FittedText> fit_middle_keeping_words(std::string_view before, std::string_view middle,
                                                   std::string_view after, float size, float width);

// A text that may wrap, kept to one line: its one wrapped line when that is all of it and fits; else
// the whole words from its start that fit the room with an ellipsis after them; else, when not even
// one word does, fit_text's cut by characters. The size stays as it is.
std::string one_line_with_ellipsis(std::string_view text, float size, float width);

// Words split at any Unicode white space, decoded with bounds checks so that no split falls inside a
// multi-byte sequence; a word wider than the width keeps a line of its own.
std::vector<std::string> wrap_text(std::string_view text, float size, float width);

// "m:ss" of whole seconds; a negative or NaN time reads 0:00.
std::string format_mm_ss(float seconds);

// "Walker" .. "Oozer" by the gait byte; "steady" .. "sneaky" by the walk style.
std::string_view gait_text(const BodyPlan& plan);
std::string_view stride_text(const BodyPlan& plan);
// "forager", "lumberer", "miner", "hunter", "farmer".
std::string job_noun(Job job);
// "Sugar Maple" .. "Hemlock"; empty past the table.
std::string_view tree_species_text(std::uint8_t species);

}  // namespace wendle
