#include "sim/save/keep_aside.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "base/log.h"
#include "base/platform.h"
#include "base/utf8.h"
#include "sim/player/effects.h"
#include "sim/save/autosave.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_places.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

// A toast holds one line: a reason longer than this (a bad value can be a whole genome) is cut.
constexpr std::size_t shown_reason_length = 40;

}  // namespace

fs::path aside_name(const fs::path& file, int n) {
  return with_extension(file, n == 0 ? std::string("bad") : fmt::format("bad.{}", n));
}

std::variant<fs::path, std::string> put_aside(const HeldFolder& in, const fs::path& file, const PutAside& put) {
  std::string last = "every name for it is taken";
  for (int n = 0; n < aside_names; ++n) {
    const fs::path target = aside_name(file, n);
    if (standing_at(save_place(in, target, Links::NotFollowed)).kind != FileKind::Nothing) continue;
    std::optional<std::string> err = put(target);
    if (!err) return target;
    last = *std::move(err);
  }
  return last;
}

// A kept copy is for the player to open and for the game to read back: whoever it came from, its owner
// may read and write it (give_owner_access); its other bits stay as they were. For a hard link that is the
// mode of the file it shares, which the mended file is about to replace. A mode that can't be given
// leaves the copy kept. The file itself is renamed (a link too, never followed), and only to a free name.
std::optional<std::string> move_to(const HeldFolder& in, const fs::path& file, const fs::path& target) {
  if (std::optional<std::string> err = rename_itself(in, file, target)) return err;
  give_owner_access_itself(in, target);
  return std::nullopt;
}

namespace {

// A walk's refusal as an error code: a link that may not be followed is no permission to follow it.
std::error_code refused_code(const PlaceRefusal& why) {
  return std::error_code(why.why == PlaceRefusal::Why::System ? why.error : EPERM, std::generic_category());
}

// A link in the save folder holds no bytes, only a name, and the next write of the list or the save
// goes where it leads (find_place, as the writer finds it): what is linked aside is the file it leads to,
// as it is now. A link of another user's is never followed; a loop, or a link to nothing, leads to none.
std::error_code link_file(const HeldFolder& in, const fs::path& file, const fs::path& target) {
  std::variant<FoundPlace, PlaceRefusal> from = save_place(in, file, Links::Followed);
  if (const PlaceRefusal* why = std::get_if<PlaceRefusal>(&from)) {
    return refused_code(*why);
  }
  const Place& leads_to = std::get<FoundPlace>(from).end;
  const Standing there = standing_in(leads_to);
  if (there.error != 0) return std::error_code(there.error, std::generic_category());
  if (there.kind == FileKind::Nothing) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::variant<FoundPlace, PlaceRefusal> to = save_place(in, target, Links::NotFollowed);
  if (const PlaceRefusal* why = std::get_if<PlaceRefusal>(&to)) {
    return refused_code(*why);
  }
  const Place& kept = std::get<FoundPlace>(to).end;
  if (file_calls().link(leads_to.folder.fd, leads_to.name.c_str(), kept.folder.fd, kept.name.c_str()) != 0) {
    return std::error_code(errno, std::generic_category());
  }
  note_folder_flush(kept.folder_shown(), flush_folder(kept.folder.fd));
  return {};
}

}  // namespace

std::optional<std::string> copy_to(const HeldFolder& in, const fs::path& file, std::optional<std::string_view> bytes,
                                   const fs::path& target) {
  const std::error_code ec = link_file(in, file, target);
  if (ec == std::errc::file_exists) return os_error_text(EEXIST);
  if (!ec) {
    give_owner_access_itself(in, target);
    return std::nullopt;
  }
  if (!bytes) return ec.message();
  // The copy of the bytes keeps the mode of the file they came from, as a hard link would.
  NewFileResult written = write_new_atomic(in, target, *bytes, mode_replacing(standing_at(save_place(in, file, Links::Followed))));
  if (written.outcome == NewFileOutcome::Exists) return os_error_text(EEXIST);
  if (written.outcome == NewFileOutcome::Failed) return std::move(written.error);
  return std::nullopt;
}

namespace {

// `standing` is what stands at `target`: a file of another length is no copy, and is not read.
bool holds_bytes(const HeldFolder& in, const fs::path& target, const Standing& standing, std::string_view bytes) {
  if (standing.size != bytes.size()) return false;
  const auto read = read_file_bytes(in, target);
  const std::string* held = std::get_if<std::string>(&read);
  return held != nullptr && *held == bytes;
}

// An aside name keeps the file when it is the very file the path leads to, or a regular file of its
// bytes. A link there keeps nothing, wherever it leads: it may lead to the file that is about to be
// replaced.
bool keeps(const HeldFolder& in, const fs::path& file, std::optional<std::string_view> bytes, const fs::path& target) {
  const Standing held = standing_at(save_place(in, target, Links::NotFollowed));
  if (held.error != 0 || held.kind == FileKind::Nothing || held.kind == FileKind::Link) return false;
  const Standing leads_to = standing_at(save_place(in, file, Links::Followed));
  if (leads_to.error == 0 && leads_to.kind != FileKind::Nothing && leads_to.id == held.id) return true;
  return bytes && held.kind == FileKind::Regular && holds_bytes(in, target, held, *bytes);
}

std::optional<fs::path> kept_already(const HeldFolder& in, const fs::path& file, std::optional<std::string_view> bytes) {
  for (int n = 0; n < aside_names; ++n) {
    const fs::path target = aside_name(file, n);
    if (keeps(in, file, bytes, target)) return target;
  }
  return std::nullopt;
}

std::variant<fs::path, std::string> moved_aside(const HeldFolder& in, const fs::path& file) {
  return put_aside(in, file, [&](const fs::path& target) { return move_to(in, file, target); });
}

}  // namespace

// A link of another user's is never followed, so nothing it leads to can be kept or written: the link
// itself goes aside (a rename does not follow it), and the next write there is a new file of the
// player's own.
std::variant<fs::path, std::string> copy_aside(const HeldFolder& in, const fs::path& file,
                                               std::optional<std::string_view> bytes) {
  if (another_users_link_at(in, file)) return moved_aside(in, file);
  if (std::optional<fs::path> kept = kept_already(in, file, bytes)) return *std::move(kept);
  return put_aside(in, file, [&](const fs::path& target) { return copy_to(in, file, bytes, target); });
}

std::variant<fs::path, std::string> move_aside(const HeldFolder& in, const fs::path& file,
                                               std::optional<std::string_view> bytes) {
  if (standing_at(save_place(in, file, Links::NotFollowed)).kind == FileKind::Link) return copy_aside(in, file, bytes);
  return moved_aside(in, file);
}

std::string shown_reason(std::string_view reason) {
  std::size_t count = 0;
  std::size_t cut = 0;  // where the last code point that fits before the ellipsis ends
  for (std::size_t i = 0; i < reason.size(); i += utf8_next(reason, i).length) {
    if (++count == shown_reason_length) cut = i;
  }
  if (count <= shown_reason_length) return std::string(reason);
  return std::string(reason.substr(0, cut)) + "\u2026";
}

bool keep_aside(GameState& state, const fs::path& file, std::string_view told, std::string_view what,
                FolderAccess access, const KeepAside& keep) {
  if (writes_nothing(access)) {
    push_toast(state, fmt::format("{}.", told));
    return false;
  }
  const std::variant<fs::path, std::string> kept = keep();
  if (const std::string* err = std::get_if<std::string>(&kept)) {
    log_warn(save_log_target, "couldn't move {} aside ({}); this village will not be saved", path_text(file), *err);
    push_toast(state, fmt::format("{}; it stays as {}.", told, path_text(file.filename())));
    make_unsaved(state, fmt::format("the {} couldn't be moved aside ({})", what, *err));
    tell_unsaved(state);
    return false;
  }
  push_toast(state, fmt::format("{}; it's kept as {}.", told, path_text(std::get<fs::path>(kept).filename())));
  state.save_path = file;
  return true;
}

}  // namespace wendle
