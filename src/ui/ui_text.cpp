#include "ui/ui_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "base/utf8.h"
#include "gfx/font_atlas.h"
#include "sim/monster/creature.h"
#include "sim/monster/genome.h"

namespace wendle {

void ui_text(UiContext& ctx, std::string_view text, float x, float y, float size, const Rgba& colour,
             std::uint8_t alignment) {
  if (ctx.log != nullptr) ctx.log->texts.push_back({std::string(text), x, y, size, colour, alignment, ctx.clip});
  draw_text_opt(ctx.list, text, x, y, size, colour, alignment);
}

float text_width_at(std::string_view text, float size) { return text_width(text) * size / 48.0f; }

namespace {

constexpr std::string_view ellipsis = "\u2026";

// The largest size not above `wanted` at which the text is no wider than the room: the division can
// land a rounding step over it.
float size_to_fill(std::string_view text, float wanted, float width) {
  float size = wanted;
  while (size > 0.0f && text_width_at(text, size) > width) size = std::nextafter(size, 0.0f);
  return size;
}

// The longest run of whole characters from the start that, without its trailing spaces and with the
// ellipsis after it, fits the room at the size. The run's width only grows as it takes characters, so
// the walk stops at the first run that does not fit: a name of any length costs what its shown part
// costs. The widths are added up glyph by glyph in the order `text_width` adds them, so each run
// measures exactly as the drawn cut will.
std::string cut_with_ellipsis(std::string_view text, float size, float width) {
  const float ellipsis_width = text_width(ellipsis);
  float run = 0.0f;
  float head = 0.0f;  // the run's width without its trailing spaces
  std::size_t head_end = 0;
  std::optional<std::size_t> cut_end;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8_next(text, pos, U'?').length;
    run += text_width(text.substr(pos, length));
    pos += length;
    if (text[pos - 1] != ' ') {
      head = run;
      head_end = pos;
    }
    if (!((head + ellipsis_width) * size / 48.0f <= width)) break;
    cut_end = head_end;
  }
  if (cut_end) return fmt::format("{}{}", text.substr(0, *cut_end), ellipsis);
  return text_width_at(ellipsis, size) <= width ? std::string(ellipsis) : std::string();
}

// The text's start and end around an ellipsis, each of whole characters and each given half of the
// room the ellipsis leaves (the end takes what the start leaves of its half), so that a path keeps
// its folder's start and its file's name's end.
std::string cut_in_middle(std::string_view text, float size, float width) {
  const float room = width * 48.0f / size - text_width(ellipsis);
  if (!(room >= 0.0f)) return text_width_at(ellipsis, size) <= width ? std::string(ellipsis) : std::string();
  std::vector<std::size_t> ends;  // the byte after each character
  std::vector<float> widths;      // each character's own width, as text_width adds them
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8_next(text, pos, U'?').length;
    widths.push_back(text_width(text.substr(pos, length)));
    pos += length;
    ends.push_back(pos);
  }
  std::size_t head = 0;
  float used = 0.0f;
  while (head < widths.size() && used + widths[head] <= room / 2.0f) used += widths[head++];
  std::size_t tail = widths.size();  // the first character the end keeps
  while (tail > head && used + widths[tail - 1] <= room) used += widths[--tail];
  const std::size_t head_end = head == 0 ? 0 : ends[head - 1];
  const std::size_t tail_start = tail == 0 ? 0 : ends[tail - 1];
  std::string cut = fmt::format("{}{}{}", text.substr(0, head_end), ellipsis, text.substr(tail_start));
  // The sum of the pieces can round a hair past the drawn width: the end gives way first.
  while (!(text_width_at(cut, size) <= width) && tail < widths.size()) {
    cut = fmt::format("{}{}{}", text.substr(0, head_end), ellipsis, text.substr(ends[tail++]));
  }
  return cut;
}

using Cut = std::string (*)(std::string_view text, float size, float width);

// fit_names with the way a piece is cut, or none when that would cut the sentence's own words.
std::optional<FittedText> fit_keeping_words(const NameSentence& sentence, std::span<const std::string> names,
                                            float size, float width, Cut cut) {
  const std::string whole = sentence(names);
  FittedText fitted = fit_text(whole, size, width);
  if (fitted.text == whole) return fitted;
  if (names.empty()) return std::nullopt;
  const float floor_size = fitted.size;
  const float room = nan_max(width, 0.0f);
  const std::vector<std::string> blanks(names.size());
  // Half a unit of slack against the rounding of the widths added up piece by piece.
  float left = room - text_width_at(sentence(blanks), floor_size) - 0.5f;
  // Names narrower than an equal share of what is left keep whole and hand the rest of their share on.
  std::vector<std::size_t> order(names.size());
  std::vector<float> widths(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    order[i] = i;
    widths[i] = text_width_at(names[i], floor_size);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return widths[a] < widths[b]; });
  std::vector<std::string> shown(names.begin(), names.end());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const float share = left / static_cast<float>(order.size() - k);
    if (widths[order[k]] <= share) {
      left -= widths[order[k]];
      continue;
    }
    // This name and the wider ones after it are each cut to the same share.
    for (std::size_t j = k; j < order.size(); ++j) {
      shown[order[j]] = cut(names[order[j]], floor_size, share);
      if (shown[order[j]].empty()) return std::nullopt;
    }
    break;
  }
  std::string text = sentence(shown);
  if (!(text_width_at(text, floor_size) <= room)) return std::nullopt;
  return FittedText{std::move(text), floor_size};
}

// Where the words leave no room, the sentence is cut at its end like any text.
FittedText fit_pieces(const NameSentence& sentence, std::span<const std::string> names, float size, float width,
                      Cut cut) {
  if (std::optional<FittedText> fitted = fit_keeping_words(sentence, names, size, width, cut)) {
    return *std::move(fitted);
  }
  return fit_text(sentence(names), size, width);
}

// A sentence of one piece between two fixed texts.
NameSentence one_piece(std::string_view before, std::string_view after) {
  return [before, after](std::span<const std::string> shown) { return fmt::format("{}{}{}", before, shown[0], after); };
}

FittedText fit_one(std::string_view before, std::string_view piece, std::string_view after, float size, float width,
                   Cut cut) {
  const std::string pieces[] = {std::string(piece)};
  return fit_pieces(one_piece(before, after), pieces, size, width, cut);
}

}  // namespace

FittedText fit_text(std::string_view text, float size, float width) {
  const float room = nan_max(width, 0.0f);
  const float full = text_width_at(text, size);
  if (full <= room) return {std::string(text), size};
  const float floor_size = fit_floor * size;
  if (size * room / full >= floor_size) return {std::string(text), size_to_fill(text, size * room / full, room)};
  return {cut_with_ellipsis(text, floor_size, room), floor_size};
}

void ui_text_fit(UiContext& ctx, std::string_view text, float x, float y, float size, float width,
                 const Rgba& colour, std::uint8_t alignment) {
  const FittedText fitted = fit_text(text, size, width);
  ui_text(ctx, fitted.text, x, y, fitted.size, colour, alignment);
}

FittedText fit_names(const NameSentence& sentence, std::span<const std::string> names, float size, float width) {
  return fit_pieces(sentence, names, size, width, cut_with_ellipsis);
}

FittedText fit_name(std::string_view before, std::string_view name, std::string_view after, float size, float width) {
  return fit_one(before, name, after, size, width, cut_with_ellipsis);
}

FittedText fit_middle(std::string_view before, std::string_view middle, std::string_view after, float size,
                      float width) {
  return fit_one(before, middle, after, size, width, cut_in_middle);
}

std::optional<FittedText> fit_names_keeping_words(const NameSentence& sentence, std::span<const std::string> names,
                                                  float size, float width) {
  return fit_keeping_words(sentence, names, size, width, cut_with_ellipsis);
}

std::optional<FittedText> fit_middle_keeping_words(std::string_view before, std::string_view middle,
                                                   std::string_view after, float size, float width) {
  const std::string pieces[] = {std::string(middle)};
  return fit_keeping_words(one_piece(before, after), pieces, size, width, cut_in_middle);
}

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, float size, float width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Utf8Step step = utf8_next(text, pos, U'?');
    if (step.valid && is_white_space(step.code_point)) {
      pos += step.length;
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size()) {
      step = utf8_next(text, pos, U'?');
      if (step.valid && is_white_space(step.code_point)) break;
      pos += step.length;
    }
    const std::string_view word = text.substr(start, pos - start);
    std::string candidate = line.empty() ? std::string(word) : fmt::format("{} {}", line, word);
    if (!line.empty() && text_width_at(candidate, size) > width) {
      lines.push_back(std::move(line));
      line = std::string(word);
    } else {
      line = std::move(candidate);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string one_line_with_ellipsis(std::string_view text, float size, float width) {
  const std::vector<std::string> lines = wrap_text(text, size, width);
  if (lines.empty()) return {};
  const std::string_view first = lines.front();
  if (lines.size() == 1 && text_width_at(first, size) <= width) return lines.front();
  // The first line's words are joined by single spaces, and a word beyond them did not fit even
  // without the ellipsis.
  for (std::string_view words = first;;) {
    std::string cut = fmt::format("{}{}", words, ellipsis);
    if (text_width_at(cut, size) <= width) return cut;
    const std::size_t space = words.rfind(' ');
    if (space == std::string_view::npos) break;
    words = words.substr(0, space);
  }
  return cut_with_ellipsis(first, size, width);
}

std::string format_mm_ss(float seconds) {
  const auto whole = saturate_cast<std::uint32_t>(std::trunc(nan_max(seconds, 0.0f)));
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string_view gait_text(const BodyPlan& plan) {
  static constexpr std::array<std::string_view, 7> names{"Walker", "Crawler", "Flyer", "Slitherer",
                                                         "Inchworm", "Hopper", "Oozer"};
  return names[table_index(static_cast<float>(plan.gait), names.size())];
}

std::string_view stride_text(const BodyPlan& plan) {
  static constexpr std::array<std::string_view, 5> names{"steady", "bouncy", "waddly", "prancy", "sneaky"};
  return names[table_index(static_cast<float>(plan.walk_style), names.size())];
}

std::string job_noun(Job job) {
  std::string noun(job_label(job));
  for (char& c : noun) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!noun.empty() && noun.back() == 'e') noun.pop_back();
  return noun + "er";
}

std::string_view tree_species_text(std::uint8_t species) {
  static constexpr std::array<std::string_view, 6> names{"Sugar Maple",  "White Oak", "Tulip Tree",
                                                         "Ohio Buckeye", "Sycamore",  "Hemlock"};
  return species < names.size() ? names[species] : std::string_view{};
}

}  // namespace wendle
