// A village carried to another place and brought in again: the export to a .wdsave file and the
// import of one as a new slot.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "sim/village/state.h"

namespace wendle {

void export_save(GameState& state, EnvLookup env = process_env);
// "Durivov Wendle - {name}.wdsave" with every character but letters and digits made "-", the name cut
// (between characters) so that the whole takes at most `limit` bytes: the export folder's name limit
// (name_limit; 255 on most file systems).
std::string export_file_name(std::string_view wendle_name, std::size_t limit = 255);

// A dropped .wdsave file becomes a new slot, under an id whose file does not exist yet; the running
// village is neither switched nor saved. A file that ends mid-line is imported as far as it reads, and
// the toast names it (`file_name`).
void import_save_file(GameState& state, const std::filesystem::path& file);
void import_save_text(GameState& state, std::string_view text, std::string_view file_name = "That file");

}  // namespace wendle
