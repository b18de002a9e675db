// The whole check of a file a player names (a mode's output, an export) before anything is made for it.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "base/file_kind.h"
#include "base/place.h"

namespace wendle {

// A player's output as the check found it: the place its bytes go to, held (a link at the name followed
// by find_place's rule), and what stood there, looked at through one descriptor.
struct CheckedOutput {
  Place at;
  Standing there;
};

// Where a file can be written for `p`, or why none can: the walk refuses it (a missing folder, for no
// folder is ever made for such a file: "No such file or directory"; another user's link); its folder
// can't be written to; what stands there is neither nothing nor a regular file (not_a_file's text, as
// "it is a pipe, not a file"), or can't be looked at; or the file there may not be written by this user
// ("Permission denied": a file its owner keeps from being written stays so, though its folder would let
// it be replaced).
std::variant<CheckedOutput, std::string> check_output(const std::filesystem::path& p);

// The same check of a place already held (a name in a folder the run made and holds).
std::variant<CheckedOutput, std::string> check_output_at(Place at);

}  // namespace wendle
