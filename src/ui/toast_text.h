// What a toast shows in its room: the sentence kept whole, with only its names (or an exported file's
// path) cut when it is too wide, on a second line when one would not hold its words.
#pragma once

#include <string>
#include <vector>

#include "sim/player/effects.h"
#include "ui/ui_text.h"

namespace wendle {

// A toast's lines, all at one size.
struct ToastLines {
  std::vector<std::string> lines;
  float size = 0;
};

// One line by the rule of the toast's kind: fit_names over the names it holds, at the places the toast
// keeps for them; fit_middle around the path it holds, whose end stays; fit_text for any other toast.
// Where that line would have to cut the sentence's own words, the toast takes two lines instead,
// broken at a space between its own words, both at one size: the largest at which each line keeps its
// words by the same rule. Of the breaks at that size, one that cuts no name wins, the most even first;
// else the one that leaves the most room to the names that get the least. A toast whose words do not
// fit on two lines either is one line cut at its end.
ToastLines fit_toast(const Toast& toast, float size, float width);

}  // namespace wendle
