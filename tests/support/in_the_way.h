// Something of someone else's standing under a name a writer might once have used for its temporary
// file (an unrelated file, a FIFO, a link to another file, a folder), and the check that it is still as
// it was after the write: nothing written into it, nothing put in its place. Every one of these any user
// can make; of the things that are no file (below), the device needs root.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/needs_root.h"

namespace wendle::test {

enum class Standing { File, Fifo, Link, Folder };

inline constexpr Standing every_standing[] = {Standing::File, Standing::Fifo, Standing::Link, Standing::Folder};

inline const char* standing_name(Standing s) {
  switch (s) {
    case Standing::File: return "a file";
    case Standing::Fifo: return "a FIFO";
    case Standing::Link: return "a link to another file";
    case Standing::Folder: return "a folder";
  }
  return "?";
}

// The names in one folder, sorted: files, folders and links as they stand, none followed.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// For a FIFO, a reader is held open on it: a writer's open then never waits, and whatever such an open
// wrote is there for the reader to see. A link points to "victim.txt" beside it.
struct InTheWay {
  static constexpr std::string_view unrelated = "someone else's bytes\n";
  static constexpr std::string_view victim_bytes = "the file the link points to\n";

  Standing kind;
  std::filesystem::path at;
  std::filesystem::path victim;
  int reader = -1;

  InTheWay(Standing k, std::filesystem::path path)
      : kind(k), at(std::move(path)), victim(at.parent_path() / "victim.txt") {
    switch (kind) {
      case Standing::File: put(at, unrelated); break;
      case Standing::Fifo:
        EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
        reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(reader, 0);
        break;
      case Standing::Link:
        put(victim, victim_bytes);
        std::filesystem::create_symlink("victim.txt", at);
        break;
      case Standing::Folder:
        std::filesystem::create_directories(at);
        put(at / "inside.txt", unrelated);
        break;
    }
  }
  ~InTheWay() {
    if (reader >= 0) ::close(reader);
  }
  InTheWay(const InTheWay&) = delete;
  InTheWay& operator=(const InTheWay&) = delete;

  void expect_untouched() const {
    const std::filesystem::file_status st = std::filesystem::symlink_status(at);
    switch (kind) {
      case Standing::File:
        EXPECT_TRUE(std::filesystem::is_regular_file(st));
        EXPECT_EQ(bytes(at), unrelated);
        break;
      case Standing::Fifo: {
        EXPECT_TRUE(std::filesystem::is_fifo(st));
        char byte = 0;
        // No writer ever opened it: the reader is at its end, with not one byte to read.
        EXPECT_EQ(::read(reader, &byte, 1), 0);
        break;
      }
      case Standing::Link:
        ASSERT_TRUE(std::filesystem::is_symlink(st));
        EXPECT_EQ(std::filesystem::read_symlink(at), "victim.txt");
        EXPECT_EQ(bytes(victim), victim_bytes);
        break;
      case Standing::Folder:
        EXPECT_TRUE(std::filesystem::is_directory(st));
        EXPECT_EQ(bytes(at / "inside.txt"), unrelated);
        break;
    }
  }

  static void put(const std::filesystem::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  static std::string bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// What an output may be that is no regular file, and why a writer refuses it.
struct NoFile {
  const char* what;
  mode_t kind;  // S_IFIFO, S_IFCHR or S_IFDIR
  const char* why;
};

inline constexpr NoFile every_no_file[] = {{"a FIFO", S_IFIFO, "it is a pipe, not a file"},
                                           {"a device", S_IFCHR, "it is a device, not a file"},
                                           {"a folder", S_IFDIR, "it is a folder, not a file"}};

// Only root may make a device node (mknod).
inline constexpr const char* make_a_device_node =
    "make a device node (mknod, tests/support/in_the_way.h); the rows without one were checked";

// The rows of every_no_file this run can make: all of them as root; without root the device's row is
// left out, and the test ends with WD_SKIP_UNLESS_ROOT(test::make_a_device_node) once the others are
// checked, so that it never passes for a row it did not try.
inline std::vector<NoFile> no_files_to_try() {
  std::vector<NoFile> rows;
  for (const NoFile& row : every_no_file) {
    if (row.kind != S_IFCHR || running_as_root()) rows.push_back(row);
  }
  return rows;
}

// A character device at `p`, as /dev/null is, and whether it was made; only root makes one, so without
// root a test leaves its device's row out (test::make_a_device_node).
inline bool make_device_node(const std::filesystem::path& p) {
  return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// A FIFO, a character device (as /dev/null) or a folder at `p`, as `kind` says, and the type it has on
// disk.
inline std::filesystem::file_type make_no_file(const std::filesystem::path& p, mode_t kind) {
  switch (kind) {
    case S_IFDIR: std::filesystem::create_directory(p); return std::filesystem::file_type::directory;
    case S_IFCHR: EXPECT_TRUE(make_device_node(p)) << p; return std::filesystem::file_type::character;
    default: EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0) << p; return std::filesystem::file_type::fifo;
  }
}

}  // namespace wendle::test
