#include "sim/save/save_disk.h"

#include <utility>

#include <fmt/format.h>

#include "base/log.h"
#include "base/utf8.h"
#include "sim/save/save_places.h"

namespace wendle {

namespace fs = std::filesystem;

fs::path utf8_path(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string path_text(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::optional<fs::path> default_save_path(EnvLookup env) {
  std::optional<fs::path> folder = save_folder(env);
  if (!folder) return std::nullopt;
  return *folder / "save.txt";
}

fs::path slot_file_path(const fs::path& base, std::uint32_t id) {
  if (id <= 1) return base;
  return base.parent_path() / fmt::format("save-{}.txt", id);
}

fs::path slot_index_path(const fs::path& base) { return base.parent_path() / "slots.txt"; }

fs::path with_extension(const fs::path& p, std::string_view extension) {
  fs::path out = p;
  out.replace_extension(fs::path(extension));
  return out;
}

// Once the rename is done the file is in place, and a folder that can't be flushed only makes its new
// name less sure to outlive a power cut. That is no failed save: it is logged when it begins or reads
// differently, not on every save (the autosave would repeat it every 20 seconds).
void note_folder_flush(const fs::path& folder, std::optional<std::string> err) {
  static std::optional<std::string> last;  // files are written on the main thread only
  if (err) {
    std::string message =
        fmt::format("couldn't flush the folder {} ({}); the file is in place", path_text(folder), *err);
    if (message != last) log_warn(save_log_target, "{}", message);
    last = std::move(message);
  } else {
    last.reset();
  }
}

namespace {

FileWrite write_noted(const HeldFolder& in, const fs::path& p, std::string_view bytes, Placement placement,
                      std::optional<unsigned> mode = {}) {
  FileWrite written = save_walk(in, p, [&](const HeldFolder& from, const fs::path& walked) {
    return write_file_atomic(from, walked, bytes, placement, mode);
  });
  if (written.outcome == NewFileOutcome::Written) note_folder_flush(written.folder, written.folder_error);
  return written;
}

// The game's own file outside the held folder (a run that holds none): its folder is made when missing
// (make_own_folders: its owner's alone), and the file is written through the folder that was made.
FileWrite write_own_file(const HeldFolder& in, const fs::path& p, std::string_view bytes, Placement placement,
                         std::optional<unsigned> mode = {}) {
  if (in_held_folder(in, p) || !p.has_parent_path()) return write_noted(in, p, bytes, placement, mode);
  std::variant<HeldFolder, std::string> made = make_own_folders(p.parent_path());
  if (std::string* why = std::get_if<std::string>(&made)) {
    FileWrite refused;
    refused.error = fmt::format("the folder {} can't be made ({})", path_text(p.parent_path()), *why);
    return refused;
  }
  return write_noted(std::get<HeldFolder>(made), p, bytes, placement, mode);
}

std::optional<std::string> error_of(FileWrite written) {
  if (written.outcome == NewFileOutcome::Written) return std::nullopt;
  return std::move(written.error);
}

}  // namespace

std::optional<std::string> write_atomic(const HeldFolder& in, const fs::path& p, std::string_view bytes) {
  return error_of(write_own_file(in, p, bytes, Placement::Replace));
}

// A file a player names is never given a folder: a missing one is refused, and nothing is made.
std::optional<std::string> write_output_atomic(const fs::path& p, std::string_view bytes) {
  return error_of(write_noted({}, p, bytes, Placement::ReplaceFileOnly));
}

NewFileResult write_new_atomic(const HeldFolder& in, const fs::path& p, std::string_view bytes,
                               std::optional<unsigned> mode) {
  FileWrite written = write_own_file(in, p, bytes, Placement::New, mode);
  return NewFileResult{written.outcome, std::move(written.error)};
}

namespace {

constexpr std::string_view not_utf8 = "the file is not valid UTF-8 text";

}  // namespace

std::string_view without_cut_character(std::string_view text) {
  std::size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 3 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0u) == 0x80u) --lead;
  if (lead == 0) return text;
  const auto b = static_cast<unsigned char>(text[--lead]);
  const std::size_t length = b >= 0xF0u && b <= 0xF4u ? 4 : b >= 0xE0u && b <= 0xEFu ? 3 : b >= 0xC2u && b <= 0xDFu ? 2 : 1;
  return length > text.size() - lead ? text.substr(0, lead) : text;
}

std::variant<std::string, FileError> read_file_bytes(const HeldFolder& in, const fs::path& p) {
  return save_walk(in, p, read_regular_file);
}

std::variant<std::string, FileError> read_save_file(const HeldFolder& in, const fs::path& p) {
  auto read = read_file_bytes(in, p);
  const std::string* text = std::get_if<std::string>(&read);
  if (text != nullptr && !utf8_valid(without_cut_character(*text))) return FileError{std::string(not_utf8), false};
  return read;
}

std::variant<std::string, FileError> read_text_file(const HeldFolder& in, const fs::path& p) {
  auto read = read_file_bytes(in, p);
  const std::string* text = std::get_if<std::string>(&read);
  if (text != nullptr && !utf8_valid(*text)) return FileError{std::string(not_utf8), false};
  return read;
}

}  // namespace wendle
