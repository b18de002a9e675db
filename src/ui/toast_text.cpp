#include "ui/toast_text.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

namespace {

// The text split at its names: the words before each name, then the words after the last one.
struct Pieces {
  std::vector<std::string> words;
  std::vector<std::string> names;
};

Pieces split_at_names(const Toast& toast) {
  Pieces p;
  const std::string_view text = toast.text;
  std::size_t from = 0;
  for (const std::string& name : toast.names) {
    if (name.empty()) continue;
    const std::size_t at = text.find(name, from);
    if (at == std::string_view::npos) continue;
    p.words.emplace_back(text.substr(from, at - from));
    p.names.push_back(name);
    from = at + name.size();
  }
  p.words.emplace_back(text.substr(from));
  return p;
}

// The path's middle goes, so that where the file went (its folder's start, its own name) still shows.
std::optional<FittedText> fit_path(const Toast& toast, float size, float width) {
  if (toast.path.empty()) return std::nullopt;
  const std::string_view text = toast.text;
  const std::size_t at = text.find(toast.path);
  if (at == std::string_view::npos) return std::nullopt;
  return fit_middle(text.substr(0, at), toast.path, text.substr(at + toast.path.size()), size, width);
}

}  // namespace

FittedText fit_toast(const Toast& toast, float size, float width) {
  const Pieces p = split_at_names(toast);
  if (!p.names.empty()) {
    return fit_names(
        [&](std::span<const std::string> shown) {
          std::string out = p.words[0];
          for (std::size_t i = 0; i < shown.size(); ++i) out += fmt::format("{}{}", shown[i], p.words[i + 1]);
          return out;
        },
        p.names, size, width);
  }
  if (std::optional<FittedText> fitted = fit_path(toast, size, width)) return *std::move(fitted);
  return fit_text(toast.text, size, width);
}

}  // namespace wendle
