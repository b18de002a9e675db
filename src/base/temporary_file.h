// The temporary file a whole file is written to before it takes its target's place: its name, its
// making, the mode it is made and finished with, and its last steps before the rename.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/file_kind.h"
#include "base/held_fd.h"
#include "base/owner_access.h"

namespace wendle {

// The longest file name a folder takes, in bytes: of the folder at a path, or of a held one.
std::size_t name_limit(const std::filesystem::path& folder);
std::size_t name_limit(int folder);

// Six letters or digits, drawn afresh each call (or the test's own, FileCalls::unique_name): the part
// that makes a temporary name nobody holds.
std::string unique_name_part();

// A file name from its last '.' on ("" without one), the whole name for ".webm".
std::string name_extension(const std::string& name);

// `name` shortened so that `room` more bytes still fit within `limit` bytes, cut before a whole character.
std::string cut_to_fit(const std::string& name, std::size_t room, std::size_t limit);

// The temporary name for `target`, made unique by `unique`: ".{name}.{unique}{ext}" in the same folder,
// ext being the name from its last '.' on (a tool that writes the file may choose its format by it). A
// name that would pass `limit` bytes keeps less of `name` (never half a character), and all of the rest.
std::filesystem::path temporary_path(const std::filesystem::path& target, std::string_view unique,
                                     std::size_t limit = 255);

// The mode a new file gets: 0666 less the process's umask, read from /proc/self/status so that no
// other thread sees the umask changed while it is read; where /proc is not mounted, the umask the process
// started with.
unsigned new_file_mode();
// The mode the system gives a new folder: 0777 less the umask, read as new_file_mode reads it.
unsigned new_folder_mode();

// The mode a file written over `replaced` (what stands at the name, as the check looked at it) gets: the
// permission bits of a regular file of this user's own, never its set-user-id, set-group-id or sticky
// bits; a new file's for anything else. A file of another user's, or a link to one, would otherwise
// hand its maker a mode of their choosing (one any user may write, say) on the player's new file.
unsigned mode_replacing(const Standing& replaced);

struct TemporaryFile {
  int folder = -1;             // the folder it is in, held by someone else
  std::string name;            // its name there
  std::filesystem::path path;  // where it is by name, for the lines and the tests that name it
  HeldFd fd;
  unsigned mode = 0;  // the file's own mode once its bytes are in (finish_file)
};

// Makes a new file in the held folder `folder` (shown as `shown`) under `name`, or (with no name) under
// a temporary name for `target`, its last name in that folder: by create_new_file (base/file_calls.h),
// only where nothing holds that name, under a fresh name for as long as one is taken. It is its owner's
// alone to read and write (0600, whatever the umask) while its bytes are written, and gets `mode` itself
// when it is finished. The operating system's text when it can't.
std::variant<TemporaryFile, std::string> make_temporary_file(int folder, const std::filesystem::path& shown,
                                                             const std::string& target, unsigned mode);
std::variant<TemporaryFile, std::string> make_named_file(int folder, const std::filesystem::path& shown,
                                                         const std::string& name, unsigned mode);

// The last steps of a file whose bytes are written: it gets `mode`, is flushed to the disk and is closed
// (closed even when a step fails). The first failure's text; a mode the file system refuses is none.
std::optional<std::string> finish_file(HeldFd fd, unsigned mode);

}  // namespace wendle
