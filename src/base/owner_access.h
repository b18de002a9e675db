// What the owner of a file or folder the game makes for itself may always do with it: the rules that
// the writer, the kept copies and the save folder share.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "base/place.h"

namespace wendle {

// The owner's read and write, which every file the game writes for itself keeps, whatever else its mode.
inline constexpr unsigned owner_read_write = 0600;

// `mode` with its owner's read and write on top: the game reads back what it wrote for itself.
constexpr unsigned with_owner_access(unsigned mode) { return mode | owner_read_write; }

// Gives the regular file at the held place its owner's read and write, its other bits as they were; a
// link there is never followed: the file looked at is the very one changed, whatever is put at the name
// meanwhile. Anything but a regular file is left as it is; the text of why a mode can't be given.
std::optional<std::string> give_owner_access(const Place& at);

// The mode of every folder the game makes for its saves: its owner's alone, as the desktop's rule for a
// user's data folders has it.
inline constexpr unsigned own_folder_mode = 0700;

// Makes `folder` and every missing folder above it, each one own_folder_mode whatever the umask, by
// make_output_folders (base/output_folder.h); a folder that is there already (a link to one that the rule
// follows included) keeps its mode. The folder, held as it was made or found, or the text of why one
// can't be made.
std::variant<HeldFolder, std::string> make_own_folders(const std::filesystem::path& folder);

}  // namespace wendle
