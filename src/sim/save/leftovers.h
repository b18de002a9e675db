// What a write stopped between making its temporary file and renaming it (the game killed, the
// machine's power cut) leaves in the save folder: the writer's hidden temporary file, which nothing
// else ever removes.
#pragma once

#include <filesystem>
#include <optional>

#include "sim/save/save_lock.h"

namespace wendle {

// Once this copy of the game holds the save folder's lock (so that no other copy is writing there),
// removes from the folder of the base path the regular files whose names the writer makes for the
// temporary files of the folder's own files: the saves, the list of saves and the copies kept aside of
// them. Links, FIFOs, folders and every other name stay. Each removal is logged with the file it was
// for, and one that fails is logged and passed over.
void remove_write_leftovers(const std::optional<std::filesystem::path>& base, const SaveFolderLock& held);

}  // namespace wendle
