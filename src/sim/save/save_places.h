// The save folder's files acted on by the walk's rule (find_place, base/place.h): every name is found one
// folder at a time and acted on through the folder held, so a link of another user's on the way or at the
// name is never followed, and what is renamed, removed or listed is what was looked at.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/platform.h"

namespace wendle {

// Every function below is handed the save folder the run found and judged (`in`, held for the run by
// lock_save_folder, sim/save/save_lock.h; none in a run that holds none): a file in it is walked from
// that descriptor, whatever is renamed or linked on the way to the folder meanwhile, and any other path
// (a dropped file, the Downloads folder) is walked from its own start, "/" or the working folder.

// Whether `p` names a file in the held folder, found from it.
bool in_held_folder(const HeldFolder& in, const std::filesystem::path& p);

// What `act(from, walked)` gives, handed where the walk to `p` starts and what it walks from there: a
// file of the held folder by its name from that folder, any other path whole from walk_start(p). The
// one choice of the save layer between the two, for the walk, the reader, the writer and the lock.
template <typename Act>
auto save_walk(const HeldFolder& in, const std::filesystem::path& p, Act&& act) {
  if (in_held_folder(in, p)) return act(in, p.filename());
  return act(walk_start(p), p);
}

// The walk to `p` by save_walk, its last name followed or not as `links` says.
std::variant<FoundPlace, PlaceRefusal> save_place(const HeldFolder& in, const std::filesystem::path& p, Links links);

// The place of `p` itself (a link at the name not followed), or the text of why the way is refused.
std::variant<Place, std::string> place_itself(const HeldFolder& in, const std::filesystem::path& p);

// Whether `p` is a link that the rule does not follow: another user's.
bool another_users_link_at(const HeldFolder& in, const std::filesystem::path& p);

// Renames `from` itself (a link too, never followed) to `to`, only where nothing is under `to` yet.
std::optional<std::string> rename_itself(const HeldFolder& in, const std::filesystem::path& from,
                                         const std::filesystem::path& to);

// Gives the regular file `p` itself (a link is never followed) its owner's read and write
// (give_owner_access, base/owner_access.h); a mode that can't be given leaves it as it is.
void give_owner_access_itself(const HeldFolder& in, const std::filesystem::path& p);

// Removes the file `p` itself (a link is removed, never followed).
std::optional<std::string> remove_itself(const HeldFolder& in, const std::filesystem::path& p);

// The names in `folder` (found by the rule), "." and ".." left out; the text of why it can't be read.
std::variant<std::vector<std::string>, std::string> names_in_folder(const HeldFolder& in,
                                                                    const std::filesystem::path& folder);

}  // namespace wendle
