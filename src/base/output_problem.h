// The whole check of a file a player names (a mode's output, an export) before anything is made for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace wendle {

// Why no file can be written at `p`, judged where a link at `p` leads (link_end): its folder is missing
// ("No such file or directory"), is no folder or can't be written to, for no folder is ever made for such
// a file; what stands there is neither nothing nor a regular file (not_a_file's text, as "it is a pipe,
// not a file"), or can't be looked at; or the file there may not be written by this user ("Permission
// denied": a file its owner keeps from being written stays so, though its folder would let it be
// replaced). None when the file can be written.
std::optional<std::string> output_problem(const std::filesystem::path& p);

// The same check of `end`, the name a write lands on, already found with link_end: the writer resolves a
// link once and checks and writes that one end, whatever the link is changed to meanwhile.
std::optional<std::string> output_end_problem(const std::filesystem::path& end);

}  // namespace wendle
