// The program's log: one line per record on standard error with time, level, target and message.
// Targets are module paths ("wendle::audio", "wendle::game::save"); the program logs at Info and Warn.
//
// The filter comes from SPDLOG_LEVEL, e.g. "warn,durivov_wendle=info" (the default): a global level, then
// prefix=level pairs matched against the start of the target, the longest matching prefix winning.
// Colour comes from SPDLOG_COLOR: "always", "never", anything else means colour on a terminal only.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wendle {

enum class LogLevel : unsigned char { Trace, Debug, Info, Warn, Error, Off };

struct LogRule {
  std::string prefix;
  LogLevel level;
};

struct LogFilter {
  LogLevel global = LogLevel::Warn;
  std::vector<LogRule> rules;
};

enum class LogColour : unsigned char { Auto, Always, Never };

inline constexpr std::string_view default_log_filter = "warn,durivov_wendle=info";

// Unknown level names and empty items are skipped, so a typo never silences the warnings.
LogFilter parse_log_filter(std::string_view spec);
LogColour parse_log_colour(std::string_view value);
bool log_allows(const LogFilter& filter, LogLevel level, std::string_view target);

// Sets up the sink from the environment. Logging before this call sets it up the same way.
void log_init();
bool log_enabled(LogLevel level, std::string_view target);
void log_write(LogLevel level, std::string_view target, std::string_view message);

template <typename... A>
void log_info(std::string_view target, fmt::format_string<A...> f, A&&... args) {
  if (log_enabled(LogLevel::Info, target)) log_write(LogLevel::Info, target, fmt::format(f, std::forward<A>(args)...));
}

template <typename... A>
void log_warn(std::string_view target, fmt::format_string<A...> f, A&&... args) {
  if (log_enabled(LogLevel::Warn, target)) log_write(LogLevel::Warn, target, fmt::format(f, std::forward<A>(args)...));
}

}  // namespace wendle
