// The one maker of folders: a player's output folder (--music-wav's) and the game's own save folders,
// each missing folder made where the folder before it is held and judged as just made, and a run's own
// private folder beside a file (base/private_folder.h), so that every file is written into the folder
// that was made, whatever anyone renames or links at its name meanwhile.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "base/file_kind.h"
#include "base/place.h"

namespace wendle {

// A folder made (or, where asked, one found standing) at a held place, held as it was judged.
struct MadeFolder {
  HeldFd fd;          // the folder itself (O_PATH)
  FileId id;
  bool made = false;  // this call made it
};

// Whether a folder already at the name is used as it is, or is a refusal (EEXIST), as a private folder
// under a fresh name needs.
enum class Existing : std::uint8_t { Used, Refused };

// Makes the folder `at.name` in the held `at.folder` with `mode`, opens it without following a link and
// judges it by that descriptor as a folder just made must be: this call made it, it is a folder, this
// user's and empty (a umask that took the owner's read or search is given back first, so that it can be
// listed; one that still can't be is removed, and the reason given). Anything else is what someone else
// put there between the making and the opening, and is refused and left as it is: "{folder} was
// replaced after it was made". Its mode is not judged: `mode` is then given, the set-group-id bit that a
// group's folder hands its new folders kept, as far as the file system keeps modes (one whose mount
// fixes them, as FAT, exFAT and NTFS disks, keeps its own). A folder that was there already is used as it
// stands (`Existing::Used`: a link at the name is refused, since it is the walk's to follow), or refused
// with EEXIST.
std::variant<MadeFolder, PlaceRefusal> make_folder(const Place& at, unsigned mode, Existing existing);

// The mode of each folder make_output_folders makes: 0777 less the umask, as the system makes folders,
// with its owner's read, write and search always on (a folder made to write files into), or
// own_folder_mode (base/owner_access.h) whatever the umask.
enum class MadeFolders { LessUmask, OwnersAlone };

// The folder at `dir`, found by find_place's rule (base/place.h; a link to a folder only where that
// rule follows it), each missing folder on the way made by make_folder in the folder held before it. A
// folder that stands there is used as it is, its mode kept. The reason when it can't be.
std::variant<HeldFolder, std::string> make_output_folders(const std::filesystem::path& dir,
                                                          MadeFolders mode = MadeFolders::LessUmask);

}  // namespace wendle
