/*
 * Filters log messages by level and target prefix, and writes them to stderr through spdlog. The
 * filter and the spdlog logger are built together from the environment on first use, then shared
 * unchanged by later calls. log_enabled applies the filter, while log_write sends whatever it is
 * given, so the check has to come before it.
 */
#include "base/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace wendle {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only `a` is folded to lower case, so `b` must be lower case already, as the names in parse_level
// are.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

std::optional<LogLevel> parse_level(std::string_view s) {
  struct Name {
    std::string_view name;
    LogLevel level;
  };
  static constexpr Name names[] = {
      {"trace", LogLevel::Trace}, {"debug", LogLevel::Debug}, {"info", LogLevel::Info},
      {"warn", LogLevel::Warn},   {"warning", LogLevel::Warn}, {"error", LogLevel::Error},
      {"off", LogLevel::Off},
  };
  for (const Name& n : names) {
    if (equals_ignoring_case(s, n.name)) return n.level;
  }
  return std::nullopt;
}

spdlog::level::level_enum to_spdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: break;
  }
  return spdlog::level::off;
}

// A variable that is set but empty gives an empty string, not the fallback.
std::string env_or(const char* name, std::string_view fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string(fallback);
}

struct Logger {
  LogFilter filter;
  std::shared_ptr<spdlog::logger> sink;
};

Logger make_logger() {
  const LogColour colour = parse_log_colour(env_or("SPDLOG_COLOR", ""));
  const spdlog::color_mode mode = colour == LogColour::Always  ? spdlog::color_mode::always
                                  : colour == LogColour::Never ? spdlog::color_mode::never
                                                               : spdlog::color_mode::automatic;
  auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(mode);
  auto logger = std::make_shared<spdlog::logger>("wendle", std::move(sink));
  // Filtering is ours (by target prefix); spdlog passes everything it is given.
  logger->set_level(spdlog::level::trace);
  // The bracket opened here is closed by log_write after the target. The level is padded or cut to
  // four characters, so "warning" shows as "warn" and "error" as "erro".
  logger->set_pattern("[%Y-%m-%dT%H:%M:%S.%eZ %^%-4!l%$ %v", spdlog::pattern_time_type::utc);
  return {parse_log_filter(env_or("SPDLOG_LEVEL", default_log_filter)), std::move(logger)};
}

// A function-local static is built once, even when threads race to it, so later changes to the
// environment have no effect.
const Logger& logger() {
  static const Logger instance = make_logger();
  return instance;
}

}  // namespace

// Items are split at commas: "warn,wendle::files=debug" sets the global level to Warn and adds one
// rule for that prefix. An item with "=" is dropped when its level is unknown or its prefix is
// empty.
LogFilter parse_log_filter(std::string_view spec) {
  LogFilter filter;
  while (!spec.empty()) {
    const std::size_t comma = spec.find(',');
    const std::string_view item = trim(spec.substr(0, comma));
    spec = comma == std::string_view::npos ? std::string_view{} : spec.substr(comma + 1);
    if (item.empty()) continue;

    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      if (auto level = parse_level(item)) {
        filter.global = *level;
      } else {
        filter.rules.push_back({std::string(item), LogLevel::Trace});  // a bare prefix: everything
      }
      continue;
    }
    const std::string_view prefix = trim(item.substr(0, eq));
    if (auto level = parse_level(trim(item.substr(eq + 1))); level && !prefix.empty()) {
      filter.rules.push_back({std::string(prefix), *level});
    }
  }
  return filter;
}

LogColour parse_log_colour(std::string_view value) {
  if (value == "always") return LogColour::Always;
  if (value == "never") return LogColour::Never;
  return LogColour::Auto;
}

// The longest matching prefix decides, whatever the order of the rules: with
// "wendle=warn,wendle::files=debug", the target "wendle::files" matches at 6 and at 13 characters,
// and gets Debug. Between equal prefixes the later rule wins, because of the >=.
bool log_allows(const LogFilter& filter, LogLevel level, std::string_view target) {
  LogLevel threshold = filter.global;
  std::size_t best = 0;
  bool matched = false;
  for (const LogRule& rule : filter.rules) {
    if (target.starts_with(rule.prefix) && (!matched || rule.prefix.size() >= best)) {
      threshold = rule.level;
      best = rule.prefix.size();
      matched = true;
    }
  }
  // Off is no level for a message, and as a threshold it silences the target altogether.
  return level != LogLevel::Off && threshold != LogLevel::Off && level >= threshold;
}

void log_init() { (void)logger(); }

bool log_enabled(LogLevel level, std::string_view target) { return log_allows(logger().filter, level, target); }

void log_write(LogLevel level, std::string_view target, std::string_view message) {
  // The message goes in as an argument, not as the format, so braces in it are printed as they
  // are.
  logger().sink->log(to_spdlog(level), "{}] {}", target, message);
}

}  // namespace wendle
