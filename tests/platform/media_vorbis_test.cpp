// A synthesised mono clip survives encoding to Ogg Vorbis in memory and decoding from memory, the way
// the game's clips are made at build time and read at start.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Makes a sine clip, encodes it to Ogg Vorbis in a byte vector and decodes it through callbacks
// that treat that vector as a file. The encoder, the tone and the header check share this rate.
// The decoded clip must have exactly as many samples as the source, and its middle must stay close
// to it.
constexpr int rate = 22050;

std::vector<float> tone(int frames, float hz) {
  std::vector<float> out(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    out[static_cast<std::size_t>(i)] =
        0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / rate);
  }
  return out;
}

// Copies the page at once, because its pointers lead into the stream state's own memory, which
// later calls reuse.
void append_page(std::vector<unsigned char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

std::vector<unsigned char> encode(const std::vector<float>& samples) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.4f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);

  std::vector<unsigned char> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing here closes the header pages, since Vorbis audio must begin on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) append_page(out, page);

  float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(samples.size()));
  std::memcpy(buffer[0], samples.data(), samples.size() * sizeof(float));
  vorbis_analysis_wrote(&vd, static_cast<int>(samples.size()));
  // A count of 0 marks the end of the input. It lets the encoder drain its last blocks and record
  // the true length, so that decoding gives back the exact sample count.
  vorbis_analysis_wrote(&vd, 0);
  ogg_packet packet;
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    // No packet is taken here, as the bitrate manager hands the packets out in the loop below.
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
      ogg_stream_packetin(&os, &packet);
      while (ogg_stream_pageout(&os, &page) != 0) append_page(out, page);
    }
  }
  while (ogg_stream_flush(&os, &page) != 0) append_page(out, page);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Borrows the bytes, so the encoded vector must outlive the decoder. `pos` never passes `size`:
// reads are clamped and seeks outside the range are refused, which keeps `size - pos` from
// wrapping.
struct MemoryReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos = 0;
};

// Follows fread: returns whole items, and 0 at the end of the data.
std::size_t mem_read(void* dst, std::size_t size, std::size_t count, void* src) {
  auto* m = static_cast<MemoryReader*>(src);
  const std::size_t n = std::min(size * count, m->size - m->pos);
  std::memcpy(dst, m->data + m->pos, n);
  m->pos += n;
  return size == 0 ? 0 : n / size;
}

int mem_seek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryReader*>(src);
  const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                                                : static_cast<ogg_int64_t>(m->size);
  const ogg_int64_t to = base + offset;
  // Landing exactly on `size` is allowed, because vorbisfile seeks to the end to learn the length.
  // A refused seek leaves `pos` as it was.
  if (to < 0 || to > static_cast<ogg_int64_t>(m->size)) return -1;
  m->pos = static_cast<std::size_t>(to);
  return 0;
}

long mem_tell(void* src) { return static_cast<long>(static_cast<MemoryReader*>(src)->pos); }

TEST(Vorbis, EncodesAndDecodesAMonoClipInMemory) {
  const std::vector<float> clip = tone(rate * 3 / 2, 440.0f);
  const std::vector<unsigned char> ogg = encode(clip);
  ASSERT_GT(ogg.size(), 1000u);
  EXPECT_LT(ogg.size(), 20000u);

  MemoryReader reader{ogg.data(), ogg.size()};
  OggVorbis_File vf;
  // The null close callback leaves the memory with its owner when ov_clear runs.
  ASSERT_EQ(ov_open_callbacks(&reader, &vf, nullptr, 0, {mem_read, mem_seek, nullptr, mem_tell}), 0);
  const vorbis_info* info = ov_info(&vf, -1);
  EXPECT_EQ(info->channels, 1);
  EXPECT_EQ(info->rate, rate);

  std::vector<std::int16_t> pcm;
  char buf[4096];
  int section = 0;
  // ov_read returns bytes, so n / 2 is the number of 16-bit mono samples. Zero ends the loop, and
  // so does a negative error code.
  for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) {
    const auto* s = reinterpret_cast<const std::int16_t*>(buf);
    pcm.insert(pcm.end(), s, s + n / 2);
  }
  ov_clear(&vf);

  ASSERT_EQ(pcm.size(), clip.size());
  // Lossy, but a plain tone comes back close: compare the middle, away from the edges.
  double err = 0.0;
  for (std::size_t i = 2000; i < pcm.size() - 2000; ++i) err += std::abs(pcm[i] / 32768.0 - static_cast<double>(clip[i]));
  // The clip has 22050 * 3 / 2 = 33075 samples; leaving out 2000 at each end averages the error
  // over 29075.
  EXPECT_LT(err / static_cast<double>(pcm.size() - 4000), 0.02);
}

}  // namespace
