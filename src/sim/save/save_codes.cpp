/*
 * Converts genomes, names, building kinds and jobs between their values in memory and their form
 * in save text. A genome is written as the bits of its genes and read back eight characters at a
 * time, with genes missing from the end filled from a hash of those read. Building kinds and jobs
 * each have a writer and a reader that must be changed together.
 */
#include "sim/save/save_codes.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "base/hash.h"

namespace wendle {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One gene of eight characters: an optional "+", then hexadecimal digits.
bool parse_gene(std::string_view group, std::uint32_t& bits) {
  // The caller passes exactly eight characters, so group[0] exists, and eight digits of four bits
  // each just fill the 32 bits.
  if (group[0] == '+') group.remove_prefix(1);
  if (group.empty()) return false;
  bits = 0;
  for (char c : group) {
    const int v = hex_value(c);
    if (v < 0) return false;
    bits = (bits << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}

// Genes a short genome lacks, from a hash of the genes it has; never a goo body.
float filled_gene(std::uint32_t c, std::uint32_t a) {
  std::uint32_t d = (c * 0x85ebca6bu) ^ a;
  d ^= d >> 16;
  d *= 0x7feb352du;
  d ^= d >> 15;
  d *= 0x846ca68bu;
  // The xor stays below 2^24, which a float holds exactly, so the scaled result is at least 0 and
  // below 1.
  return static_cast<float>((d >> 8) ^ (d >> 24)) * (1.0f / 16777216.0f);
}

}  // namespace

std::string genome_hex(const Genome& genome) {
  std::string out;
  out.reserve(gene_count * 8);
  constexpr char digits[] = "0123456789abcdef";
  for (float g : genome.genes) {
    // The exact bits are written, highest digit first, so nothing is rounded: 1.0f becomes
    // 3f800000.
    const auto bits = std::bit_cast<std::uint32_t>(g);
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(digits[(bits >> shift) & 0xFu]);
  }
  return out;
}

FieldResult<Genome> parse_genome_field(std::string_view field) {
  if (field.size() > gene_count * 8 || field.size() % 8 != 0) {
    return fmt::format("genome has {} chars, expected 512", field.size());
  }
  Genome g;
  const std::size_t n = field.size() / 8;
  std::uint32_t a = 0x9e3779b9u;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t bits = 0;
    if (!parse_gene(field.substr(i * 8, 8), bits)) return std::string("invalid digit found in string");
    // The raw bits, before clamping, are folded in gene by gene, so the same short genome is
    // filled alike at each load.
    a = hash_lowbias(a ^ bits);
    // A file is anyone's: NaN would reach the body plan's counts and indices, so it becomes 0.
    // Infinities clamp like any other value out of range.
    const float gene = std::bit_cast<float>(bits);
    g.genes[i] = std::isnan(gene) ? 0.0f : std::clamp(gene, 0.0f, 1.0f);
  }
  for (std::size_t c = n; c < gene_count; ++c) {
    g.genes[c] = c == 61 ? 0.0f : filled_gene(static_cast<std::uint32_t>(c), a);
  }
  return g;
}

std::string escape_text_field(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

// Codes 12 to 18 are fixed here; other kinds are written as their enum value, so those values
// belong to the save format.
std::uint8_t building_save_code(BuildingKind kind) {
  switch (kind) {
    case BuildingKind::LampPost: return 12;
    case BuildingKind::Campfire: return 13;
    case BuildingKind::BirdFeeder: return 14;
    case BuildingKind::Tetherball: return 15;
    case BuildingKind::TreeNursery: return 16;
    case BuildingKind::Sandbox: return 17;
    case BuildingKind::PotteryWheel: return 18;
    default: return static_cast<std::uint8_t>(kind);
  }
}

BuildingKind saved_building_kind(std::uint64_t code) {
  // Indexed by code - 12, so the order must match building_save_code: 17 gives late[5], Sandbox.
  constexpr BuildingKind late[7] = {BuildingKind::LampPost, BuildingKind::Campfire,     BuildingKind::BirdFeeder,
                                    BuildingKind::Tetherball, BuildingKind::TreeNursery, BuildingKind::Sandbox,
                                    BuildingKind::PotteryWheel};
  if (code <= 11) return static_cast<BuildingKind>(code);
  if (code <= 18) return late[code - 12];
  return BuildingKind::None;
}

std::uint8_t job_save_number(Job job) {
  switch (job) {
    case Job::Lumber: return 1;
    case Job::Mine: return 2;
    case Job::Hunt: return 3;
    case Job::Farm: return 4;
    case Job::Build: return 5;
    case Job::Loaf: return 6;
    default: return 0;
  }
}

// A number above 6 is caught before the table is indexed and reads as Forage.
Job job_from_save_number(std::uint64_t number) {
  constexpr Job jobs[7] = {Job::Forage, Job::Lumber, Job::Mine, Job::Hunt, Job::Farm, Job::Build, Job::Loaf};
  return number <= 6 ? jobs[number] : Job::Forage;
}

}  // namespace wendle
