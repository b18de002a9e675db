#include "ui/toast_text.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

namespace {

// A place inside the text and after the one before it; a toast built by its pushes has no other.
bool fits_after(const ToastSpan& span, std::size_t from, std::size_t size) {
  return span.size > 0 && span.at >= from && span.at <= size && span.size <= size - span.at;
}

// The text split at the places of its names: the words before each name, then the words after the last.
struct Pieces {
  std::vector<std::string_view> words;
  std::vector<std::string> names;
};

Pieces split_at_names(const Toast& toast) {
  Pieces p;
  const std::string_view text = toast.text;
  std::size_t from = 0;
  for (const ToastSpan& name : toast.names) {
    if (!fits_after(name, from, text.size())) continue;
    p.words.push_back(text.substr(from, name.at - from));
    p.names.emplace_back(text.substr(name.at, name.size));
    from = name.at + name.size;
  }
  p.words.push_back(text.substr(from));
  return p;
}

// The path's middle goes, so that where the file went (its folder's start, its own name) still shows.
std::optional<FittedText> fit_path(const Toast& toast, float size, float width) {
  if (!toast.path || !fits_after(*toast.path, 0, toast.text.size())) return std::nullopt;
  const std::string_view text = toast.text;
  const ToastSpan p = *toast.path;
  return fit_middle(text.substr(0, p.at), text.substr(p.at, p.size), text.substr(p.at + p.size), size, width);
}

}  // namespace

FittedText fit_toast(const Toast& toast, float size, float width) {
  const Pieces p = split_at_names(toast);
  if (!p.names.empty()) {
    return fit_names(
        [&](std::span<const std::string> shown) {
          std::string out(p.words[0]);
          for (std::size_t i = 0; i < shown.size(); ++i) out += fmt::format("{}{}", shown[i], p.words[i + 1]);
          return out;
        },
        p.names, size, width);
  }
  if (std::optional<FittedText> fitted = fit_path(toast, size, width)) return *std::move(fitted);
  return fit_text(toast.text, size, width);
}

}  // namespace wendle
