// wd_clipgen OUTDIR: synthesises the game's eighteen sound clips and writes them as mono Ogg Vorbis
// files into OUTDIR. Run by the build; the same sources always give the same files.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "clips.h"
#include "ogg_encode.h"

namespace {

using namespace wendle::tools;

// The game crossfades this many samples of a loop's end into its start.
std::size_t loop_overlap(std::size_t frames, float rate) {
  return std::min(frames / 4, static_cast<std::size_t>(rate) / 20);
}

std::vector<float> make_clip(std::size_t index) {
  const ClipPlan& plan = clip_plans[index];
  if (!plan.loop) return make_effect(index, plan.rate);
  const auto frames = static_cast<std::size_t>(std::lround(plan.seconds * plan.rate));
  return make_ambience(index - 15, plan.rate, frames, loop_overlap(frames, plan.rate));
}

bool write_file(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fmt::print(stderr, "usage: wd_clipgen OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (std::size_t i = 0; i < clip_plans.size(); ++i) {
    const ClipPlan& plan = clip_plans[i];
    const std::vector<float> samples = make_clip(i);
    const OggSettings settings{1, static_cast<long>(plan.rate), plan.loop ? 0.3f : 0.4f,
                               0x57440000u + static_cast<std::uint32_t>(i), plan.file};
    const std::vector<unsigned char> ogg = encode_ogg_vorbis(samples, settings);
    const std::filesystem::path path = dir / fmt::format("{}.ogg", plan.file);
    if (ogg.empty() || !write_file(path, ogg)) {
      fmt::print(stderr, "wd_clipgen: could not make {}\n", path.string());
      return 1;
    }
  }
  return 0;
}
