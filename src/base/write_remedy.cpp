/*
 * Chooses the advice for a failed write by searching its reason for the system's own error texts.
 * The match is on words, so it works only while os_error_text gives the same text here as when the
 * reason was made; a reason without a match passes through unchanged.
 */
#include "base/write_remedy.h"

#include <cerrno>

#include <fmt/format.h>

#include "base/file_calls.h"

namespace wendle {

namespace {

bool says(std::string_view reason, int err) { return reason.find(os_error_text(err)) != std::string_view::npos; }

}  // namespace

std::optional<std::string_view> write_remedy(std::string_view reason) {
  if (says(reason, EACCES) || says(reason, EPERM) || says(reason, EROFS)) return "make it or its folder writable";
  if (says(reason, ENOSPC) || says(reason, EDQUOT)) return "free some space on its disk";
  return std::nullopt;
}

std::string with_remedy(std::string_view reason) {
  const std::optional<std::string_view> remedy = write_remedy(reason);
  return remedy ? fmt::format("{}; {}", reason, *remedy) : std::string(reason);
}

std::string failed_write_line(std::string_view file, std::string_view reason) {
  return fmt::format("{}: {}", file, with_remedy(reason));
}

}  // namespace wendle
