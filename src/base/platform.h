// What the game needs of the operating system, in one place: where saves and exports go, writing a
// file so that it survives a power cut, the lock on the save folder, the clocks, thread names and the
// console window. The game is built and runs on Linux with X11; the folder rules also read the
// variables a Windows user has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace wendle {

// A getter for environment variables, so the folder rules can be tested without touching the process.
using EnvLookup = std::optional<std::string_view> (*)(const char* name);
std::optional<std::string_view> process_env(const char* name);

// The per-user folder that holds the saves: APPDATA, else XDG_DATA_HOME, else $HOME/.local/share, then
// "DurivovWendle". Empty when none of those is set.
std::optional<std::filesystem::path> save_folder(EnvLookup env = process_env);

// The Downloads folder: USERPROFILE, else HOME, then "Downloads". Whether it exists is for the caller.
std::optional<std::filesystem::path> downloads_folder(EnvLookup env = process_env);

// The operating system's text for an errno value, such as "Permission denied".
std::string os_error_text(int err);

struct FileError {
  std::string message;
  bool missing = false;  // nothing is at the path: the only failure a fresh start may pass over
};
// The whole of a regular file, read through the open call below. Anything else at the path (a folder,
// a pipe, a device, a socket, or a link to one) is refused with the reason before a byte is read: a
// pipe with no writer would hold the caller for ever, and a device such as /dev/zero never ends.
std::variant<std::string, FileError> read_regular_file(const std::filesystem::path& p);

// Flushes a folder, so that a file just renamed into it is on the disk under its new name. A file
// system that cannot flush folders counts as done.
std::optional<std::string> flush_folder(const std::filesystem::path& folder);

// An exclusive advisory lock on a file, held until the record goes. The system drops it when the
// process ends, however it ends, so a crash never leaves a stale lock behind.
struct FileLock {
  int fd = -1;

  FileLock() = default;
  explicit FileLock(int held) : fd(held) {}
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
};

enum class LockOutcome : std::uint8_t { Held, HeldElsewhere, Failed };

struct LockAttempt {
  LockOutcome outcome = LockOutcome::Failed;
  FileLock lock;      // Held only
  std::string error;  // Failed only: why, mostly the operating system's error text
};

// Opens the file for reading and writing (making it when missing) and locks it without waiting. Every
// open of the file is its own claim: a second lock fails even within one process. The write access is
// what an exclusive lock on NFS needs; a lock file that this user may not write (left by another user,
// made immutable, or on a read-only mount) is opened for reading only and still locks where the file
// system allows it. The open never waits, and anything at the path but a regular file (a FIFO, a
// folder, a device) fails with the reason.
LockAttempt lock_file(const std::filesystem::path& p);

// The open(2) behind the temporary files and other flushed writes, the reads of regular files, the
// folder flush and the lock. A
// test puts its own in to be refused as another user's file or folder would refuse it, which never
// happens to a process that runs as root; null puts the system's own back. Set it while no other
// thread opens these files.
using OpenCall = int (*)(const char* path, int flags, int mode);
void set_open_call(OpenCall call);

// Seconds since 1970-01-01 UTC with the fraction; 0 for a clock before 1970.
double now_unix_secs();

// Nanoseconds since 1970 kept to 64 bits; 1 when the clock reads before 1970.
std::uint64_t now_unix_nanos();

// Seconds on a clock that never goes back and keeps counting while the machine sleeps (the boot clock
// on Linux), since an arbitrary start; for durations only. A lid closed with the game open is a gap the
// frame loop must see, so that the time is credited as time away.
double monotonic_secs();

// Names the calling thread (Linux keeps at most 15 bytes of it).
void name_current_thread(std::string_view name);

// Minimises the console without activating it, when this process is the only one attached to it.
// Only Windows has such a console; elsewhere this does nothing.
void minimise_own_console();

enum class NewFileOutcome : std::uint8_t { Written, Exists, Failed };

struct NewFileResult {
  NewFileOutcome outcome = NewFileOutcome::Failed;
  std::string error;  // Failed only: the operating system's error text
};

// Makes the file, which must not exist yet, with the bytes, flushed to the disk before it is closed. A
// file (or link) already under that name is left as it is: Exists. On failure no part of the new file
// is left behind.
NewFileResult write_new_file_flushed(const std::filesystem::path& p, std::string_view bytes);

// Where a write to `p` lands: a symbolic link is followed to its end (a relative target from the link's
// own folder), so that the link stays and what it points to gets the bytes; a link to nothing names the
// file to make. Anything else is `p` itself. A chain longer than the system follows is left as it is, for
// the write to refuse.
std::filesystem::path link_end(const std::filesystem::path& p);

// Why no file can be written at `p` as it stands: a folder ("Is a directory") or anything but a regular
// file ("not a regular file"), which a rename would replace by a file, or the reason it can't be looked
// at. None when nothing or a regular file is there (a link is judged by what it points to).
std::optional<std::string> output_kind_problem(const std::filesystem::path& p);

// The longest file name a folder takes, in bytes.
std::size_t name_limit(const std::filesystem::path& folder);

// Six letters or digits, drawn afresh each call: the part that makes a temporary name nobody holds.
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

struct TemporaryFile {
  std::filesystem::path path;
  int fd = -1;
};

// Makes a new file under a temporary name for `target`, beside it: only where no file, link or anything
// else holds that name, never through a link, and under a fresh name for as long as one is taken. It
// takes the mode of a regular file at `target`. The operating system's text when it can't.
std::variant<TemporaryFile, std::string> make_temporary_file(const std::filesystem::path& target);

enum class Placement : std::uint8_t {
  // Over the file `target` names: a link is followed to its end when that is a regular file or nothing
  // yet. Whatever else stands under the name (a FIFO, a device, a link to one) is replaced, never
  // opened: the game's own files, whose readers keep such a thing aside before they mend the file.
  Replace,
  // The same for a file a player names, such as a mode's output: anything there but a regular file (a
  // folder, a FIFO, a device, or a link to one) is refused as output_kind_problem says.
  ReplaceFileOnly,
  // Only where nothing is under the name yet; a link there is not followed.
  New,
};

struct FileWrite {
  NewFileOutcome outcome = NewFileOutcome::Failed;
  std::string error;  // Failed only
  bool made = false;  // Failed only: the temporary file was made, so it was writing it that failed
  std::filesystem::path folder;              // Written: the folder the file is in
  std::optional<std::string> folder_error;  // Written: why that folder could not be flushed
};

// The one writer of whole files that must survive a power cut: the bytes go to a new temporary file
// beside the target (make_temporary_file), flushed, and are renamed over the target (Replace,
// ReplaceFileOnly) or only to a free name (New: Exists when it is taken, and what holds it stays). The
// folder is flushed after. A folder at the target is refused, and so is anything that ReplaceFileOnly
// refuses, before anything is written. On any failure only the temporary file is removed; once the
// rename is done, a folder that can't be flushed is no failure.
FileWrite write_file_atomic(const std::filesystem::path& target, std::string_view bytes, Placement placement);

// Renames `from` to `to` only where no file or link is under `to` yet: 0, or the errno value (EEXIST
// when the name is taken).
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// The two calls behind rename_without_replacing: the rename that never replaces (renameat2 with
// RENAME_NOREPLACE) and link(2), taken where the file system has no such rename. Each gives 0, or -1
// with errno set. A test puts its own in to be refused as a file system without them refuses them (vfat
// has neither); null puts the system's own back. Set them while no other thread renames.
using RenameCall = int (*)(const char* from, const char* to);
void set_rename_calls(RenameCall no_replace, RenameCall link);

}  // namespace wendle
