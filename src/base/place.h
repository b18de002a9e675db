// Where a name leads, found one folder at a time and held by descriptor, following only the links that no
// one but this user could have put there. What the game reads or writes at a name it is given (a mode's
// output, a file of the save folder) is found so, and then acted on through the folder it holds: whatever
// anyone renames or links in the folders on the way meanwhile, the file is the one that was looked at.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/file_kind.h"
#include "base/held_fd.h"

namespace wendle {

// Whether a link may be followed: it is this user's (`user`), root's, or the owner's of the folder it
// stands in. That is the rule the kernel keeps in folders with the sticky bit, held here in every folder:
// a link of anyone else's may lead where its maker wants the game to write or read, such as to a file of
// the player's that the maker could never touch themselves.
constexpr bool link_may_be_followed(uid_t link_owner, uid_t folder_owner, uid_t user) {
  return link_owner == user || link_owner == 0 || link_owner == folder_owner;
}

// Whether a link at the last name is followed as well, or is itself what the name holds.
enum class LastLink : std::uint8_t { Followed, NotFollowed };

// A name in a folder that is held: `name` is never empty, never holds a '/', and is looked at and acted
// on through `folder` alone.
struct Place {
  HeldFd folder;                // O_PATH
  std::string name;             // "." when the path named a folder itself ("dir/")
  std::filesystem::path shown;  // the path the walk came to, for lines that name it
  std::filesystem::path folder_shown() const;
};

struct FoundPlace {
  Place end;                  // where the name leads
  std::optional<Place> link;  // LastLink::Followed only: the last name's own place, when a link stood there
};

// Why a walk stopped: the errno value (0 for another user's link) and the text that says it.
struct PlaceRefusal {
  int error = 0;
  std::string text;
};

// Walks `p` from "/" (an absolute path) or from the working folder, folder by folder: each folder on the
// way is opened without following a link, and a link met on the way (or at the end, when `last` says so)
// is read through the descriptor it was judged by and followed only by link_may_be_followed; its target
// goes on from the link's own folder, or from "/". The text of why when it can't: a missing folder
// ("No such file or directory"), something there that is no folder, more links than the system follows,
// or "{link} is another user's link; it is not followed" (another_users_link_text).
std::variant<FoundPlace, PlaceRefusal> find_place(const std::filesystem::path& p, LastLink last);

// A folder the game has found and judged, walked from its descriptor while the record lives: every later
// find_place of a path under `path` (the same names it was found by) starts in the held folder, so that
// whatever anyone renames or links on the way to it meanwhile (a folder of the player's in a parent that
// others may write), the files the run reads and writes there stay in the folder that was judged.
struct FolderHold {
  std::uint64_t token = 0;  // none: 0

  FolderHold() = default;
  explicit FolderHold(std::uint64_t held) : token(held) {}
  FolderHold(FolderHold&& other) noexcept;
  FolderHold& operator=(FolderHold&& other) noexcept;
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;
  ~FolderHold();
};
FolderHold hold_folder(const std::filesystem::path& path, const HeldFd& folder);

// The refusal of a link that may not be followed, naming it.
std::string another_users_link_text(const std::filesystem::path& link);

// The same place held once more (its folder's descriptor duplicated), for a second owner.
Place held_again(const Place& at);

// What stands at the place, not followed (fstatat with AT_SYMLINK_NOFOLLOW through the held folder).
Standing standing_in(const Place& at);

// What stands at `p` found by find_place's rule, its last name itself or what a link there leads to, as
// `last` says. A name whose folder is missing holds nothing, as lstat says; any other refused way
// (another user's link among them) reads as an error (the walk's errno, or EACCES for a link that is not
// followed), never as Nothing.
Standing standing_found(const std::filesystem::path& p, LastLink last);

// Whether both paths lead to one and the same file (one device and inode), each found by the rule with
// its links followed; false when either leads nowhere or its way is refused.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The place as a path that leads to the held folder alone ("/proc/self/fd/N/NAME"), for the calls that
// take no descriptor; never to be walked again by find_place.
std::filesystem::path held_place_path(const Place& at);

}  // namespace wendle
