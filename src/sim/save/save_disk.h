// The save folder's files on disk: their paths, the atomic writes every one of them goes through, and
// the readers of their text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/platform.h"

namespace wendle {

inline constexpr std::string_view save_log_target = "wendle::game::save";

// save.txt in the per-user save folder; none when the platform has no such folder.
std::optional<std::filesystem::path> default_save_path(EnvLookup env = process_env);
// Slots 0 and 1 use the base path; slot n uses "save-{n}.txt" beside it.
std::filesystem::path slot_file_path(const std::filesystem::path& base, std::uint32_t id);
std::filesystem::path slot_index_path(const std::filesystem::path& base);
// The same path with the extension replaced (or added).
std::filesystem::path with_extension(const std::filesystem::path& p, std::string_view extension);

// Paths hold UTF-8 names on every platform (a plain std::string would take the Windows code page).
std::filesystem::path utf8_path(std::string_view text);
std::string path_text(const std::filesystem::path& p);

// Creates the folders and writes the file through write_file_atomic (base/file_writer.h): a temporary
// file of its own beside the target, flushed, renamed over it (a link at the target is followed to a
// regular file; a folder there is refused), the folder flushed after. The file keeps the mode of the one
// it replaces, with its owner's read and write always on, so that the game can read back what it wrote.
// The error text on failure, and no temporary file is left then.
// `in` is the save folder held for the run (save_places.h): a file in it is written through that
// descriptor, and its folder is not made again; any other path (and every path, in a run that holds no
// save folder) is walked and its folders made.
std::optional<std::string> write_atomic(const HeldFolder& in, const std::filesystem::path& p, std::string_view bytes);
// The same for a file a player names, such as an export or a developer mode's output, checked first by
// output_problem (base/output_problem.h): a missing folder (never made for it), a folder, a FIFO, a
// device or anything else but a regular file there (a link followed), or a file this user may not write,
// is refused and left as it is. The file keeps the mode of the one it replaces exactly.
std::optional<std::string> write_output_atomic(const std::filesystem::path& p, std::string_view bytes);
// The same for a file that must be new: it appears whole, flushed, and only where no file (or link) was;
// Exists when the name is taken, and that file is left as it is. Its folder is made when missing. It has
// `mode` (a new file's where none is given), with its owner's read and write on.
NewFileResult write_new_atomic(const HeldFolder& in, const std::filesystem::path& p, std::string_view bytes,
                               std::optional<unsigned> mode = std::nullopt);
// Logs a folder that could not be flushed after a file was put in it (`err`), when that begins or reads
// differently.
void note_folder_flush(const std::filesystem::path& folder, std::optional<std::string> err);

// Every reader below reads regular files only (read_regular_file): anything else in the save folder,
// or dropped on the window, reads as no file, with the reason, and is never waited on.
// The whole file's bytes, whatever they hold.
std::variant<std::string, FileError> read_file_bytes(const HeldFolder& in, const std::filesystem::path& p);
// The whole file as validated UTF-8 text.
std::variant<std::string, FileError> read_text_file(const HeldFolder& in, const std::filesystem::path& p);
// The text without a character cut short at its very end, if it ends so.
std::string_view without_cut_character(std::string_view text);
// A save file as text. A file cut mid-line may be cut inside a character too; the save reader checks
// that partial last line again, and leaves it out.
std::variant<std::string, FileError> read_save_file(const HeldFolder& in, const std::filesystem::path& p);

}  // namespace wendle
