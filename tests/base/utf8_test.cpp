/*
 * Checks UTF-8 validation, decoding, repair and encoding on hand-written byte strings, and ties
 * the encoder to the decoder by reading back what was appended.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace wendle {
namespace {

TEST(Utf8, ValidatesWellFormedAndRejectsMalformed) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"Pip the Bold", true},
      {"caf\xc3\xa9", true},
      {"\xe2\x82\xac 5", true},                 // euro sign
      {"\xf0\x9f\x90\xb8", true},               // four-byte form
      {"\xc3", false},                          // truncated two-byte
      {"\xe2\x82", false},                      // truncated three-byte
      {"\x80", false},                          // stray continuation
      {"\xc0\xaf", false},                      // overlong '/'
      {"\xe0\x80\xaf", false},                  // overlong, three bytes
      {"\xed\xa0\x80", false},                  // surrogate
      {"\xf4\x90\x80\x80", false},              // above U+10FFFF
      {"\xff", false},
      {std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_valid(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(Utf8, DecoderConsumesBadSequencesWithoutReadingPastTheEnd) {
  // The steps take 1, 2, 2, 1 and 1 bytes: the cut-off E2 82 is one bad sequence and gives a
  // single '?', and the lone F0 at the end gives another.
  const std::string text = "a\xc3\xa9\xe2\x82z\xf0";
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step s = utf8_next(text, pos, U'?');
    // A step of zero bytes would keep the loop from ending, so a bad length stops the test here.
    ASSERT_GE(s.length, 1u);
    ASSERT_LE(pos + s.length, text.size());
    out += s.code_point;
    pos += s.length;
  }
  EXPECT_EQ(out, U"a\u00e9?z?");
}

TEST(Utf8, SanitizeReplacesEachBadSequence) {
  EXPECT_EQ(utf8_sanitize("ok\xff\xc3", U'?'), "ok??");
  EXPECT_EQ(utf8_sanitize("caf\xc3\xa9"), "caf\xc3\xa9");
  // With no replacement given, U+FFFD is written, which is EF BF BD in UTF-8.
  EXPECT_EQ(utf8_sanitize("\x80"), "\xef\xbf\xbd");
}

TEST(Utf8, AppendRoundTrips) {
  // One code point for each encoded length from one to four bytes, plus the highest, U+10FFFF.
  for (char32_t cp : {U'A', U'\u00e9', U'\u20ac', U'\U0001F438', U'\U0010FFFF'}) {
    std::string s;
    utf8_append(s, cp);
    const Utf8Step step = utf8_next(s, 0);
    EXPECT_TRUE(step.valid);
    EXPECT_EQ(step.code_point, cp);
    EXPECT_EQ(step.length, s.size());
  }
}

}  // namespace
}  // namespace wendle
