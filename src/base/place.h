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
#include <vector>

#include "base/file_kind.h"
#include "base/held_fd.h"

namespace wendle {

// Whether a link may be followed: it is this user's (`user`) or root's. A link of anyone else's may lead
// where its maker wants the game to write or read, such as to a file of the player's that the maker could
// never touch themselves, and that holds whoever owns the folder it stands in: the kernel's rule for
// sticky folders trusts the folder's owner, who is the very user to guard against in a folder of theirs.
constexpr bool link_may_be_followed(uid_t link_owner, uid_t user) { return link_owner == user || link_owner == 0; }

// A name in a folder that is held: `name` is never empty, never holds a '/', and is looked at and acted
// on through `folder` alone.
struct Place {
  HeldFd folder;                // O_PATH
  std::string name;             // "." when the path named a folder itself ("dir/")
  std::filesystem::path shown;  // the path the walk came to, for lines that name it
  std::filesystem::path folder_shown() const;
};

// A folder held with the path it was found by, for the lines that name it: where a walk starts (a folder
// the run holds, or a path's own start, walk_start) and the folder a run's files are written to.
struct HeldFolder {
  HeldFd fd;                    // the folder itself (O_PATH)
  std::filesystem::path shown;  // the path it was found by
};

// Where a walk of `p` by its own path starts: "/" held for an absolute path (shown as "/"), the working
// folder "." for a relative one (shown as nothing, so that the places found are shown as `p` names them).
// Its fd is -1 (errno set) when it can't be held.
HeldFolder walk_start(const std::filesystem::path& p);

// The same folder held once more, for a second owner; its fd is -1 (errno set) when it can't be.
HeldFolder held_again(const HeldFolder& folder);

// Whether the held folder has been removed meanwhile: no name leads to it any more.
bool folder_removed(const HeldFolder& folder);

struct FoundPlace {
  Place end;                  // where the name leads
  std::optional<Place> link;  // Links::Followed only: the last name's own place, when a link stood there
};

// Why a walk (or the making of a folder at a place) stopped, and the text that says it.
struct PlaceRefusal {
  enum class Why : std::uint8_t {
    System,            // the system refused it: `error` says how
    AnotherUsersLink,  // a link that may not be followed (another_users_link_text)
    Replaced,          // a folder just made was not what stood at its name when opened (make_folder)
  };
  int error = 0;  // System: the errno value
  std::string text;
  Why why = Why::System;
};

// The one walk: `p` from the held folder `from` (a relative `p`; an absolute one from "/" whatever `from`
// holds), shown under `from`'s path, folder by folder: each folder on the way is opened without following
// a link, and a link met on the way (or at the end, when `last` says so) is read through the descriptor
// it was judged by and followed only by link_may_be_followed; its target goes on from the link's own
// folder, or from "/". A path walked by itself starts at walk_start(p). The text of why when it can't: a
// missing folder ("No such file or directory"), something there that is no folder, more links than the
// system follows, or "{link} is another user's link; it is not followed (remove it, or write elsewhere)"
// (another_users_link_text); a `from` that holds nothing is refused with the errno its holding left.
std::variant<FoundPlace, PlaceRefusal> find_place(const HeldFolder& from, const std::filesystem::path& p, Links last);

// The refusal of a link that may not be followed, naming it and saying what the player can do.
std::string another_users_link_text(const std::filesystem::path& link);

// The same place held once more (its folder's descriptor duplicated), for a second owner.
Place held_again(const Place& at);

// What stands at the place, not followed (fstatat with AT_SYMLINK_NOFOLLOW through the held folder).
Standing standing_in(const Place& at);

// What stands at `p` walked from its own start (walk_start), its last name itself or what a link there
// leads to, as `last` says. A name whose folder is missing holds nothing, as lstat says; any other refused way
// (another user's link among them) reads as an error (the walk's errno, or EACCES for a link that is not
// followed), never as Nothing.
Standing standing_at(const std::filesystem::path& p, Links last);
// The same of a walk already made (find_place).
Standing standing_at(const std::variant<FoundPlace, PlaceRefusal>& found);

// The names in the folder at the held place ("." and ".." left out), opened for reading through the
// held folder and never by its path; the errno value when it can't be read.
std::variant<std::vector<std::string>, int> names_in(const Place& at);

// Whether both paths lead to one and the same file (one device and inode), each found by the rule with
// its links followed; false when either leads nowhere or its way is refused.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace wendle
