#include "base/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "base/file_kind.h"
#include "base/file_placing.h"
#include "base/open_call.h"
#include "base/output_problem.h"
#include "base/temporary_file.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_error_text(errno);
    if (n == 0) return os_error_text(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

// The bytes and then the last steps; the descriptor is closed whatever fails.
std::optional<std::string> fill_and_finish(int fd, std::string_view bytes, unsigned mode) {
  if (std::optional<std::string> err = write_all(fd, bytes)) {
    ::close(fd);
    return err;
  }
  return finish_file(fd, mode);
}

FileWrite failed(std::string error, bool made) {
  FileWrite w;
  w.error = std::move(error);
  w.made = made;
  return w;
}

FileWrite outcome(NewFileOutcome o) {
  FileWrite w;
  w.outcome = o;
  return w;
}

// The name the bytes go to, or why the target is refused.
std::variant<fs::path, std::string> where_to_write(const fs::path& target, Placement placement) {
  if (placement == Placement::New) return target;
  const fs::path end = link_end(target);
  if (placement == Placement::ReplaceFileOnly) {
    if (std::optional<std::string> why = output_end_problem(end)) return *std::move(why);
    return end;
  }
  const Standing there = standing_at(end, Links::Followed);
  if (there.error != 0) return os_error_text(there.error);
  if (there.kind == FileKind::Folder) return std::string(not_a_file(there.kind));
  if (there.kind == FileKind::Nothing || there.kind == FileKind::Regular) return end;
  // The game's own file: a link to anything else is replaced itself, so nothing outside the folder (a
  // device, say) is ever replaced by it.
  return target;
}

FileWrite written(Placed placed) {
  FileWrite w = outcome(NewFileOutcome::Written);
  w.placed = placed;
  return w;
}

// The finished temporary file renamed to its place; none for New where the file system has no rename
// that never replaces.
std::optional<FileWrite> rename_into_place(const TemporaryFile& tmp, const fs::path& at, Placement placement) {
  const int err = placement == Placement::New ? rename_without_replacing(tmp.path, at) : rename_over(tmp.path, at);
  if (err == 0) return written(Placed::Renamed);
  if (placement != Placement::New) return failed(os_error_text(err), true);
  if (err == EEXIST) return outcome(NewFileOutcome::Exists);
  return std::nullopt;
}

// Made there exclusively instead, which never replaces either.
FileWrite made_in_place(const fs::path& at, std::string_view bytes, unsigned mode) {
  const NewFileResult direct = write_new_file_flushed(at, bytes, mode);
  if (direct.outcome == NewFileOutcome::Failed) return failed(direct.error, true);
  return direct.outcome == NewFileOutcome::Written ? written(Placed::MadeInPlace) : outcome(direct.outcome);
}

unsigned final_mode(const fs::path& at, Placement placement, std::optional<unsigned> mode) {
  const unsigned chosen = mode.value_or(mode_for(at)) & 07777;
  return placement == Placement::ReplaceFileOnly ? chosen : with_owner_access(chosen);
}

}  // namespace

// O_EXCL: the name was free before this call, so whatever a failure removes is this call's own.
NewFileResult write_new_file_flushed(const fs::path& p, std::string_view bytes, unsigned mode) {
  const int fd = open_call(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<int>(owner_bits_alone(mode)));
  if (fd < 0 && errno == EEXIST) return NewFileResult{NewFileOutcome::Exists, {}};
  if (fd < 0) return NewFileResult{NewFileOutcome::Failed, os_error_text(errno)};
  if (std::optional<std::string> err = fill_and_finish(fd, bytes, mode)) {
    ::unlink(p.c_str());
    return NewFileResult{NewFileOutcome::Failed, *std::move(err)};
  }
  return NewFileResult{NewFileOutcome::Written, {}};
}

namespace {

// A file whose bytes are in its temporary file, flushed, waiting to be put in place.
struct Prepared {
  fs::path at;
  TemporaryFile tmp;
};

// What removes a temporary file that is not to be put in place, whichever step stopped it.
void remove_temporary(const TemporaryFile& tmp) { ::unlink(tmp.path.c_str()); }

std::variant<Prepared, FileWrite> prepare(const fs::path& target, std::string_view bytes, Placement placement,
                                          std::optional<unsigned> mode) {
  std::variant<fs::path, std::string> found = where_to_write(target, placement);
  if (std::string* why = std::get_if<std::string>(&found)) return failed(*std::move(why), false);
  const fs::path& at = std::get<fs::path>(found);
  std::variant<TemporaryFile, std::string> made = make_temporary_file(at, final_mode(at, placement, mode));
  if (std::string* err = std::get_if<std::string>(&made)) return failed(*std::move(err), false);
  Prepared ready{at, std::get<TemporaryFile>(made)};
  if (std::optional<std::string> err = fill_and_finish(ready.tmp.fd, bytes, ready.tmp.mode)) {
    remove_temporary(ready.tmp);
    return failed(*std::move(err), true);
  }
  return ready;
}

// A prepared temporary file is renamed into place, or removed.
FileWrite place(const Prepared& ready, std::string_view bytes, Placement placement) {
  std::optional<FileWrite> renamed = rename_into_place(ready.tmp, ready.at, placement);
  if (!renamed || renamed->placed != Placed::Renamed) remove_temporary(ready.tmp);
  FileWrite w = renamed ? *std::move(renamed) : made_in_place(ready.at, bytes, ready.tmp.mode);
  if (w.outcome != NewFileOutcome::Written) return w;
  w.written = ready.at;
  w.folder = ready.at.parent_path();
  w.folder_error = flush_folder(w.folder);
  return w;
}

void discard(std::span<const Prepared> ready) {
  for (const Prepared& r : ready) remove_temporary(r.tmp);
}

}  // namespace

// The temporary file is on the disk before it replaces the target, and the folder after, so that a
// power cut at any moment leaves either the old file or the new one whole, never an empty one.
FileWrite write_file_atomic(const fs::path& target, std::string_view bytes, Placement placement,
                            std::optional<unsigned> mode) {
  std::variant<Prepared, FileWrite> ready = prepare(target, bytes, placement, mode);
  if (FileWrite* failure = std::get_if<FileWrite>(&ready)) return *std::move(failure);
  return place(std::get<Prepared>(ready), bytes, placement);
}

FilesWrite write_files_atomic(std::span<const FileBytes> files, Placement placement) {
  FilesWrite result;
  std::vector<Prepared> ready;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::variant<Prepared, FileWrite> one = prepare(files[i].target, files[i].bytes, placement, std::nullopt);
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
      discard(std::span<const Prepared>(ready).subspan(i + 1));
      result.failed_at = i;
      result.failure = std::move(w);
      return result;
    }
    result.placed.push_back(std::move(w));
  }
  return result;
}

}  // namespace wendle
