// The allocator's trim and mapping sizes for every process that draws.
//
// The software driver's queue thread bins each frame's triangles into 64 KiB heap blocks and frees them
// when the frame is done. With glibc's default trim size (128 KiB) the freed top of that thread's arena
// is given back with madvise once a frame, and the next frame faults every page in again (hundreds to
// thousands of faults a frame, and a TLB flush of every rasteriser thread). glibc raises its mapping and
// trim sizes by itself after a large mapped block is freed, so whether a process falls into that state
// depends on how its allocations happen to interleave.
//
// Setting the trim size turns that adjustment off and leaves the mapping size at 128 KiB, where every
// upload block the driver makes would be a fresh mapping faulted in page by page: so both are set.
// Measured on the busiest village, 300 frames: about 3,700 faults a frame at glibc's defaults, hundreds
// with a 32 MiB trim size or a 4 MiB mapping size, 1 with the sizes below.
//
// Bound: each arena keeps at most driver_heap_trim_bytes (64 MiB) free at its top, and blocks of
// driver_heap_mmap_bytes (16 MiB) and more are never kept. The driver's own arena is the one that keeps
// that much; the busiest-village benchmark peaks at the same resident size either way (about 260 MB).
#include "gfx/driver_heap.h"

#include <malloc.h>

#include <mutex>

#include "base/log.h"
#include "gfx/gpu_device.h"

namespace wendle {

void keep_driver_heap() {
  if (!driver_heap_settable) return;  // the sanitizer's allocator is not ours to tune
  static std::once_flag once;
  std::call_once(once, [] {
    if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(driver_heap_trim_bytes)) == 0 ||
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(driver_heap_mmap_bytes)) == 0) {
      log_warn(gpu_log_target, "the allocator's trim and mapping sizes could not be set");
    }
  });
}

}  // namespace wendle
