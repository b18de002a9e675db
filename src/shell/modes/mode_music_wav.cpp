/*
 * Renders the tunes of the table to 16-bit mono WAV files in the folder that --music-wav names. A
 * tune is synthesised whole into floats, squeezed to 16 bits and encoded behind its header in
 * memory, and only then handed to the file writer. A tune that can't be written is reported and
 * counted while the loop goes on to the next, and the program stops with a fatal message at the
 * end if the count isn't zero.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <variant>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/file_writer.h"
#include "base/numeric.h"
#include "base/output_folder.h"
#include "base/write_remedy.h"
#include "shell/modes/mode_args.h"
#include "shell/modes/mode_files.h"
#include "sim/save/save_files.h"
#include "sound/music/synth.h"
#include "sound/music/tunes.h"

namespace wendle {
namespace {

constexpr std::size_t render_chunk = 1024;

// WAV numbers are little-endian whatever the machine: 0x01020304 goes out as 04 03 02 01.
void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xffu));
  out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

// The tanh bends loud peaks smoothly instead of clipping them and keeps the result within 32000
// either way, inside the 16-bit range: 1.0 gives about 24371.
std::int16_t wav_sample(float x) { return saturate_cast<std::int16_t>(32000.0f * std::tanh(x)); }

std::string wav_bytes(std::span<const float> samples, std::uint32_t rate) {
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + samples.size() * 2);
  out += "RIFF";
  // The size of what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
  // chunk's header, then the samples.
  put_u32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // integer PCM
  put_u16(out, 1);  // one channel
  put_u32(out, rate);
  // Bytes per second, then bytes per frame and bits per sample; all three follow from one channel
  // of two bytes.
  put_u32(out, rate * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  out += "data";
  put_u32(out, data_bytes);
  for (const float x : samples) put_u16(out, static_cast<std::uint16_t>(wav_sample(x)));
  return out;
}

std::vector<float> render_tune_samples(std::uint64_t tune) {
  std::vector<float> samples(wav_samples, 0.0f);
  // One cursor serves all the chunks, so the tune runs on across their borders; the last chunk may
  // be shorter.
  MusicCursor cursor{tune, 0, static_cast<float>(wav_rate)};
  for (std::size_t at = 0; at < samples.size(); at += render_chunk) {
    const std::size_t n = std::min(render_chunk, samples.size() - at);
    music_render(cursor, std::span<float>(samples).subspan(at, n));
  }
  return samples;
}

namespace {

// Through a temporary name and a rename, so a player never finds half a tune; into the folder that was
// made or found, whatever is put at its name meanwhile. Why the tune was not written.
std::optional<std::string> write_tune(const std::variant<HeldFolder, std::string>& folder, std::uint64_t t,
                                      const std::string& name) {
  // Checked before the costly rendering; without a folder, each tune fails with this same reason.
  if (const std::string* why = std::get_if<std::string>(&folder)) return *why;
  const FileWrite w = write_file_atomic(std::get<HeldFolder>(folder), name, wav_bytes(render_tune_samples(t), wav_rate),
                                        Placement::ReplaceFileOnly);
  if (w.outcome != NewFileOutcome::Written) return w.error;
  note_folder_flush(w.folder, w.folder_error);
  return std::nullopt;
}

}  // namespace

void run_music_wav_mode(const CommandLine& line, std::uint64_t) {
  const std::optional<std::string_view> dir_text = option_value(line, "--music-wav");
  if (!dir_text) return;
  const std::filesystem::path dir = path_from_text(*dir_text);
  const std::variant<HeldFolder, std::string> folder = make_output_folders(dir);
  std::uint64_t failed = 0;
  for (std::uint64_t t = 0; t < tune_count; ++t) {
    const std::filesystem::path name = path_from_text(fmt::format("{} - {}.wav", t + 1, tune_table()[t].name));
    const std::u8string shown = (dir / name).u8string();
    const std::string_view shown_text(reinterpret_cast<const char*>(shown.data()), shown.size());
    if (const std::optional<std::string> err = write_tune(folder, t, name.string())) {
      fmt::print("couldn't write {}\n", failed_write_line(shown_text, *err));
      ++failed;
    } else {
      fmt::print("wrote {}\n", shown_text);
    }
  }
  if (failed > 0) fatal_stop(fmt::format("{} of {} tunes not written", failed, tune_count));
}

}  // namespace wendle
