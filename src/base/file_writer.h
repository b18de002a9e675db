// The one writer of whole files that must survive a power cut.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "base/file_placing.h"
#include "base/place.h"

namespace wendle {

enum class NewFileOutcome : std::uint8_t { Written, Exists, Failed };

struct NewFileResult {
  NewFileOutcome outcome = NewFileOutcome::Failed;
  std::string error;  // Failed only: the operating system's error text
};

// Every target is walked by find_place (base/place.h): a link, on the way or at the name, is followed only
// where no one but this user could have put it, and the bytes go through the folder that walk holds.
enum class Placement : std::uint8_t {
  // Over the file `target` names: a link is followed to its end when that is a regular file or nothing
  // yet. Whatever else stands under the name (a FIFO, a device, a link to one) is replaced, never
  // opened: the game's own files, whose readers keep such a thing aside before they mend the file. The
  // folder must be this user's ("{folder} is another user's folder").
  Replace,
  // The same for a file a player names, such as a mode's output: check_output (base/output_problem.h)
  // is asked first, and anything it finds is refused before anything is made. The temporary file is
  // made in a folder of this run's own beside the target (make_private_folder), where no one else can
  // rename it or put anything in its place, and renamed from there.
  ReplaceFileOnly,
  // Only where nothing is under the name yet; a link there is not followed.
  New,
};

struct FileWrite {
  NewFileOutcome outcome = NewFileOutcome::Failed;
  std::string error;  // Failed only
  bool made = false;  // Failed only: the temporary file was made, so it was writing it that failed
  std::filesystem::path written;             // Written: the file that got the bytes (where a link led)
  std::filesystem::path folder;              // Written: the folder the file is in
  std::optional<std::string> folder_error;  // Written: why that folder could not be flushed
};

// The bytes go to `target`, walked from `from` (a name in a folder the run holds, such as one it made,
// or a path from its own start, walk_start), by way of a new temporary file beside it
// (make_temporary_file, base/temporary_file.h), which gets its mode once they are in, is flushed, and is
// renamed over the target (Replace, ReplaceFileOnly) or only to a free name (New: Exists when it is taken,
// and what holds it stays). The folder is flushed after. A folder at the target is refused, and so is
// anything that ReplaceFileOnly refuses, before anything is made. No folder is made for the target (a
// missing one is refused); ReplaceFileOnly's temporary file alone goes in a private folder of the run's
// own beside it, which goes with it. On any failure the temporary file (and that private folder) is
// removed, and nothing else; once the rename is done, a folder that can't be flushed is no failure.
//
// The mode: `mode` where it is given, else mode_replacing (base/temporary_file.h) of what the check
// found there: the permission bits of a regular file of this user's, else a new file's (0666 less the
// umask). The game's own files (Replace, New) always keep their owner's read and write on top,
// so that the game can read back what it wrote; a player's file (ReplaceFileOnly) has the mode exactly.
FileWrite write_file_atomic(const HeldFolder& from, const std::filesystem::path& target, std::string_view bytes,
                            Placement placement, std::optional<unsigned> mode = std::nullopt);

// The last steps above for a file that another program wrote in a folder of the run's own beside `at`
// (make_private_folder), once it is finished (finish_file): renamed from `from` over whatever stands at
// the held place, never followed, and that folder flushed after. On a failure the file stays at `from`.
FileWrite rename_finished_file(AtName from, const Place& at);

struct FileBytes {
  std::filesystem::path target;
  std::string_view bytes;
  const Place* at = nullptr;  // the place a check found for it and holds, written without a new walk
};

struct FilesWrite {
  std::vector<FileWrite> placed;          // Written, one for each file put in place, in order
  std::optional<std::size_t> failed_at;  // the file that failed, as `failure` says; none when all were written
  FileWrite failure;
};

// Files that stand or fall together, such as the two pictures of one run: every temporary file is made,
// filled and flushed before the first one is renamed into place, so that a refusal or a full disk leaves
// every target as it was. Only a rename that fails after another has been done (which a file system
// rarely does) leaves the files before it written.
FilesWrite write_files_atomic(std::span<const FileBytes> files, Placement placement);

}  // namespace wendle
