// The field readers shared by the save's line handlers and the one-field readers of save_fields.h, which
// define them. Each `take` reads the next field into `out` or leaves the load's message in `err`.
#pragma once

#include <cstdint>
#include <string>

#include "sim/monster/genome.h"
#include "sim/save/save_fields.h"

namespace wendle {

bool take(LineFields& f, double& out, std::string& err);
bool take(LineFields& f, float& out, std::string& err);
bool take(LineFields& f, std::uint64_t& out, std::string& err);
bool take(LineFields& f, std::uint32_t& out, std::string& err);
bool take(LineFields& f, std::uint8_t& out, std::string& err);
// A flag is a byte; any value but 0 is set.
bool take(LineFields& f, bool& out, std::string& err);
bool take(LineFields& f, Genome& out, std::string& err);
// A name, with the "_" the writer put for each space turned back.
bool take_name(LineFields& f, std::string& out, std::string& err);

// All of the fields, in order; the first failure wins.
template <class... T>
bool take_all(LineFields& f, std::string& err, T&... out) {
  return (take(f, out, err) && ...);
}

// An optional field: its default when missing or bad, and its message dropped.
template <class T>
void take_or(LineFields& f, T& out, T fallback) {
  std::string ignored;
  if (!take(f, out, ignored)) out = fallback;
}

}  // namespace wendle
