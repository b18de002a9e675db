// Any bytes at all go to the save reader: a dropped .wdsave file is anyone's file. Whatever it accepts,
// the writer must write again, and that text must read back to the same text.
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
  auto first = wendle::parse_save(input);
  auto* parsed = std::get_if<wendle::ParsedSave>(&first);
  if (parsed == nullptr) return 0;
  const std::string text = wendle::save_text_at(parsed->state, 1.0);
  auto second = wendle::parse_save(text);
  auto* again = std::get_if<wendle::ParsedSave>(&second);
  if (again == nullptr) fail("the writer's text does not read back", std::get<std::string>(second));
  if (wendle::save_text_at(again->state, 1.0) != text) fail("the text changed on a second round trip", text);
  return 0;
}
