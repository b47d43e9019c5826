#pragma once

// Builds RIFF WAV files in memory, chunk by chunk, so that each test shows
// the layout it tries.
#include <cstdint>
#include <string>
#include <string_view>

namespace zntest {

class WaveBytes {
public:
  static void put16(std::string &s, uint32_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
  }
  static void put32(std::string &s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
  }

  // The 16 bytes of a format chunk (18 with extra-size when extra >= 0).
  static std::string format(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, int extra = -1) {
    std::string s;
    const uint32_t align = channels * bits / 8;
    put16(s, tag);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * align);
    put16(s, align);
    put16(s, bits);
    if (extra >= 0)
      put16(s, uint32_t(extra));
    return s;
  }

  // A chunk with its header; size overrides the header's size field, and a
  // pad byte follows odd-sized contents.
  static std::string chunk(std::string_view id, std::string_view contents, int64_t size = -1) {
    std::string s(id);
    put32(s, size >= 0 ? uint32_t(size) : uint32_t(contents.size()));
    s += contents;
    if (contents.size() & 1)
      s += '\0';
    return s;
  }

  // "RIFF" size "WAVE" followed by the chunks.
  static std::string riff(std::string_view chunks, std::string_view form = "WAVE") {
    return chunk("RIFF", std::string(form) + std::string(chunks));
  }

  // A playable file: 16-bit PCM of the given frames (each sample its frame
  // index), with a 16-byte format chunk.
  static std::string pcm16(uint32_t channels, uint32_t rate, uint32_t frames) {
    std::string samples;
    for (uint32_t f = 0; f < frames; ++f)
      for (uint32_t c = 0; c < channels; ++c)
        put16(samples, f & 0xFFFF);
    return riff(chunk("fmt ", format(1, channels, rate, 16)) + chunk("data", samples));
  }
};

} // namespace zntest
