// A list with its capacity fixed at compile time: the body plan and the rig hold a handful of segments,
// limbs, feet and chain points, and are made hundreds of times per wild-egg search, so they never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wendle {

template <class T, std::size_t N>
struct FixedList {
  std::array<T, N> items{};
  std::uint8_t count = 0;

  static constexpr std::size_t capacity() { return N; }
  constexpr std::size_t size() const { return count; }
  constexpr bool empty() const { return count == 0; }
  constexpr bool full() const { return count == N; }

  constexpr T* begin() { return items.data(); }
  constexpr T* end() { return items.data() + count; }
  constexpr const T* begin() const { return items.data(); }
  constexpr const T* end() const { return items.data() + count; }

  // Unchecked, like std::vector; callers index within size().
  constexpr T& operator[](std::size_t i) { return items[i]; }
  constexpr const T& operator[](std::size_t i) const { return items[i]; }
  constexpr T& front() { return items[0]; }
  constexpr const T& front() const { return items[0]; }
  constexpr T& back() { return items[count - 1u]; }
  constexpr const T& back() const { return items[count - 1u]; }

  // Returns false (and keeps the list) when it is full.
  constexpr bool push_back(const T& v) {
    if (count == N) return false;
    items[count++] = v;
    return true;
  }

  constexpr void clear() { count = 0; }

  friend constexpr bool operator==(const FixedList& a, const FixedList& b) {
    if (a.count != b.count) return false;
    for (std::size_t i = 0; i < a.count; ++i)
      if (!(a.items[i] == b.items[i])) return false;
    return true;
  }
};

}  // namespace wendle
