/*
 * Finds save files by walking to them, then renames, removes, lists or changes the access of what
 * was found. Each walk goes through save_place, which starts from the held folder or from the
 * path's own start. The functions that act on one file take its place from place_itself, so a link
 * at the last name is acted on as a link. Renaming, removing and listing hand back a failure as
 * text.
 */
#include "sim/save/save_places.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace wendle {

namespace fs = std::filesystem;

namespace {

// The held folder by the names it was found by, without a "." at the end.
bool names_the_folder(const HeldFolder& in, const fs::path& folder) {
  // A negative descriptor means no folder is held, so no path matches. Joining "" gives both sides
  // a trailing slash, so "saves" and "saves/" match; the disk isn't asked, so "./saves" doesn't
  // match "saves".
  return in.fd.fd >= 0 && (folder == in.shown || folder / "" == in.shown / "");
}

}  // namespace

bool in_held_folder(const HeldFolder& in, const fs::path& p) {
  return p.has_filename() && names_the_folder(in, p.parent_path());
}

std::variant<FoundPlace, PlaceRefusal> save_place(const HeldFolder& in, const fs::path& p, Links links) {
  return save_walk(in, p, [links](const HeldFolder& from, const fs::path& walked) {
    return find_place(from, walked, links);
  });
}

std::variant<Place, std::string> place_itself(const HeldFolder& in, const fs::path& p) {
  std::variant<FoundPlace, PlaceRefusal> found = save_place(in, p, Links::NotFollowed);
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) return std::move(why->text);
  return std::move(std::get<FoundPlace>(found).end);
}

bool another_users_link_at(const HeldFolder& in, const fs::path& p) {
  // The first walk shows that a link stands there, the second why following it is refused. A link
  // that can be followed, or one refused for another reason, gives false.
  if (standing_at(save_place(in, p, Links::NotFollowed)).kind != FileKind::Link) return false;
  const std::variant<FoundPlace, PlaceRefusal> found = save_place(in, p, Links::Followed);
  const PlaceRefusal* why = std::get_if<PlaceRefusal>(&found);
  return why != nullptr && why->why == PlaceRefusal::Why::AnotherUsersLink;
}

std::optional<std::string> rename_itself(const HeldFolder& in, const fs::path& from, const fs::path& to) {
  std::variant<Place, std::string> source = place_itself(in, from);
  if (std::string* why = std::get_if<std::string>(&source)) return std::move(*why);
  // Both places are found before anything is renamed, so a refusal of either leaves the file under
  // its old name.
  std::variant<Place, std::string> target = place_itself(in, to);
  if (std::string* why = std::get_if<std::string>(&target)) return std::move(*why);
  const Place& a = std::get<Place>(source);
  const Place& b = std::get<Place>(target);
  // A taken target comes back as an error text, which lets a caller go on to its next name, as the
  // lock's putting aside does.
  if (const int err = rename_without_replacing(AtName{a.folder.fd, a.name}, AtName{b.folder.fd, b.name}); err != 0) {
    return os_error_text(err);
  }
  return std::nullopt;
}

void give_owner_access_itself(const HeldFolder& in, const fs::path& p) {
  const std::variant<Place, std::string> at = place_itself(in, p);
  if (const Place* place = std::get_if<Place>(&at)) (void)give_owner_access(*place);
}

std::optional<std::string> remove_itself(const HeldFolder& in, const fs::path& p) {
  std::variant<Place, std::string> at = place_itself(in, p);
  if (std::string* why = std::get_if<std::string>(&at)) return std::move(*why);
  const Place& place = std::get<Place>(at);
  // The removal goes by the folder's descriptor and the last name, not by the path walked.
  if (file_calls().remove(place.folder.fd, place.name.c_str(), 0) != 0) return os_error_text(errno);
  return std::nullopt;
}

std::variant<std::vector<std::string>, std::string> names_in_folder(const HeldFolder& in, const fs::path& folder) {
  // With "." as the last name, the parent is the folder itself, so listing the held folder starts
  // from its descriptor instead of finding it by path again.
  std::variant<FoundPlace, PlaceRefusal> found = save_place(in, folder / ".", Links::Followed);
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) return std::move(why->text);
  std::variant<std::vector<std::string>, int> names = names_in(std::get<FoundPlace>(found).end);
  if (const int* err = std::get_if<int>(&names)) return os_error_text(*err);
  return std::get<std::vector<std::string>>(std::move(names));
}

}  // namespace wendle
