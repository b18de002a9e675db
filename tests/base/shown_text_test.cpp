// Outside text inside a message: cut to a line's length, never acted on by a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/shown_text.h"

namespace wendle {
namespace {

TEST(ShownText, ControlCharactersAreEscapedAndTheRestKept) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"1 i 5 6", "1 i 5 6"},
      {"Zoë \"Bo\"", "Zoë \"Bo\""},
      {"a\tb\rc\nd", R"(a\tb\rc\nd)"},
      {std::string("x\0y", 3), R"(x\0y)"},
      // A terminal's colour code and title change, and the one-byte CSI of C1.
      {"\x1b[31mred\x1b]0;owned\x07", R"(\u{1b}[31mred\u{1b}]0;owned\u{7})"},
      {"\x7f \xc2\x9b" "2J", R"(\u{7f} \u{9b}2J)"},
      {"a\\n", R"(a\\n)"},
      {"bad \xff\xc3 end", R"(bad \x{ff}\x{c3} end)"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_text(c.text), c.shown) << c.shown;
}

TEST(ShownText, ALongTextIsCutToALine) {
  EXPECT_EQ(shown_text(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(shown_text(std::string(81, 'a')), std::string(80, 'a') + "…");
  // Characters are counted, not bytes, and an escape is one of them.
  EXPECT_EQ(shown_text("ééé\x1b" "xyz", 4), "ééé\\u{1b}…");
  const std::string huge = "1 i " + std::string(60'000'000, '7');
  const std::string shown = shown_text(huge);
  EXPECT_EQ(shown, "1 i " + std::string(76, '7') + "…");
}

TEST(ShownText, QuotedTextEscapesItsQuotes) {
  EXPECT_EQ(quoted_text(R"(Bo "Big" \)"), R"("Bo \"Big\" \\")");
  EXPECT_EQ(quoted_text("\x1b[2J"), R"("\u{1b}[2J")");
  EXPECT_EQ(quoted_text(std::string(100, 'q')), "\"" + std::string(100, 'q') + "\"");
}

}  // namespace
}  // namespace wendle
