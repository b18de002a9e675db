// A folder of this run's own beside a file that another program writes by name (the video's encoder):
// made for this user alone and held by descriptor from the moment it is known to be the one made, so
// that the program, started in that very folder through the descriptor, is given a file inside it by a
// name no other user can change ("./NAME"), wherever anyone moves the folder or whatever they put at
// its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "base/file_kind.h"
#include "base/place.h"

namespace wendle {

struct PrivateFolder {
  HeldFd parent;               // the folder it was made in (O_PATH)
  HeldFd fd;                   // the folder itself (O_PATH)
  std::string name;            // its name in `parent`
  std::filesystem::path path;  // where it was made, by name, for the lines that name it
  FileId id;
};

// Makes a folder for the file at `beside` in the folder that place holds, under the temporary name's
// form (temporary_path, base/temporary_file.h) and a fresh name for as long as one is taken, 0700, by
// the one folder maker (make_folder, base/output_folder.h), and holds it: anything but the folder just
// made is refused and left as it is. The text of why it can't be made.
std::variant<PrivateFolder, std::string> make_private_folder(const Place& beside);

// The same folder held once more, for a second owner (a stop's handler, which may not make one).
PrivateFolder held_again(const PrivateFolder& folder);

// What removing a private folder found at its name.
enum class FolderRemoval : std::uint8_t {
  Removed,   // it was there and is gone
  Replaced,  // it was moved, or something else stands at its name: that is left as it is
  Failed,    // it is still there (something in it, say), with `error`
};

struct FolderRemoved {
  FolderRemoval what = FolderRemoval::Removed;
  int error = 0;  // the errno value of a removal that failed
};

// Removes `file` from the folder (through its own descriptor, wherever the folder is now; null for
// none), then the folder itself, only while what stands at its name in `parent` is still this folder.
// Only calls that are safe in a signal handler, on what `folder` already holds.
FolderRemoved remove_private_folder(const PrivateFolder& folder, const char* file);

// Why a private folder was left: "{folder} was moved or replaced while {what} was made; what stands there
// was left as it is", or "{folder} was not removed: {reason}" (without a reason for error 0).
std::string private_folder_left_text(const PrivateFolder& folder, FolderRemoved removed, std::string_view what);

}  // namespace wendle
