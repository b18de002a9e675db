// How a save writes what is not a plain number: a genome as the bits of its genes, a name with its
// spaces swapped, and building kinds and jobs as save numbers, which stay put when the enums change order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/monster/creature.h"
#include "sim/monster/genome.h"
#include "sim/save/save_fields.h"
#include "sim/village/building_kind.h"

namespace wendle {

std::string genome_hex(const Genome& genome);
FieldResult<Genome> parse_genome_field(std::string_view field);
// Every byte equal to `from` becomes `to`.
std::string escape_text_field(std::string_view text, char from, char to);

std::uint8_t building_save_code(BuildingKind kind);
// BuildingKind::None for codes above 18.
BuildingKind saved_building_kind(std::uint64_t code);
// 0 Forage .. 5 Build, 6 Loaf.
std::uint8_t job_save_number(Job job);
Job job_from_save_number(std::uint64_t number);

}  // namespace wendle
