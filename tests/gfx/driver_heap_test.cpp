// Memory the software driver frees at the end of a frame stays with the process, so the next frame does
// not fault it in again page by page.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gfx/driver_heap.h"
#include "gfx/gpu_device.h"
#include "support/captured_output.h"

namespace wendle {
namespace {

// One kind of block the driver makes and frees every frame, and how many of them.
struct FrameBlocks {
  const char* what;
  std::size_t bytes;
  int count;
};

// Triangle bins of a little over 64 KiB (the demo village fills about 45), and upload blocks of a
// little over 4 MiB.
constexpr FrameBlocks frame_kinds[] = {{"bins", 64 * 1024 + 64, 48}, {"uploads", (4u << 20) + 64, 3}};

long thread_faults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

std::vector<void*> touched_blocks(const FrameBlocks& kind) {
  std::vector<void*> blocks;
  for (int i = 0; i < kind.count; ++i) {
    void* p = std::malloc(kind.bytes);
    std::memset(p, 1, kind.bytes);
    blocks.push_back(p);
  }
  return blocks;
}

void free_newest_first(std::vector<void*>& blocks) {
  while (!blocks.empty()) {
    std::free(blocks.back());
    blocks.pop_back();
  }
}

// Faults of the second of two frames on a thread of its own, as the driver's queue thread has its own arena.
long second_frame_faults(const FrameBlocks& kind) {
  long faults = 0;
  std::thread queue([&faults, &kind] {
    std::vector<void*> first = touched_blocks(kind);
    free_newest_first(first);
    const long before = thread_faults();
    std::vector<void*> second = touched_blocks(kind);
    faults = thread_faults() - before;
    free_newest_first(second);
  });
  queue.join();
  return faults;
}

TEST(DriverHeap, FramesAfterAnInstanceReuseTheLastFramesBlocks) {
  if (!driver_heap_settable) {
    // The sanitizer's allocator holds freed blocks back from reuse on purpose; the ordinary build runs this.
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own sizes";
  }
  WGPUInstance instance = create_gpu_instance();
  // Given back to the system, each block would fault in again page by page (4 KiB each).
  for (const FrameBlocks& kind : frame_kinds) {
    EXPECT_LT(second_frame_faults(kind), kind.count) << kind.what;
  }
  wgpuInstanceRelease(instance);
}

// Every process that draws sets the sizes; where the sanitizer's allocator stands in there is nothing to
// set, and a warning from each of them would be noise.
TEST(DriverHeap, SettingTheSizesSaysNothing) {
  test::capture_stderr();
  keep_driver_heap();
  keep_driver_heap();
  EXPECT_EQ(test::captured_stderr(), "");
}

}  // namespace
}  // namespace wendle
