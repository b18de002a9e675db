/*
 * Turns interleaved float samples into a complete Ogg Vorbis stream held in a byte vector. The
 * three header packets go out first, then audio is fed in chunks, and after each chunk a helper
 * moves finished blocks through analysis and bitrate management into packets, and packets into
 * pages. The codec and stream states carry unfinished data from one chunk to the next, so the
 * end-of-stream call and the last flush must follow the final chunk.
 */
#include "ogg_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <string>

namespace wendle::tools {
namespace {

void append_page(std::vector<unsigned char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Runs the analysis for whatever the encoder has been given and writes out every finished page.
void drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& os, std::vector<unsigned char>& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
      // The stream state buffers packets until a page is full, so one packet may yield no page
      // here.
      ogg_stream_packetin(&os, &packet);
      while (ogg_stream_pageout(&os, &page) != 0) append_page(out, page);
    }
  }
}

}  // namespace

std::vector<unsigned char> encode_ogg_vorbis(std::span<const float> interleaved, const OggSettings& settings) {
  std::vector<unsigned char> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, settings.channels, settings.rate, settings.quality) != 0) {
    // Only info has been initialised at this point, so it is all there is to clear.
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "wd_clipgen");
  if (!settings.title.empty()) vorbis_comment_add_tag(&comment, "TITLE", std::string(settings.title).c_str());

  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state os;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_init(&os, static_cast<int>(settings.serial));

  ogg_packet ident;
  ogg_packet comments;
  ogg_packet codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &ident, &comments, &codebooks);
  ogg_stream_packetin(&os, &ident);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing forces the headers out now, because Vorbis audio must begin on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) append_page(out, page);

  const auto channels = static_cast<std::size_t>(settings.channels);
  // Division drops an incomplete last frame: 9 samples in 2 channels give 4 frames.
  const std::size_t frames = interleaved.size() / channels;
  constexpr std::size_t chunk = 4096;
  for (std::size_t start = 0; start < frames; start += chunk) {
    const std::size_t n = std::min(chunk, frames - start);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
      // The encoder wants one array per channel; in stereo, frame 3 of channel 1 comes from index
      // 7.
      for (std::size_t c = 0; c < channels; ++c) buffer[c][i] = interleaved[(start + i) * channels + c];
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain(dsp, block, os, out);
  }
  // Zero samples marks the end, releasing the blocks still held back for overlap.
  vorbis_analysis_wrote(&dsp, 0);  // end of stream
  drain(dsp, block, os, out);
  while (ogg_stream_flush(&os, &page) != 0) append_page(out, page);

  ogg_stream_clear(&os);
  // The block and dsp refer to info, so it is cleared last.
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace wendle::tools
