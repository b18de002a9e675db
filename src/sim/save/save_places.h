// The save folder's files acted on by find_place's rule (base/place.h): every name is found one folder
// at a time and acted on through the folder held, so a link of another user's on the way or at the name
// is never followed, and what is renamed, removed or listed is what was looked at.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/platform.h"

namespace wendle {

// The place of `p` itself (a link at the name not followed), or the text of why the way is refused.
std::variant<Place, std::string> place_itself(const std::filesystem::path& p);

// Whether `p` is a link that the rule does not follow: another user's, in a folder not theirs.
bool another_users_link_at(const std::filesystem::path& p);

// Renames `from` itself (a link too, never followed) to `to`, only where nothing is under `to` yet.
std::optional<std::string> rename_itself(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives the regular file `p` itself (a link is never followed) its owner's read and write
// (give_owner_access, base/owner_access.h); a mode that can't be given leaves it as it is.
void give_owner_access_itself(const std::filesystem::path& p);

// Removes the file `p` itself (a link is removed, never followed).
std::optional<std::string> remove_itself(const std::filesystem::path& p);

// The names in `folder` (found by the rule), "." and ".." left out; the text of why it can't be read.
std::variant<std::vector<std::string>, std::string> names_in_folder(const std::filesystem::path& folder);

}  // namespace wendle
