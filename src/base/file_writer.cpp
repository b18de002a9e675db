#include "base/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/file_calls.h"
#include "base/file_kind.h"
#include "base/file_placing.h"
#include "base/log.h"
#include "base/output_problem.h"
#include "base/place.h"
#include "base/private_folder.h"
#include "base/temporary_file.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view files_log_target = "wendle::files";

std::optional<std::string> write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = file_calls().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_error_text(errno);
    if (n == 0) return os_error_text(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

// The bytes and then the last steps; the descriptor is closed whatever fails.
std::optional<std::string> fill_and_finish(HeldFd fd, std::string_view bytes, unsigned mode) {
  if (std::optional<std::string> err = write_all(fd.fd, bytes)) return err;
  return finish_file(std::move(fd), mode);
}

// Whether a write failed before its file was made (a refusal), or while it was written and put in place.
enum class FailedAt : std::uint8_t { Making, Writing };

FileWrite failed(std::string error, FailedAt at) {
  FileWrite w;
  w.error = std::move(error);
  w.made = at == FailedAt::Writing;
  return w;
}

FileWrite outcome(NewFileOutcome o) {
  FileWrite w;
  w.outcome = o;
  return w;
}

std::string another_users_folder_text(const fs::path& folder) {
  return fmt::format("{} is another user's folder", folder.string());
}

// The game writes its own files only in a folder of this user's: one that someone else made, or put at
// the name meanwhile, is theirs to read.
std::optional<std::string> own_folder_problem(const Place& at) {
  const Standing folder = standing_of(at.folder.fd);
  if (folder.error != 0) return os_error_text(folder.error);
  if (folder.owner != ::geteuid()) return another_users_folder_text(at.folder_shown());
  return std::nullopt;
}

// The place the bytes go to and what stands there, or why the place found is refused.
std::variant<CheckedOutput, std::string> checked_place(FoundPlace place, Placement placement) {
  if (placement == Placement::ReplaceFileOnly) return check_output_at(std::move(place.end));
  if (std::optional<std::string> why = own_folder_problem(place.end)) return *std::move(why);
  const Standing there = standing_in(place.end);
  if (there.error != 0) return os_error_text(there.error);
  if (there.kind == FileKind::Folder) return std::string(not_a_file(there.kind));
  if (placement == Placement::New || there.kind == FileKind::Nothing || there.kind == FileKind::Regular || !place.link) {
    return CheckedOutput{std::move(place.end), there};
  }
  // The game's own file: a link to anything else is replaced itself, so nothing outside the folder (a
  // device, say) is ever replaced by it.
  if (std::optional<std::string> why = own_folder_problem(*place.link)) return *std::move(why);
  return CheckedOutput{std::move(*place.link), standing_in(*place.link)};
}

Links links_of(Placement placement) { return placement == Placement::New ? Links::NotFollowed : Links::Followed; }

// Where the bytes go, walked from `from`, or why the walk or the place it found is refused.
std::variant<CheckedOutput, std::string> where_to_write(const HeldFolder& from, const fs::path& target,
                                                       Placement placement) {
  std::variant<FoundPlace, PlaceRefusal> found = find_place(from, target, links_of(placement));
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) return std::move(why->text);
  return checked_place(std::get<FoundPlace>(std::move(found)), placement);
}

unsigned final_mode(const Standing& there, Placement placement, std::optional<unsigned> mode) {
  const unsigned chosen = mode.value_or(mode_replacing(there)) & 07777;
  return placement == Placement::ReplaceFileOnly ? chosen : with_owner_access(chosen);
}

// A file whose bytes are in its temporary file, flushed, waiting to be put in place. A player's output
// has its temporary file in a folder of the run's own, where no one else can rename it or put a link in
// its place; the game's own files, in a folder of this user's alone, have theirs beside them.
struct Prepared {
  Place at;
  std::optional<PrivateFolder> own;
  TemporaryFile tmp;
};

// What removes a temporary file that is not to be put in place, whichever step stopped it, and the
// run's folder it was in once that is empty.
// Whether the temporary file still stands at its name, or was never made or has been renamed.
enum class Temporary : std::uint8_t { There, Gone };

void remove_temporary(Prepared& ready, Temporary file) {
  if (file == Temporary::There) file_calls().remove(ready.tmp.folder, ready.tmp.name.c_str(), 0);
  if (!ready.own) return;
  const FolderRemoved removed = remove_private_folder(*ready.own, nullptr);
  if (removed.what != FolderRemoval::Removed) {
    log_warn(files_log_target, "{}", private_folder_left_text(*ready.own, removed, ready.at.shown.string()));
  }
  ready.own.reset();
}

std::variant<TemporaryFile, std::string> make_temporary(Prepared& ready, Placement placement, unsigned mode) {
  if (placement != Placement::ReplaceFileOnly) {
    return make_temporary_file(ready.at.folder.fd, ready.at.folder_shown(), ready.at.name, mode);
  }
  std::variant<PrivateFolder, std::string> folder = make_private_folder(ready.at);
  if (std::string* err = std::get_if<std::string>(&folder)) return *std::move(err);
  ready.own = std::get<PrivateFolder>(std::move(folder));
  return make_named_file(ready.own->fd.fd, ready.own->path, ready.at.name, mode);
}

// The finished temporary file renamed to its place; none for New where the file system has no rename
// that never replaces.
std::optional<FileWrite> rename_into_place(AtName from, const Place& at, Placement placement) {
  const AtName to{at.folder.fd, at.name};
  const int err = placement == Placement::New ? rename_without_replacing(from, to) : rename_over(from, to);
  if (err == 0) return outcome(NewFileOutcome::Written);
  if (placement != Placement::New) return failed(os_error_text(err), FailedAt::Writing);
  if (err == EEXIST) return outcome(NewFileOutcome::Exists);
  return std::nullopt;
}

std::optional<FileWrite> rename_into_place(const Prepared& ready, Placement placement) {
  return rename_into_place(AtName{ready.tmp.folder, ready.tmp.name}, ready.at, placement);
}

// create_new_file: the name was free before this call, so whatever a failure removes is this call's own.
NewFileResult new_file_in(const Place& at, std::string_view bytes, unsigned mode) {
  HeldFd fd = create_new_file(at.folder.fd, at.name);
  if (fd.fd < 0 && errno == EEXIST) return NewFileResult{NewFileOutcome::Exists, {}};
  if (fd.fd < 0) return NewFileResult{NewFileOutcome::Failed, os_error_text(errno)};
  if (std::optional<std::string> err = fill_and_finish(std::move(fd), bytes, mode)) {
    file_calls().remove(at.folder.fd, at.name.c_str(), 0);
    return NewFileResult{NewFileOutcome::Failed, *std::move(err)};
  }
  return NewFileResult{NewFileOutcome::Written, {}};
}

// Made there exclusively instead, which never replaces either.
FileWrite made_in_place(const Place& at, std::string_view bytes, unsigned mode) {
  const NewFileResult direct = new_file_in(at, bytes, mode);
  if (direct.outcome == NewFileOutcome::Failed) return failed(direct.error, FailedAt::Writing);
  return outcome(direct.outcome);
}

}  // namespace

namespace {

std::variant<Prepared, FileWrite> prepare(std::variant<CheckedOutput, std::string> found, std::string_view bytes,
                                          Placement placement, std::optional<unsigned> mode) {
  if (std::string* why = std::get_if<std::string>(&found)) return failed(*std::move(why), FailedAt::Making);
  CheckedOutput& checked = std::get<CheckedOutput>(found);
  Prepared ready{std::move(checked.at), std::nullopt, {}};
  std::variant<TemporaryFile, std::string> made = make_temporary(ready, placement, final_mode(checked.there, placement, mode));
  if (std::string* err = std::get_if<std::string>(&made)) {
    remove_temporary(ready, Temporary::Gone);
    return failed(*std::move(err), FailedAt::Making);
  }
  ready.tmp = std::get<TemporaryFile>(std::move(made));
  if (std::optional<std::string> err = fill_and_finish(std::move(ready.tmp.fd), bytes, ready.tmp.mode)) {
    remove_temporary(ready, Temporary::There);
    return failed(*std::move(err), FailedAt::Writing);
  }
  return ready;
}

// A file put at its place: that place's folder flushed after, so that its new name outlives a power cut.
FileWrite in_place(FileWrite w, const Place& at) {
  w.written = at.shown;
  w.folder = at.folder_shown();
  w.folder_error = flush_folder(at.folder.fd);
  return w;
}

// A prepared temporary file is renamed into place, or removed.
FileWrite place(Prepared& ready, std::string_view bytes, Placement placement) {
  std::optional<FileWrite> renamed = rename_into_place(ready, placement);
  const bool moved = renamed && renamed->outcome == NewFileOutcome::Written;
  remove_temporary(ready, moved ? Temporary::Gone : Temporary::There);
  FileWrite w = renamed ? *std::move(renamed) : made_in_place(ready.at, bytes, ready.tmp.mode);
  if (w.outcome != NewFileOutcome::Written) return w;
  return in_place(std::move(w), ready.at);
}

FileWrite write_prepared(std::variant<Prepared, FileWrite> ready, std::string_view bytes, Placement placement) {
  if (FileWrite* failure = std::get_if<FileWrite>(&ready)) return *std::move(failure);
  return place(std::get<Prepared>(ready), bytes, placement);
}

void discard(std::span<Prepared> ready) {
  for (Prepared& r : ready) remove_temporary(r, Temporary::There);
}

}  // namespace

// The temporary file is on the disk before it replaces the target, and the folder after, so that a
// power cut at any moment leaves either the old file or the new one whole, never an empty one.
FileWrite write_file_atomic(const HeldFolder& from, const fs::path& target, std::string_view bytes,
                            Placement placement, std::optional<unsigned> mode) {
  return write_prepared(prepare(where_to_write(from, target, placement), bytes, placement, mode), bytes, placement);
}

FileWrite rename_finished_file(AtName from, const Place& at) {
  FileWrite w = *rename_into_place(from, at, Placement::ReplaceFileOnly);
  if (w.outcome != NewFileOutcome::Written) return w;
  return in_place(std::move(w), at);
}

FilesWrite write_files_atomic(std::span<const FileBytes> files, Placement placement) {
  FilesWrite result;
  std::vector<Prepared> ready;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::variant<CheckedOutput, std::string> found =
        files[i].at != nullptr ? checked_place(FoundPlace{held_again(*files[i].at), std::nullopt}, placement)
                               : where_to_write(walk_start(files[i].target), files[i].target, placement);
    std::variant<Prepared, FileWrite> one = prepare(std::move(found), files[i].bytes, placement, std::nullopt);
    if (FileWrite* failure = std::get_if<FileWrite>(&one)) {
      discard(ready);
      result.failed_at = i;
      result.failure = *std::move(failure);
      return result;
    }
    ready.push_back(std::get<Prepared>(std::move(one)));
  }
  for (std::size_t i = 0; i < ready.size(); ++i) {
    FileWrite w = place(ready[i], files[i].bytes, placement);
    if (w.outcome != NewFileOutcome::Written) {
      discard(std::span<Prepared>(ready).subspan(i + 1));
      result.failed_at = i;
      result.failure = std::move(w);
      return result;
    }
    result.placed.push_back(std::move(w));
  }
  return result;
}

}  // namespace wendle
