// How the C allocator treats the memory the GPU driver takes and gives back every frame.
#pragma once

#include <cstddef>

#include "base/sanitizer.h"

namespace wendle {

// Free memory at the top of a malloc arena is handed back to the system only past this size: above the
// most one frame of the software driver frees at once (its triangle bins, vertex data and upload
// buffers; beyond 32 MiB for the busiest village at 1400 x 630), so that a frame never faults in pages
// the last frame gave away. It is also the most free memory each arena may keep.
inline constexpr std::size_t driver_heap_trim_bytes = std::size_t{64} << 20;
// Blocks from this size up get a mapping of their own, given back as soon as they are freed. Above the
// driver's 4 MiB upload blocks, which are made and freed again every few frames.
inline constexpr std::size_t driver_heap_mmap_bytes = std::size_t{16} << 20;

// Whether the sizes can be set at all: the address sanitizer replaces the allocator with its own, whose
// mallopt sets nothing.
inline constexpr bool driver_heap_settable = !address_sanitizer_build;

// Sets both sizes for the whole process, once however often it is called and from whichever thread;
// where they can't be set, it does nothing and says nothing.
void keep_driver_heap();

}  // namespace wendle
