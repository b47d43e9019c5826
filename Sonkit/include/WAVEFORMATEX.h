#pragma once

#include <cstdint>

// The format record of PCM sample data, laid out as the 18 bytes at the start
// of a WAV file's "fmt " chunk (little-endian fields, no padding).
#pragma pack(push, 2)
struct WAVEFORMATEX {
  uint16_t wFormatTag;      // 1: PCM
  uint16_t nChannels;       // interleaved channels of a sample frame
  uint32_t nSamplesPerSec;  // sample frames per second
  uint32_t nAvgBytesPerSec; // nSamplesPerSec x nBlockAlign
  uint16_t nBlockAlign;     // bytes of one sample frame
  uint16_t wBitsPerSample;  // bits of one channel's sample
  uint16_t cbSize;          // bytes of extra format data that follow
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
