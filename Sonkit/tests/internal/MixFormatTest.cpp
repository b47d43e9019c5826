// The mixing arithmetic on its own: conversion to the mix format and the
// resampling sum of one voice.
#include "internal/MixFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Frames of PCM in which channel c of every frame holds value(c).
template <class Sample>
std::vector<unsigned char> frames(uint16_t channels, uint64_t count, Sample (*value)(int)) {
  std::vector<unsigned char> bytes(count * channels * sizeof(Sample));
  for (uint64_t f = 0; f < count; ++f)
    for (int c = 0; c < channels; ++c) {
      const Sample v = value(c);
      std::memcpy(&bytes[(f * channels + c) * sizeof(Sample)], &v, sizeof v);
    }
  return bytes;
}

} // namespace

TEST(MixFormat, ConvertsEveryLayoutFrameForFrame) {
  // Half scale in every sample width; channel 1 of stereo silent, so that the
  // two sides stay apart.
  const struct {
    uint16_t bits;
    std::vector<unsigned char> (*make)(uint16_t, uint64_t);
  } layouts[] = {
      {8, [](uint16_t ch, uint64_t n) { return frames<uint8_t>(ch, n, [](int c) -> uint8_t { return c == 1 ? 128 : 192; }); }},
      {16, [](uint16_t ch, uint64_t n) { return frames<int16_t>(ch, n, [](int c) -> int16_t { return c == 1 ? 0 : 16384; }); }},
      {32, [](uint16_t ch, uint64_t n) { return frames<int32_t>(ch, n, [](int c) -> int32_t { return c == 1 ? 0 : 1 << 30; }); }},
  };
  for (const auto &layout : layouts)
    for (const uint16_t channels : {1, 2, 6, 8}) {
      const uint64_t count = 40000 + 7;  // more than one conversion chunk, not a multiple of it
      const auto pcm = layout.make(channels, count);
      std::vector<float> mix;
      ASSERT_TRUE(sonkit::ConvertToMix(channels, 44100, layout.bits, pcm.data(), count, mix))
          << layout.bits << " bits, " << channels << " channels";
      ASSERT_EQ(mix.size(), count * sonkit::MixChannels) << layout.bits << " bits, " << channels << " channels";
      if (channels == 1) {
        EXPECT_NEAR(mix[2 * 1000], 0.5f, 0.01f);
        EXPECT_NEAR(mix[2 * 1000 + 1], 0.5f, 0.01f);
      }
      if (channels == 2) {
        EXPECT_NEAR(mix[2 * (count - 1)], 0.5f, 0.01f) << layout.bits;
        EXPECT_NEAR(mix[2 * (count - 1) + 1], 0.0f, 0.01f) << layout.bits;
      }
    }
}

TEST(MixFormat, NoFramesGiveAnEmptyMix) {
  std::vector<float> mix{1.0f};
  EXPECT_TRUE(sonkit::ConvertToMix(2, 44100, 16, nullptr, 0, mix));
  EXPECT_TRUE(mix.empty());
}

TEST(MixFormat, MixVoiceAddsResamplesAndStopsAtTheEnd) {
  const std::vector<float> voice{0.0f, 1.0f, 0.5f, -1.0f, 1.0f, 0.0f};  // three stereo frames

  // The same rate: a plain sum onto what the buffer holds.
  std::vector<float> out(8, 0.25f);
  double position = 0;
  EXPECT_EQ(sonkit::MixVoice(voice, position, 1.0, out), 3u);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 1.25f, 0.75f, -0.75f, 1.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_DOUBLE_EQ(position, 3.0);

  // Half the step: every second frame lies halfway between two.
  std::vector<float> slow(10, 0.0f);
  position = 0;
  EXPECT_EQ(sonkit::MixVoice(voice, position, 0.5, slow), 5u);
  EXPECT_FLOAT_EQ(slow[2], 0.25f);
  EXPECT_FLOAT_EQ(slow[3], 0.0f);
  EXPECT_FLOAT_EQ(slow[8], 1.0f);  // the last frame holds
  EXPECT_DOUBLE_EQ(position, 2.5);

  // A position at or past the end adds nothing.
  std::vector<float> none(4, 0.0f);
  position = 3;
  EXPECT_EQ(sonkit::MixVoice(voice, position, 1.0, none), 0u);
  EXPECT_EQ(none, std::vector<float>(4, 0.0f));
}
