// A folder a player names for a mode's outputs (--music-wav's), or the game's own for its saves
// (make_own_folders), made where it is missing and held from the moment it is known to be a folder, so
// that every file is written into that folder whatever anyone renames or links at its name meanwhile.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "base/place.h"
#include "base/private_folder.h"

namespace wendle {

struct HeldFolder {
  HeldFd fd;                    // the folder itself (O_PATH)
  std::filesystem::path shown;  // the path as the player gave it, for the lines that name it
};

// The mode of each folder make_output_folders makes: 0777 less the umask, as the system makes folders,
// or own_folder_mode (base/owner_access.h) whatever the umask.
enum class MadeFolders { LessUmask, OwnersAlone };

// The folder at `dir`, found by find_place's rule (base/place.h; a link to a folder only where that
// rule follows it), each missing folder on the way made with `mode` in the folder held before it and
// opened through that one without following a link. A folder that stands there is used as it is, its
// mode kept. Refused with the reason when what is opened is no folder (a link put at the name of one
// just made), or when a folder just made was taken away and another user's put in its place.
std::variant<HeldFolder, std::string> make_output_folders(const std::filesystem::path& dir,
                                                          MadeFolders mode = MadeFolders::LessUmask);

// The name `name` in the held folder, for write_file_atomic_at (base/file_writer.h).
Place place_in_folder(const HeldFolder& folder, const std::string& name);

// The mkdirat(2) behind make_output_folders. A test puts its own in to put something else at the name
// right after the folder is made, as another user could; null puts the system's own back. Set it while
// no other thread makes such folders.
void set_output_folder_call(MakeFolderCall call);

}  // namespace wendle
