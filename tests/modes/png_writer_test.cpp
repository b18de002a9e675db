// The modes' PNG writer: exact pixels back, only the three chunks, whole files or none.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "shell/modes/png_writer.h"
#include "support/death.h"
#include "support/png_image.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// Writes small and large pictures into temporary folders and checks them twice, through a PNG
// decoder and by the raw bytes of the file. The expected pixels come from a repeatable noise
// pattern, so a test can build the same picture again instead of keeping it. Calls that must fail
// end their own process under WD_EXPECT_EXIT, after which the test goes on and looks at what the
// folder holds. Those folder listings are what catches a leftover temporary file or a lost old
// picture.
std::uint32_t big_endian(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // PNG stores integers with the highest byte first. The cast matters where char is signed: a byte
  // of 0x80 or more would be sign extended and set all the higher bits of v.
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The chunk types in file order, after checking the signature.
std::vector<std::string> chunk_types(const std::string& png) {
  std::vector<std::string> types;
  // A file shorter than eight bytes compares unequal too, so it also gives an empty list.
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return types;
  std::size_t at = 8;
  while (at + 8 <= png.size()) {
    const std::uint32_t length = big_endian(png, at);
    types.push_back(png.substr(at + 4, 4));
    // The length counts only the data, so 12 more bytes cover the length, the type and the
    // checksum. The 13 data bytes of IHDR take at from 8 to 33.
    at += 12 + length;
  }
  return types;
}

// The start value is fixed, so equal sizes give equal pixels on every call; tests rely on this
// when they call it again for the expected value.
std::vector<std::uint8_t> pattern(std::uint32_t w, std::uint32_t h) {
  // Widening w first makes the whole product a size_t one.
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  std::uint32_t x = 12345;  // noise, so a big picture does not compress to nothing
  for (std::uint8_t& b : px) {
    x = x * 1103515245u + 12345u;
    // The product above wraps modulo 2^32, which is defined for unsigned values. Bits 16 to 23 are
    // taken because the lowest bits of such a generator repeat quickly.
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return px;
}

TEST(PngWriter, PixelsReadBackExactly) {
  testing::TempFolder dir;
  // The 3x2 size is not square, so a swapped width and height would show.
  for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{1, 1}, {3, 2}}) {
    const fs::path p = dir.path / ("image-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    const std::vector<std::uint8_t> px = pattern(w, h);
    write_png(p, w, h, px);
    const std::optional<test::RgbaImage> back = test::read_png_rgba(p);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->pixels, px);
    const std::string bytes = testing::file_bytes(p);
    // The signature takes 8 bytes and the length and type of IHDR another 8, so the width stands
    // at 16, the height at 20 and the five format bytes at 24.
    EXPECT_EQ(big_endian(bytes, 16), w);
    EXPECT_EQ(big_endian(bytes, 20), h);
    // The explicit length 5 is needed: without it the string would end at the first zero byte.
    EXPECT_EQ(bytes.substr(24, 5), std::string("\x08\x06\x00\x00\x00", 5));  // 8-bit RGBA, no interlace
  }
  EXPECT_EQ(testing::files_under(dir.path), (std::vector<std::string>{"image-1x1.png", "image-3x2.png"}));
}

TEST(PngWriter, OnlyHeaderDataAndEnd) {
  testing::TempFolder dir;
  const fs::path p = dir.path / "chunks.png";
  write_png(p, 64, 48, pattern(64, 48));
  const std::vector<std::string> types = chunk_types(testing::file_bytes(p));
  // Stops here on an empty list, on which front and back must not be called.
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  for (std::size_t i = 1; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT") << i;
}

TEST(PngWriter, ReplacesAnExistingFile) {
  testing::TempFolder dir;
  const fs::path p = dir.path / "old.png";
  // The stream is a temporary, so it is closed and its text written out before write_png starts.
  std::ofstream(p) << std::string(5000, 'x');
  write_png(p, 3, 2, pattern(3, 2));
  const std::optional<test::RgbaImage> back = test::read_png_rgba(p);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pixels, pattern(3, 2));
  EXPECT_EQ(testing::files_under(dir.path), std::vector<std::string>{"old.png"});
}

TEST(PngWriter, ShortPixelsStopBeforeAnyFile) {
  testing::TempFolder dir;
  const fs::path p = dir.path / "short.png";
  std::vector<std::uint8_t> px = pattern(2, 2);
  px.pop_back();
  // 2 x 2 pixels of 4 bytes need 16, and pop_back left 15.
  WD_EXPECT_EXIT(write_png(p, 2, 2, px), 1, "^fatal: write png: 2x2 pixels need 16 bytes, got 15\n$");
  EXPECT_TRUE(testing::files_under(dir.path).empty());
}

// A missing folder is not made, and a folder standing at the path is left as it is.
TEST(PngWriter, AFileThatCannotBeMadeStopsWithCreate) {
  struct Case {
    const char* path;
    const char* stop;
  };
  const Case cases[] = {{"absent/x.png", "^fatal: create snapshot file: .*/absent/x\\.png: No such file or directory\n$"},
                        {"shots", "^fatal: create snapshot file: .*/shots: it is a folder, not a file\n$"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testing::TempFolder dir;
    // Made for both cases, so that one expected listing serves them both.
    fs::create_directory(dir.path / "shots");
    std::ofstream(dir.path / "shots" / "kept.png") << "kept";
    WD_EXPECT_EXIT(write_png(dir.path / c.path, 1, 1, pattern(1, 1)), 1, c.stop);
    EXPECT_FALSE(fs::exists(dir.path / "absent"));
    EXPECT_EQ(testing::files_under(dir.path), std::vector<std::string>{"shots/kept.png"});
  }
}

// A file size limit makes the write fail part way, as a full disk would.
TEST(PngWriter, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  testing::TempFolder dir;
  const fs::path p = dir.path / "keep.png";
  write_png(p, 3, 2, pattern(3, 2));
  const std::string old = testing::file_bytes(p);
  const auto write_limited = [&] {
    // By default the signal for passing the size limit kills the process. Once it is ignored, the
    // write itself fails with "File too large", which is the error under test.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // 512 x 512 x 4 is 1048576 bytes of noise, far above the 4096 allowed.
    write_png(p, 512, 512, pattern(512, 512));
  };
  WD_EXPECT_EXIT(write_limited(), 1, "^fatal: write png: /.*: File too large\n$");
  EXPECT_EQ(testing::file_bytes(p), old);
  EXPECT_EQ(testing::files_under(dir.path), std::vector<std::string>{"keep.png"});
}

// The pictures of one run stand or fall together: while one of them can't be written (a file too large
// for the limit, a missing folder), none replaces its old file, and the stop says which one it was.
TEST(PngWriter, ThePicturesOfOneRunStandOrFallTogether) {
  testing::TempFolder dir;
  const fs::path a = dir.path / "a.png";
  const fs::path b = dir.path / "b.png";
  write_png(a, 3, 2, pattern(3, 2));
  write_png(b, 2, 3, pattern(2, 3));
  const std::string old_a = testing::file_bytes(a);
  const std::string old_b = testing::file_bytes(b);
  const std::string small = png_file_bytes(4, 4, pattern(4, 4));
  const std::string large = png_file_bytes(512, 512, pattern(512, 512));
  // The picture that fits comes first, so a writer that replaced each file in turn would already
  // have changed a.png when b.png fails. The third field is the name the messages show in place of
  // the real path.
  const std::vector<PngFile> too_large{{a, small, "art/a.png"}, {b, large, "art/b.png"}};
  const auto write_limited = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    write_png_files(too_large);
  };
  WD_EXPECT_EXIT(write_limited(), 1, "^fatal: write png: art/b\\.png: File too large\n$");
  const std::vector<PngFile> no_folder{{a, small, "art/a.png"}, {dir.path / "absent" / "x.png", small, "absent/x.png"}};
  WD_EXPECT_EXIT(write_png_files(no_folder), 1,
                 "^fatal: create snapshot file: absent/x\\.png: No such file or directory\n$");
  EXPECT_EQ(testing::file_bytes(a), old_a);
  EXPECT_EQ(testing::file_bytes(b), old_b);
  EXPECT_EQ(testing::files_under(dir.path), (std::vector<std::string>{"a.png", "b.png"}));

  // Without a limit and with both folders present the same call replaces both files.
  write_png_files(std::vector<PngFile>{{a, small, "a.png"}, {b, small, "b.png"}});
  EXPECT_EQ(testing::file_bytes(a), small);
  EXPECT_EQ(testing::file_bytes(b), small);
}

}  // namespace
}  // namespace wendle
