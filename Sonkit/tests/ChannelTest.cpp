#include "kit/LogCapture.h"
#include "Sonkit.h"
#include "SonkitTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Seconds of 16-bit stereo silence at 44100 frames per second, held by the
// test's own reference.
struct HeldAudio {
  explicit HeldAudio(int seconds = 1) : audio(new CSoAudio) {
    audio->AddRef();
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    audio->Create(f, 44100 * 4 * seconds, new unsigned char[44100 * 4 * seconds]());
  }
  ~HeldAudio() { audio->Release(); }
  CSoAudio *audio;
};

TEST(ChannelTest, HoldsAReferenceOnItsAudio) {
  HeldAudio first, second;
  {
    CSoChannel channel;
    ASSERT_TRUE(channel.Create(first.audio, false));
    EXPECT_EQ(channel.GetAudio(), first.audio);
    EXPECT_EQ(first.audio->GetRef(), 2);
    ASSERT_TRUE(channel.Create(second.audio, false));
    EXPECT_EQ(first.audio->GetRef(), 1);
    EXPECT_EQ(second.audio->GetRef(), 2);

    zntest::LogCapture log;
    EXPECT_FALSE(channel.Create(nullptr, false));
    EXPECT_TRUE(log.contains("[CSoChannel]", EB_LOG_WARNING)) << log.all();
    EXPECT_EQ(channel.GetAudio(), second.audio);
    channel.Play(false, false);
  }
  // The destructor stopped the channel and let go of the audio.
  EXPECT_EQ(second.audio->GetRef(), 1);
}

TEST(ChannelTest, ReportsPositionStateAndPlayCount) {
  HeldAudio held(3);
  CSoChannel channel;
  EXPECT_FALSE(channel.Play(false, false));
  EXPECT_EQ(channel.GetPlayCount(), 0u);
  ASSERT_TRUE(channel.Create(held.audio, false));
  EXPECT_EQ(channel.GetState(), CSoChannel::SO_STOPPED);
  EXPECT_EQ(channel.GetPosition(), 0ul);

  // The sound node's start from 2000 ms at 44100 frames per second.
  channel.SetPosition(88200);
  ASSERT_TRUE(channel.Play(false, false));
  EXPECT_TRUE(channel.IsPlaying());
  EXPECT_FALSE(channel.IsLooping());
  EXPECT_EQ(channel.GetPosition(), 88200ul);
  EXPECT_EQ(channel.GetPlayCount(), 1u);

  // Playing again restarts at the new position.
  channel.SetPosition(441);
  ASSERT_TRUE(channel.Play(true, false));
  EXPECT_EQ(channel.GetPlayCount(), 2u);
  EXPECT_TRUE(channel.IsLooping());
  EXPECT_EQ(channel.GetPosition(), 441ul);

  channel.Stop();
  EXPECT_EQ(channel.GetState(), CSoChannel::SO_STOPPED);
  channel.Stop();
  EXPECT_EQ(channel.GetPlayCount(), 2u);

  ASSERT_TRUE(channel.Play(false, true));
  EXPECT_EQ(channel.GetPosition(), 0ul);
  EXPECT_EQ(channel.GetPlayCount(), 3u);

  // A new audio starts stopped at 0, or playing at once when asked.
  ASSERT_TRUE(channel.Create(held.audio, false));
  EXPECT_FALSE(channel.IsPlaying());
  channel.SetPosition(100);
  ASSERT_TRUE(channel.Create(held.audio, true));
  EXPECT_TRUE(channel.IsPlaying());
  EXPECT_EQ(channel.GetPosition(), 0ul);
}

// Channels keep their state whether or not the device is open, and the
// device opens and closes under playing channels.
TEST(ChannelTest, PlaysAcrossDeviceStartsAndStops) {
  useDummyAudio();
  HeldAudio held(10);
  auto channel = std::make_unique<CSoChannel>();
  ASSERT_TRUE(channel->Create(held.audio, false));
  channel->SetPosition(10);
  ASSERT_TRUE(channel->Play(false, false));

  ASSERT_TRUE(sonkitInitialize(nullptr, nullptr));
  ASSERT_TRUE(CSoContext::Launch(0));
  EXPECT_TRUE(channel->IsPlaying());
  CSoChannel second;
  ASSERT_TRUE(second.Create(held.audio, true));
  channel.reset();
  EXPECT_EQ(held.audio->GetRef(), 2);
  CSoContext::Abort();
  EXPECT_TRUE(second.IsPlaying());
  sonkitUnInitialize();
  ASSERT_TRUE(sonkitInitialize(nullptr, nullptr));
  ASSERT_TRUE(CSoContext::Launch(0));
  second.Stop();
  EXPECT_FALSE(second.IsPlaying());
  sonkitUnInitialize();
}

} // namespace
