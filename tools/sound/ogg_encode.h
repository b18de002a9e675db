// Encodes float samples to an Ogg Vorbis stream in memory. Used by the clip generator at build time and
// by the tests for their small fixtures.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace wendle::tools {

struct OggSettings {
  int channels = 1;
  long rate = 22050;
  float quality = 0.4f;        // libvorbisenc's VBR quality, -0.1 to 1
  std::uint32_t serial = 1;    // fixed, so the same samples give the same bytes
  std::string_view title;
};

// `interleaved` holds whole frames of `channels` samples in -1..1. Empty on an encoder error.
std::vector<unsigned char> encode_ogg_vorbis(std::span<const float> interleaved, const OggSettings& settings);

}  // namespace wendle::tools
