// Which code points count as letters or digits, for names made from a player's text (an export's file
// name keeps these and turns everything else into "-").
#pragma once

namespace wendle {

// Unicode's alphabetic characters (letters, letter numbers and the vowel signs that belong to letters)
// and its numbers (Unicode 14).
bool is_letter_or_digit(char32_t c);

}  // namespace wendle
