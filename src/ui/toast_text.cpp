#include "ui/toast_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

namespace {

// A stretch of a toast's text, with the places of its names and of its path counted from its start.
struct Stretch {
  std::string_view text;
  std::vector<ToastSpan> names;
  std::optional<ToastSpan> path;
};

// A place inside the text and after the one before it; a toast built by its pushes has no other.
bool fits_after(const ToastSpan& span, std::size_t from, std::size_t size) {
  return span.size > 0 && span.at >= from && span.at <= size && span.size <= size - span.at;
}

Stretch whole_toast(const Toast& toast) {
  Stretch s{toast.text, {}, std::nullopt};
  std::size_t from = 0;
  for (const ToastSpan& name : toast.names) {
    if (!fits_after(name, from, s.text.size())) continue;
    s.names.push_back(name);
    from = name.at + name.size;
  }
  if (toast.path && fits_after(*toast.path, 0, s.text.size())) s.path = toast.path;
  return s;
}

// The stretch's names between the words before each of them and the words after the last.
std::optional<FittedText> fit_around_names(const Stretch& s, float size, float width) {
  std::vector<std::string_view> words;
  std::vector<std::string> names;
  std::size_t from = 0;
  for (const ToastSpan& name : s.names) {
    words.push_back(s.text.substr(from, name.at - from));
    names.emplace_back(s.text.substr(name.at, name.size));
    from = name.at + name.size;
  }
  words.push_back(s.text.substr(from));
  return fit_names_keeping_words(
      [&](std::span<const std::string> shown) {
        std::string out(words[0]);
        for (std::size_t i = 0; i < shown.size(); ++i) out += fmt::format("{}{}", shown[i], words[i + 1]);
        return out;
      },
      names, size, width);
}

// One line of the stretch, or none when it could keep to the room only by cutting its own words.
std::optional<FittedText> fit_line(const Stretch& s, float size, float width) {
  if (!s.names.empty()) return fit_around_names(s, size, width);
  if (s.path) {
    const ToastSpan p = *s.path;
    return fit_middle_keeping_words(s.text.substr(0, p.at), s.text.substr(p.at, p.size),
                                    s.text.substr(p.at + p.size), size, width);
  }
  FittedText fitted = fit_text(s.text, size, width);
  if (fitted.text != s.text) return std::nullopt;
  return fitted;
}

bool holds(const std::optional<ToastSpan>& span, std::size_t at) {
  return span && span->at <= at && at < span->at + span->size;
}

// A space of the sentence's own words, where a line may end.
bool breaks_at(const Stretch& s, std::size_t at) {
  if (s.text[at] != ' ' || holds(s.path, at)) return false;
  return std::none_of(s.names.begin(), s.names.end(), [&](const ToastSpan& name) { return holds(name, at); });
}

// The bytes from `from` to `to`, with the places that lie wholly inside them.
Stretch part(const Stretch& s, std::size_t from, std::size_t to) {
  const auto within = [&](const ToastSpan& span) { return span.at >= from && span.at + span.size <= to; };
  Stretch p{s.text.substr(from, to - from), {}, std::nullopt};
  for (const ToastSpan& name : s.names) {
    if (within(name)) p.names.push_back({name.at - from, name.size});
  }
  if (s.path && within(*s.path)) p.path = ToastSpan{s.path->at - from, s.path->size};
  return p;
}

struct Break {
  std::size_t at = 0;
  float wider = 0;  // the wider line's width with its names whole
};

// Every break between the sentence's own words, the most even first.
std::vector<Break> breaks_by_evenness(const Stretch& s, float size) {
  std::vector<Break> breaks;
  for (std::size_t at = 1; at + 1 < s.text.size(); ++at) {
    if (!breaks_at(s, at)) continue;
    const float first = text_width_at(s.text.substr(0, at), size);
    breaks.push_back({at, std::max(first, text_width_at(s.text.substr(at + 1), size))});
  }
  std::stable_sort(breaks.begin(), breaks.end(), [](const Break& a, const Break& b) { return a.wider < b.wider; });
  return breaks;
}

// The room a line's words leave each of its names (a path counts as one), at the size; a line without
// any leaves them all it has.
float room_per_name(const Stretch& s, float size, float width) {
  const std::size_t pieces = s.names.size() + (s.path ? 1 : 0);
  if (pieces == 0) return width;
  float words = text_width_at(s.text, size);
  for (const ToastSpan& name : s.names) words -= text_width_at(s.text.substr(name.at, name.size), size);
  if (s.path) words -= text_width_at(s.text.substr(s.path->at, s.path->size), size);
  return (width - words) / static_cast<float>(pieces);
}

struct TwoLines {
  ToastLines lines;
  bool whole = false;       // no name or path cut
  float least_room = 0.0f;  // what the line with the least room leaves each of its names
};

// A larger size first, then nothing cut, then, where names are cut, more room for the names that get the
// least. The breaks come most even first, so that of equals the earlier stays.
bool better(const TwoLines& a, const TwoLines& b) {
  if (a.lines.size != b.lines.size) return a.lines.size > b.lines.size;
  if (a.whole != b.whole) return a.whole;
  return !a.whole && a.least_room > b.least_room;
}

// Both lines at the smaller of their sizes. A line fitted above it is whole (only a line at the floor
// cuts its names), so it stays whole there.
std::optional<TwoLines> fit_at_break(const Stretch& s, std::size_t at, float size, float width) {
  const Stretch parts[] = {part(s, 0, at), part(s, at + 1, s.text.size())};
  const std::optional<FittedText> first = fit_line(parts[0], size, width);
  if (!first) return std::nullopt;
  const std::optional<FittedText> second = fit_line(parts[1], size, width);
  if (!second) return std::nullopt;
  const float shared = std::min(first->size, second->size);
  return TwoLines{{{first->text, second->text}, shared},
                  first->text == parts[0].text && second->text == parts[1].text,
                  std::min(room_per_name(parts[0], shared, width), room_per_name(parts[1], shared, width))};
}

std::optional<ToastLines> fit_two_lines(const Stretch& s, float size, float width) {
  std::optional<TwoLines> best;
  for (const Break& b : breaks_by_evenness(s, size)) {
    std::optional<TwoLines> lines = fit_at_break(s, b.at, size, width);
    if (!lines || (best && !better(*lines, *best))) continue;
    best = std::move(lines);
    // Nothing beats the most even break that keeps the whole toast at its size.
    if (best->whole && !(best->lines.size < size)) break;
  }
  if (!best) return std::nullopt;
  return std::move(best->lines);
}

}  // namespace

ToastLines fit_toast(const Toast& toast, float size, float width) {
  const Stretch whole = whole_toast(toast);
  if (std::optional<FittedText> line = fit_line(whole, size, width)) return {{std::move(line->text)}, line->size};
  if (std::optional<ToastLines> lines = fit_two_lines(whole, size, width)) return *std::move(lines);
  FittedText cut = fit_text(toast.text, size, width);
  return {{std::move(cut.text)}, cut.size};
}

}  // namespace wendle
