/*
 * Checks how a comma-separated filter text decides which log lines are shown, and how the colour
 * setting is read. Parsing turns the text into one global level and a list of prefix rules; a
 * target that no rule matches falls back to the global level.
 */
#include "base/log.h"

#include <gtest/gtest.h>

namespace wendle {
namespace {

TEST(LogFilter, DefaultShowsOnlyWarningsOfTheGame) {
  const LogFilter f = parse_log_filter(default_log_filter);
  EXPECT_TRUE(log_allows(f, LogLevel::Warn, "wendle::audio"));
  EXPECT_FALSE(log_allows(f, LogLevel::Info, "wendle::audio"));
  // This target contains the game's name but does not start with it, so the rule for the game
  // leaves it alone and Info passes.
  EXPECT_TRUE(log_allows(f, LogLevel::Info, "durivov_wendle::x"));
}

TEST(LogFilter, PrefixRulesLongestMatchWins) {
  const LogFilter f = parse_log_filter("error, wendle=info ,wendle::gfx=off,wendle::gfx::gpu=warn");
  struct Case {
    LogLevel level;
    const char* target;
    bool allowed;
  };
  // "wendle::gfx::gpu" matches three prefixes, and the longest gives warn, so Warn passes and Info
  // does not.
  const Case cases[] = {
      {LogLevel::Warn, "other", false},
      {LogLevel::Error, "other", true},
      {LogLevel::Info, "wendle::audio", true},
      {LogLevel::Warn, "wendle::gfx::text", false},
      {LogLevel::Warn, "wendle::gfx::gpu", true},
      {LogLevel::Info, "wendle::gfx::gpu", false},
  };
  for (const Case& c : cases) EXPECT_EQ(log_allows(f, c.level, c.target), c.allowed) << c.target;
}

TEST(LogFilter, BadItemsAreSkipped) {
  // Empty items, the unknown level "shout" and the rule without a prefix are dropped, leaving
  // "loud" and the global info.
  const LogFilter f = parse_log_filter(",,loud,wendle=shout,=info,info");
  EXPECT_EQ(f.global, LogLevel::Info);
  ASSERT_EQ(f.rules.size(), 1u);  // the bare word "loud" is a prefix that shows everything
  EXPECT_EQ(f.rules[0].prefix, "loud");
  EXPECT_TRUE(log_allows(f, LogLevel::Trace, "loudspeaker"));
  EXPECT_FALSE(log_allows(f, LogLevel::Debug, "wendle"));
}

TEST(LogFilter, OffSilencesAll) {
  EXPECT_FALSE(log_allows(parse_log_filter("off"), LogLevel::Error, "wendle::audio"));
}

TEST(LogColour, Values) {
  EXPECT_EQ(parse_log_colour("always"), LogColour::Always);
  EXPECT_EQ(parse_log_colour("never"), LogColour::Never);
  EXPECT_EQ(parse_log_colour("auto"), LogColour::Auto);
  EXPECT_EQ(parse_log_colour(""), LogColour::Auto);
}

}  // namespace
}  // namespace wendle
