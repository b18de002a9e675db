// Reading the measuring modes' reports in tests: lines whose literal text and column widths are known
// but whose numbers are measurements.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendle::testing {

std::vector<std::string> lines_of(std::string_view text);

// Whether `line` is `layout` with its number fields filled. A field is "{" [">" width] ["." decimals] "}":
// a number (a '-' allowed) with exactly that many decimals (none and no point without "."), right-aligned
// in `width` columns unless it is wider; every other character must match as it is.
bool fits_layout(std::string_view line, std::string_view layout);

// The numbers of the fields in order, as fits_layout reads them; none when the line does not fit.
std::optional<std::vector<double>> layout_numbers(std::string_view line, std::string_view layout);

}  // namespace wendle::testing
