#include "base/output_problem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/file_calls.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// What stands at the place, through a descriptor of its own that the rights are then asked of, so that
// the look and the question are about one file.
std::variant<Standing, std::string> look_at(const Place& at) {
  const HeldFd held(file_calls().open(at.folder.fd, at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  if (held.fd < 0 && errno == ENOENT) return Standing{};
  if (held.fd < 0) return os_error_text(errno);
  const Standing there = standing_of(held.fd);
  if (there.error != 0) return os_error_text(there.error);
  // A device or a FIFO would be replaced by the finished file, and is never what an output is meant for.
  if (there.kind != FileKind::Regular) return std::string(not_a_file(there.kind));
  if (const int err = access_held(held.fd, W_OK); err != 0) return held_path_error_text(err);
  return there;
}

}  // namespace

std::variant<CheckedOutput, std::string> check_output(const fs::path& p) {
  std::variant<FoundPlace, PlaceRefusal> found = find_place(walk_start(p), p, Links::Followed);
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) return std::move(why->text);
  return check_output_at(std::move(std::get<FoundPlace>(found).end));
}

std::variant<CheckedOutput, std::string> check_output_at(Place at) {
  if (const int err = access_held(at.folder.fd, W_OK | X_OK); err != 0) return held_path_error_text(err);
  std::variant<Standing, std::string> there = look_at(at);
  if (std::string* why = std::get_if<std::string>(&there)) return *std::move(why);
  return CheckedOutput{std::move(at), std::get<Standing>(there)};
}

}  // namespace wendle
