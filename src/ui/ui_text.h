// Text in the interface: drawing through the context, measuring, wrapping, the clock texts and the name
// tables that several panels show.
#pragma once

#include <cstdint>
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
