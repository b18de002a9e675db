// Whatever stands in the save folder where a file should be (a pipe, a folder, a link to a device), the
// start, the Saves dialog, a switch and a dropped file never wait on it nor read it: it reads as no
// save, or no list, with the reason, and a save that is not there is kept aside as every unreadable
// one is, where it can be: a link to a device holds nothing to keep.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "save_folder_fixture.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/captured_output.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using NotFiles = test::SaveFolderTest;

// A call that waits on a pipe nobody writes, or reads a device that never ends, would hold the test
// until its time limit; this ends it at once, naming the row, when the call has not come back long
// after it should have.
class Watchdog {
 public:
  explicit Watchdog(std::string what)
      : thread_([this, what = std::move(what)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
            std::fprintf(stderr, "still waiting after a minute: %s\n", what.c_str());
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

enum class Kind { Pipe, Folder, DeviceLink };

struct KindRow {
  Kind kind;
  const char* name;
  const char* reason;
};

constexpr KindRow kinds[] = {
    {Kind::Pipe, "a pipe", "it is a pipe, not a file"},
    {Kind::Folder, "a folder", "it is a folder, not a file"},
    {Kind::DeviceLink, "a link to /dev/zero", "it is a device, not a file"},
};

void put(Kind kind, const fs::path& p) {
  switch (kind) {
    case Kind::Pipe: ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); break;
    case Kind::Folder: fs::create_directories(p / "inside"); break;
    case Kind::DeviceLink: fs::create_symlink("/dev/zero", p); break;
  }
}

bool is_kind(Kind kind, const fs::path& p) {
  std::error_code ec;
  switch (kind) {
    case Kind::Pipe: return fs::is_fifo(fs::symlink_status(p, ec));
    case Kind::Folder: return fs::is_directory(p / "inside", ec);
    case Kind::DeviceLink: return fs::is_symlink(fs::symlink_status(p, ec)) && fs::read_symlink(p, ec) == "/dev/zero";
  }
  return false;
}

bool told(const GameState& s, std::string_view text) {
  return std::any_of(s.ui.toasts.begin(), s.ui.toasts.end(), [&](const Toast& t) { return t.text == text; });
}

const SlotSummary* row_of(const std::vector<SlotSummary>& rows, std::uint32_t id) {
  const auto it = std::find_if(rows.begin(), rows.end(), [id](const SlotSummary& r) { return r.id == id; });
  return it == rows.end() ? nullptr : &*it;
}

// Slots 1, 2 and 3 (current 3), with one of their files, or the list, something else; the slot of that
// file listed or not.
TEST_F(NotFiles, AreNeverWaitedOnAndReadAsNoSaveWithTheReason) {
  const char* const places[] = {"save.txt", "save-2.txt", "slots.txt"};
  for (const KindRow& k : kinds) {
    for (const std::string place : places) {
      for (const bool listed : {true, false}) {
        if (place == "slots.txt" && !listed) continue;
        const std::string what = fmt::format("{} at {}{}", k.name, place, listed ? "" : ", unlisted");
        SCOPED_TRACE(what);
        fresh_folder();
        const std::uint32_t odd = place == "save.txt" ? 1 : place == "save-2.txt" ? 2 : 0;
        for (std::uint32_t id = 1; id <= 3; ++id) {
          if (id != odd) write(slot_file_path(base, id), save_text_at(new_world(30 + id), 0.0));
        }
        std::string list = "current 3\n";
        for (std::uint32_t id = 1; id <= 3; ++id) {
          if (listed || id != odd) list += fmt::format("slot {} Village {}\n", id, id);
        }
        const fs::path odd_path = dir / place;
        if (odd != 0) write(dir / "slots.txt", list);
        put(k.kind, odd_path);

        const Watchdog watchdog(what);
        test::capture_stderr();
        LoadedGame g = load_or_fresh(base, 7);
        GameState& s = g.state;
        // An unreadable list can't say which slot was current.
        EXPECT_EQ(s.seed, odd == 0 ? 31u : 33u);
        const std::vector<SlotSummary> rows = slot_summaries(s);
        if (const SlotSummary* row = row_of(rows, odd == 0 ? 2 : odd)) {
          if (odd != 0) {
            EXPECT_EQ(row->day, 1u);
            EXPECT_EQ(row->population, 0u);
          }
        } else {
          // A pipe or a folder under a slot's name is no village to list again; slot 1 always is one.
          EXPECT_TRUE(odd == 2 && !listed) << "no row for the slot";
        }

        import_save_file(s, odd_path);
        if (odd != 0) {
          EXPECT_TRUE(told(s, fmt::format("Couldn't read that file: {}", k.reason)));
        }

        const std::uint32_t target = odd == 0 ? 2 : odd;
        switch_slot(s, target);
        test::captured_stderr();
        if (odd == 0) {
          // Only a list that could be kept aside was mended, and only a mended list lets the switch write:
          // a folder takes no hard link, and a link to a device leads to nothing that could be kept.
          EXPECT_EQ(s.seed, k.kind == Kind::Pipe ? 32u : 31u);
          if (k.kind == Kind::DeviceLink) {
            EXPECT_TRUE(is_kind(k.kind, odd_path));
            EXPECT_FALSE(fs::exists(fs::symlink_status(with_extension(odd_path, "bad"))));
          }
          continue;
        }
        if (odd == 2 && !listed) {
          EXPECT_EQ(s.seed, 33u);
          continue;
        }
        const fs::path aside = with_extension(odd_path, "bad");
        if (k.kind == Kind::DeviceLink) {
          // A link holds no bytes, and the device it leads to none that could be kept: nothing is told as
          // kept, the link stays, and the new village is never saved over it.
          EXPECT_TRUE(told(s, fmt::format("Couldn't read your saved wendle ({}); it stays as {}.", k.reason, place)));
          EXPECT_TRUE(is_kind(k.kind, odd_path));
          EXPECT_FALSE(fs::exists(fs::symlink_status(aside)));
          EXPECT_FALSE(s.save_path);
          EXPECT_TRUE(s.unsaved_because);
          continue;
        }
        // The thing in the slot's place is kept aside as it is, and the slot starts a new village.
        EXPECT_TRUE(told(s, fmt::format("Couldn't read your saved wendle ({}); it's kept as {}.", k.reason,
                                        path_text(aside.filename()))));
        EXPECT_TRUE(is_kind(k.kind, aside));
        EXPECT_EQ(s.save_path, odd_path);
      }
    }
  }
}

}  // namespace
}  // namespace wendle
