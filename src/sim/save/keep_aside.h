// Keeping a file that would not load (or not all of it) aside, under "{name}.bad" or "{name}.bad.{n}",
// so that nothing the game writes later can replace the only copy of what was lost.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sim/save/save_lock.h"
#include "sim/village/state.h"

namespace wendle {

// "save.bad" (n = 0), then "save.bad.1" up to "save.bad.9": an earlier unreadable file keeps its name.
inline constexpr int aside_names = 10;
std::filesystem::path aside_name(const std::filesystem::path& file, int n);

// Puts a file under a name: the error text of a try that failed.
using PutAside = std::function<std::optional<std::string>(const std::filesystem::path& target)>;

// Puts the file under the first free aside name by `put`: that name, or the error of the last try when
// none worked.
std::variant<std::filesystem::path, std::string> put_aside(const HeldFolder& in, const std::filesystem::path& file,
                                                          const PutAside& put);

// Each of these is handed the save folder held for the run, as save_places.h says.
std::optional<std::string> move_to(const HeldFolder& in, const std::filesystem::path& file,
                                   const std::filesystem::path& target);
// A copy under the new name, while the file stays loadable where it is: the aside name is on the disk
// before anything replaces the file. A hard link where the file system makes one, which needs no read
// of the file; else the `bytes` read of it are written there, and without them nothing can be. Where
// the file is a link, the copy is of the file it leads to, never a second link: a loop, or a link to
// nothing, holds nothing that could be kept.
std::optional<std::string> copy_to(const HeldFolder& in, const std::filesystem::path& file, std::optional<std::string_view> bytes,
                                   const std::filesystem::path& target);
// A copy aside, made once: an aside name that already holds this file (a hard link of the file it
// leads to, or a regular file of its very bytes, where they are known; never a link, which holds no
// bytes) is where it is kept, so that a start that keeps failing after the copy (a full disk) does not
// fill every aside name with the same file. A link of another user's, which is never followed, holds
// nothing that could be copied: it is the one link moved aside itself, and the next write at the name
// is a regular file of the player's own.
std::variant<std::filesystem::path, std::string> copy_aside(const HeldFolder& in, const std::filesystem::path& file,
                                                            std::optional<std::string_view> bytes);
// A file that will not load is moved aside, and its name is left for the next save. A link is not
// moved, as that would keep a name and no bytes: the file it leads to is copied aside instead (from
// `bytes`, where it is on another disk), and the next save is written where the link leads; a link of
// another user's goes aside itself, as copy_aside says.
std::variant<std::filesystem::path, std::string> move_aside(const HeldFolder& in, const std::filesystem::path& file,
                                                            std::optional<std::string_view> bytes);

// A reason as a toast shows it: one line, cut with an ellipsis.
std::string shown_reason(std::string_view reason);

// Keeps a file aside: where it went, or why it could not be.
using KeepAside = std::function<std::variant<std::filesystem::path, std::string>()>;

// The file is kept aside by `keep` (moved, or copied), never overwritten, and the player is told (`told`
// says what could not be read) under which name it was kept. When even that fails, or the folder
// belongs to another copy of the game or to another user (writes_nothing), the village is played but never saved, so that nothing can
// replace the player's file; every save then fails, and so nothing that needs one (a new village,
// another slot) goes on. True when it was kept and the village is saved.
bool keep_aside(GameState& state, const std::filesystem::path& file, std::string_view told, std::string_view what,
                FolderAccess access, const KeepAside& keep);

}  // namespace wendle
