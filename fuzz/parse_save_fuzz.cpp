// Any bytes at all go to the save reader as a file is read: a dropped .wdsave file is anyone's file, and
// may be cut anywhere. Whatever it accepts, the text it keeps for it must read back to the same village,
// the writer must write that village again, and that text must read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/save/save.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "parse_save_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto first = wendle::parse_save_as_far_as_it_reads(input);
  auto* readable = std::get_if<wendle::ReadableSave>(&first);
  if (readable == nullptr) return 0;
  const std::string text = wendle::save_text_at(readable->parsed.state, 1.0);
  auto kept = wendle::parse_save(readable->text);
  auto* kept_parsed = std::get_if<wendle::ParsedSave>(&kept);
  if (kept_parsed == nullptr) fail("the kept text does not read back", std::get<std::string>(kept));
  if (wendle::save_text_at(kept_parsed->state, 1.0) != text) fail("the kept text reads as another village", text);
  auto second = wendle::parse_save(text);
  auto* again = std::get_if<wendle::ParsedSave>(&second);
  if (again == nullptr) fail("the writer's text does not read back", std::get<std::string>(second));
  if (wendle::save_text_at(again->state, 1.0) != text) fail("the text changed on a second round trip", text);
  return 0;
}
