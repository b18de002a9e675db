// What a player can do about a file that couldn't be written: the words every failed write's line and
// toast end with, so that the player reads where it failed and what would mend it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendle {

// For a write that failed with `reason` (an error text of the file layer, which may hold more around
// the system's own): "make it or its folder writable" where a right was refused (to the file or to its
// folder, which the system's text does not tell apart) or the disk is read-only,
// "free some space on its disk" where it is full; none where neither would help.
std::optional<std::string_view> write_remedy(std::string_view reason);

// "{reason}", then "; {remedy}" where write_remedy has one.
std::string with_remedy(std::string_view reason);

// "{file}: {reason}; {remedy}": a failed write as a line names it.
std::string failed_write_line(std::string_view file, std::string_view reason);

}  // namespace wendle
