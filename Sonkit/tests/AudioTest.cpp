/*
 * Tests of CSoAudio on its own, with no sound device opened: which PCM formats Create accepts, how
 * it trims partial frames and takes empty data, how it widens 24-bit samples, when it announces
 * changes, and that the last Release deletes it. The helpers build consistent PCM formats and heap
 * buffers that Create takes over. Each test makes its own audio, so no state passes between tests.
 */
#include "kit/LogCapture.h"
#include "Sonkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// cbSize is set to 22 so that the tests can see Create reset it to 0.
WAVEFORMATEX pcm(uint16_t channels, uint16_t bits, uint32_t rate = 44100) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.nBlockAlign = uint16_t(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.wBitsPerSample = bits;
  f.cbSize = 22;
  return f;
}

// Create takes ownership of the copy and frees it with delete[], also when it refuses the format.
unsigned char *copyOf(const std::vector<unsigned char> &bytes) {
  auto *data = new unsigned char[bytes.size()];
  std::memcpy(data, bytes.data(), bytes.size());
  return data;
}

// Counts OnChanged calls.
struct ChangedListener : CSoAudioChangedSignal {
  // 7 is the listener's data, which OnChangedDisconnectSignalByData(7) matches later; an emit of
  // false would add 100, so the count shows that only true is sent.
  explicit ChangedListener(int *count) : CSoAudioChangedSignal(7), m_pCount(count) {}
  void Emit(bool changed) override { *m_pCount += changed ? 1 : 100; }
  int *m_pCount;
};

// Tells when the last reference destroyed it.
struct WatchedAudio : CSoAudio {
  explicit WatchedAudio(bool *gone) : m_pGone(gone) {}
  ~WatchedAudio() override { *m_pGone = true; }
  bool *m_pGone;
};

TEST(AudioTest, TakesPlayablePcmAndRefusesTheRest) {
  struct Case {
    const char *what;
    WAVEFORMATEX format;
    bool accepted;
  };
  // Copies a playable format and changes one field, so each refused case fails on that field
  // alone.
  auto with = [](WAVEFORMATEX f, auto change) {
    change(f);
    return f;
  };
  const Case cases[] = {
      {"8-bit mono", pcm(1, 8), true},
      {"16-bit stereo", pcm(2, 16), true},
      {"32-bit, 8 channels", pcm(8, 32, 8000), true},
      {"float tag", with(pcm(2, 16), [](auto &f) { f.wFormatTag = 3; }), false},
      {"compressed tag", with(pcm(1, 16), [](auto &f) { f.wFormatTag = 2; }), false},
      {"no channels", pcm(0, 16), false},
      {"9 channels", pcm(9, 16), false},
      {"rate 0", pcm(2, 16, 0), false},
      {"12 bits", with(pcm(1, 16), [](auto &f) { f.wBitsPerSample = 12; }), false},
      {"block alignment 0", with(pcm(2, 16), [](auto &f) { f.nBlockAlign = 0; }), false},
      {"block alignment too large", with(pcm(2, 16), [](auto &f) { f.nBlockAlign = 6; }), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zntest::LogCapture log;
    CSoAudio audio;
    // 64 bytes hold whole frames in every accepted layout; the buffer is Create's, accepted or
    // not.
    EXPECT_EQ(audio.Create(c.format, 64, new unsigned char[64]()), c.accepted);
    EXPECT_EQ(audio.IsCreated(), c.accepted);
    EXPECT_EQ(log.contains("[CSoAudio]", EB_LOG_WARNING), !c.accepted) << log.all();
    if (c.accepted) {
      // Packed fields are copied out: a reference to one may be misaligned.
      EXPECT_EQ(audio.GetRate(), uint32_t(c.format.nSamplesPerSec));
      // For 8 channels of 32 bits the block alignment is 32, so 64 bytes give 2 frames.
      EXPECT_EQ(audio.GetFrameCount(), 64u / c.format.nBlockAlign);
      EXPECT_EQ(audio.GetFormat().cbSize, 0u);
    }
  }
}

TEST(AudioTest, KeepsWholeFramesAndEmptyData) {
  CSoAudio audio;
  // Three stereo 16-bit frames and half of a fourth.
  ASSERT_TRUE(audio.Create(pcm(2, 16, 22050), 14, new unsigned char[14]()));
  // 14 bytes / 4 per frame = 3 frames; the last two bytes count neither as a frame nor in the
  // size.
  EXPECT_EQ(audio.GetFrameCount(), 3u);
  EXPECT_EQ(audio.GetSize(), 12u);
  EXPECT_EQ(audio.GetRate(), 22050u);

  // Size 0 without data is accepted: Create gives the audio a one-byte block so it counts as
  // created.
  ASSERT_TRUE(audio.Create(pcm(1, 8), 0, nullptr));
  EXPECT_TRUE(audio.IsCreated());
  EXPECT_EQ(audio.GetFrameCount(), 0u);

  zntest::LogCapture log;
  // A positive size without data and a negative size both stop at the same warning.
  EXPECT_FALSE(audio.Create(pcm(1, 8), 16, nullptr));
  EXPECT_FALSE(audio.Create(pcm(1, 8), -1, new unsigned char[4]()));
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[CSoAudio]"), 2) << log.all();
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[CSoAudio] no sample data"), 2) << log.all();
}

TEST(AudioTest, WidensTwentyFourBitSamples) {
  CSoAudio audio;
  // Two stereo frames: 0x123456, -1, 0x7FFFFF, 0x800000.
  const std::vector<unsigned char> bytes = {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80};
  // Each sample gains a zero low byte: 56 34 12 becomes 00 56 34 12, read as 0x12345600, and a
  // frame grows to 2 × 4 = 8 bytes.
  ASSERT_TRUE(audio.Create(pcm(2, 24, 48000), long(bytes.size()), copyOf(bytes)));
  EXPECT_EQ(audio.GetBitsPerSample(), 32u);
  EXPECT_EQ(audio.GetBlockAlign(), 8u);
  EXPECT_EQ(uint32_t(audio.GetFormat().nAvgBytesPerSec), 48000u * 8); // a packed field, copied
  ASSERT_EQ(audio.GetFrameCount(), 2u);
  int32_t samples[4];
  std::memcpy(samples, audio.GetData(), sizeof samples);
  EXPECT_EQ(samples[0], 0x12345600);
  // -1 in 24 bits keeps its sign and gains a zero low byte: 0xFFFFFF00.
  EXPECT_EQ(samples[1], -256);
  EXPECT_EQ(samples[2], 0x7FFFFF00);
  EXPECT_EQ(samples[3], int32_t(0x80000000u));
}

TEST(AudioTest, AnnouncesNewDataAndKeepsItsDataOnAFailure) {
  int changes = 0;
  CSoAudio audio;
  EXPECT_NE(audio.OnChangedConnectSignal(new ChangedListener(&changes)), 0u);
  const std::vector<unsigned char> first = {1, 2, 3, 4};
  // Four bytes of 16-bit mono are 2 frames, announced once.
  ASSERT_TRUE(audio.Create(pcm(1, 16), 4, copyOf(first)));
  EXPECT_EQ(changes, 1);

  // A refused format sends nothing and keeps the former data and frame count.
  EXPECT_FALSE(audio.Create(pcm(0, 16), 4, new unsigned char[4]()));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(audio.GetFrameCount(), 2u);
  EXPECT_EQ(std::memcmp(audio.GetData(), first.data(), 4), 0);

  // Destroy announces only when it held data, so the second call adds nothing.
  audio.Destroy();
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(audio.IsCreated());
  audio.Destroy();
  EXPECT_EQ(changes, 2);

  // Disconnecting deletes the listener; later changes reach nobody.
  audio.OnChangedDisconnectSignalByData(7);
  EXPECT_EQ(audio.GetOnChangedSignalArray()->GetSize(), 0);
  // The listener is gone, so this successful Create leaves the count at 2.
  ASSERT_TRUE(audio.Create(pcm(1, 16), 4, copyOf(first)));
  EXPECT_EQ(changes, 2);
}

TEST(AudioTest, TheLastReleaseDestroysIt) {
  bool gone = false;
  auto *audio = new WatchedAudio(&gone);
  // A fresh audio starts at 0 references; AddRef returns the new count.
  EXPECT_EQ(audio->AddRef(), 1);
  EXPECT_EQ(audio->AddRef(), 2);
  audio->Release();
  EXPECT_FALSE(gone);
  audio->Release();
  EXPECT_TRUE(gone);
}

} // namespace
