// The four goods of the stock. Kept apart from the building table so that the monster record can name
// what it carries without pulling in the economy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wendle {

// The goods in stock order; every stock, cost and refund is four f64 in this order.
enum class Resource : std::uint8_t { Food = 0, Wood = 1, Stone = 2, Essence = 3 };
inline constexpr std::size_t resource_count = 4;
// A `carry` byte of 4 means nothing carried.
inline constexpr std::uint8_t no_resource = 4;
using Goods = std::array<double, resource_count>;

std::string_view resource_name(Resource r);

}  // namespace wendle
