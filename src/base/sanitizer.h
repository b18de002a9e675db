// Whether this build runs under the address sanitizer, whose allocator stands in for the system's: it
// holds freed blocks back, ignores the allocator's tuning, and ends the process itself when memory runs
// out. g++ names the sanitizer with a macro, clang only through its feature test.
#pragma once

namespace wendle {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address_sanitizer_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool address_sanitizer_build = true;
#else
inline constexpr bool address_sanitizer_build = false;
#endif
#else
inline constexpr bool address_sanitizer_build = false;
#endif

}  // namespace wendle
