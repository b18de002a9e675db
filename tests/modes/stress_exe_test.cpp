// --stress through the real executable at a tiny size: the table's lines, its pictures, and the inputs
// it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <set>

#include "bench_exe.h"
#include "support/png_image.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::fits_layout;
using testing::layout_numbers;
using testing::lines_of;

// Runs the real program in stress mode inside a temporary folder and compares its output, exit
// status and files with fixed expectations. The timings differ from run to run, so table rows are
// matched against layouts that fix the text and pull out the numbers, while titles and heads are
// compared exactly. The size is tiny where pictures are drawn; the other runs stop before the
// table or are given no village to draw.
constexpr std::string_view title_64x32 =
    "stress 64x32: ms per frame (cpu = sim + scene build; a 60 fps frame has 16.7 ms)";
constexpr std::string_view heads = "buildings monsters camera |     sim   build     gpu |   frame    fps |  shapes goo blobs";
// The seven numbers come out in the order sim, build, gpu, frame, fps, shapes, blobs, so index 5
// is the shape count; a new column in front of it shifts that index.
constexpr std::string_view row_times = " | {>7.2} {>7.2} {>7.2} | {>7.2} {>6.0} | {>7} {>5}/8192";
constexpr std::string_view kinds_layout =
    "    shapes by kind (ellipse capsule box tri bezier glyph arc goo ground sprite): "
    "[{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]";

// Every pixel the same would mean nothing was drawn over the clear colour.
bool has_detail(const test::RgbaImage& image) {
  std::set<std::uint32_t> colours;
  // Goes by whole pixels of four bytes: a 64x32 image has 8192 bytes, and the last round starts at
  // 8188.
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    // Packs red, green and blue into one number and leaves alpha out, so a difference in alpha
    // alone is not detail: (1, 2, 3) becomes 0x030201.
    colours.insert(image.pixels[i] | image.pixels[i + 1] << 8 | image.pixels[i + 2] << 16);
  }
  return colours.size() > 1;
}

TEST(StressExe, TwoVillagesByDayAndNightWithKindsAndPictures) {
  testing::TempFolder home;
  // The folder has to exist beforehand; the program does not make it, as the next test shows.
  fs::create_directories(home.path / "shots");
  const auto r = testing::run_measuring({"--stress", "--size", "64x32"}, home.path,
                                        {{"WD_STRESS", "0,0 2,3"}, {"WD_STRESS_KINDS", "1"}, {"WD_STRESS_SHOT", "shots"}});
  testing::expect_ended_cleanly(r, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  // Two heading lines, then a row and its kinds line for each of two villages by day and by night:
  // 2 + 4 * 2 = 10. The indexing below relies on it.
  ASSERT_EQ(lines.size(), 10u) << r.out;
  EXPECT_EQ(lines[0], title_64x32);
  EXPECT_EQ(lines[1], heads);
  const std::vector<std::string> villages{"        0        0    day", "        0        0  night",
                                          "        2        3    day", "        2        3  night"};
  for (std::size_t v = 0; v < villages.size(); ++v) {
    const std::string& row = lines[2 + 2 * v];
    const std::optional<std::vector<double>> numbers = layout_numbers(row, villages[v] + std::string(row_times));
    ASSERT_TRUE(numbers) << row;
    const std::optional<std::vector<double>> kinds = layout_numbers(lines[3 + 2 * v], kinds_layout);
    ASSERT_TRUE(kinds) << lines[3 + 2 * v];
    // The histogram counts the row's own frame.
    EXPECT_EQ(std::accumulate(kinds->begin(), kinds->end(), 0.0), (*numbers)[5]) << row;
    // Even the village with no buildings and no monsters must draw something.
    EXPECT_GT((*numbers)[5], 0.0) << row;
  }
  const std::vector<std::string> shots{"stress_0_0_day.png", "stress_0_0_night.png", "stress_2_3_day.png",
                                       "stress_2_3_night.png"};
  EXPECT_EQ(testing::files_under(home.path / "shots"), shots);
  for (const std::string& shot : shots) {
    const std::optional<test::RgbaImage> image = test::read_png_rgba(home.path / "shots" / shot);
    ASSERT_TRUE(image) << shot;
    EXPECT_EQ(image->width, 64u);
    EXPECT_EQ(image->height, 32u);
    EXPECT_TRUE(has_detail(*image)) << shot;
    // Keeps a copy outside the temporary folder. Without the overwrite option, a copy left by an
    // earlier run would make this fail.
    fs::copy_file(home.path / "shots" / shot, testing::output_dir() / shot,
                  fs::copy_options::overwrite_existing);
  }
}

// Pictures that could not be written stop the mode before its table begins, with one line.
TEST(StressExe, PicturesItCouldNotWriteStopItBeforeTheTable) {
  struct Case {
    std::string folder;
    std::string size;
    std::string err_line;  // the last line of standard error, or its beginning
  };
  // The first folder is never created. In the second case the folder exists and the size alone is
  // refused: 8192 * 8194 pixels of 4 bytes are 268500992 bytes.
  const std::vector<Case> cases{
      {"missing", "64x32", "fatal: WD_STRESS_SHOT: can't write missing/stress_0_0_day.png: No such file or directory\n"},
      // The pictures are read back, so their size must fit the device's largest buffer too.
      {"shots", "8192x8194", "fatal: bad size 8192x8194 from --size: its read-back takes 268500992 bytes"},
  };
  for (const Case& c : cases) {
    testing::TempFolder home;
    fs::create_directories(home.path / "shots");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts. Finding it later shows that the listing works and that nothing was added.
    std::ofstream(home.path / "plain") << "a file";
    const auto r = testing::run_measuring({"--stress", "--size", c.size}, home.path,
                                          {{"WD_STRESS", "0,0"}, {"WD_STRESS_SHOT", c.folder}});
    testing::expect_ended_cleanly(r, 1);
    EXPECT_EQ(r.out, "") << c.folder;
    const std::vector<std::string> err = lines_of(r.err);
    ASSERT_FALSE(err.empty());
    // The newline is put back so that the first case has to match to the very end of its line,
    // while the second matches as a beginning.
    EXPECT_TRUE((err.back() + "\n").starts_with(c.err_line)) << r.err;
    // Other lines may stand on standard error, but only one may be fatal.
    EXPECT_EQ(std::count_if(err.begin(), err.end(), [](const std::string& l) { return l.starts_with("fatal: "); }), 1)
        << r.err;
    // Nothing was written but the GPU driver's own cache.
    std::vector<std::string> files = testing::files_under(home.path);
    std::erase_if(files, [](const std::string& f) { return f.starts_with(".cache/"); });
    EXPECT_EQ(files, std::vector<std::string>{"plain"}) << c.folder;
  }
}

// Nothing is rendered at the full size: no token of WD_STRESS reads.
TEST(StressExe, SizesThatDoNotReadFallBackToTheLargeScreen) {
  for (const char* size : {"1280", "1280x"}) {
    testing::TempFolder home;
    // The text is cut at spaces into "junk", "1," and "2", and none of these is a pair, so the run
    // ends normally after the two heading lines.
    const auto r = testing::run_measuring({"--stress", "--size", size}, home.path, {{"WD_STRESS", "junk 1, 2"}});
    testing::expect_ended_cleanly(r, 0);
    EXPECT_EQ(r.out,
              "stress 2400x1080: ms per frame (cpu = sim + scene build; a 60 fps frame has 16.7 ms)\n" +
                  std::string(heads) + "\n")
        << size;
  }
  testing::TempFolder home;
  const auto r = testing::run_measuring({"--stress", "--size", "1280x720"}, home.path, {{"WD_STRESS", ""}});
  testing::expect_ended_cleanly(r, 0);
  // Uses at(), which throws on empty output where plain indexing would be undefined.
  EXPECT_EQ(lines_of(r.out).at(0), "stress 1280x720: ms per frame (cpu = sim + scene build; a 60 fps frame has 16.7 ms)");
}

}  // namespace
}  // namespace wendle
