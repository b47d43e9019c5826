// Channels mixing into the open device, on SDL's dummy driver.
#include "Sonkit.h"
#include "SonkitTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Frames of 16-bit mono at 8000 frames per second, held by the test.
struct Audio {
  // Holds one reference on the audio for the test's lifetime, dropped in the destructor; the
  // samples are zero bytes, 2 per frame (16000 bytes per second = 8000 frames × 2).
  explicit Audio(uint32_t frames) : audio(new CSoAudio) {
    audio->AddRef();
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    audio->Create(f, long(frames) * 2, new unsigned char[frames * 2]());
  }
  ~Audio() { audio->Release(); }
  CSoAudio *audio;
};

// Waits up to two seconds for the condition.
bool waitFor(const std::function<bool()> &condition) {
  // 200 tries of 10 ms give the two seconds; the condition is checked once more after the last
  // sleep.
  for (int i = 0; i < 200; ++i) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class MixTest : public ::testing::Test {
protected:
  void SetUp() override {
    useDummyAudio();
    ASSERT_TRUE(sonkitInitialize(nullptr, nullptr));
    ASSERT_TRUE(CSoContext::Launch(0));
  }
  void TearDown() override { sonkitUnInitialize(); }
};

} // namespace

TEST_F(MixTest, PlaysFromItsPositionUntilStopped) {
  Audio held(8000 * 60);
  CSoChannel channel;
  ASSERT_TRUE(channel.Create(held.audio, false));
  // Position 16000 is two seconds into the 60-second audio at 8000 frames per second.
  channel.SetPosition(16000);
  ASSERT_TRUE(channel.Play(false, false));
  EXPECT_TRUE(waitFor([&] { return channel.GetPosition() > 16000; }));
  EXPECT_TRUE(channel.IsPlaying());

  channel.Stop();
  const unsigned long stopped = channel.GetPosition();
  const uint64_t calls = CSoContext::GetCallbackCount();
  // Waiting for more than two further callbacks makes sure the mixer ran after Stop.
  EXPECT_TRUE(waitFor([&] { return CSoContext::GetCallbackCount() > calls + 2; }));
  EXPECT_EQ(channel.GetPosition(), stopped);
  EXPECT_FALSE(channel.IsPlaying());
}

TEST_F(MixTest, ShortAudioStopsAtItsEndAndLoopsWhenAsked) {
  // once is never passed to Play; the test still expects it to reach position 80 and stop.
  Audio held(80);  // 10 ms
  CSoChannel once, looped;
  ASSERT_TRUE(once.Create(held.audio, true));
  ASSERT_TRUE(looped.Create(held.audio, false));
  ASSERT_TRUE(looped.Play(true, true));
  EXPECT_TRUE(waitFor([&] { return !once.IsPlaying(); }));
  EXPECT_EQ(once.GetPosition(), 80ul);
  EXPECT_TRUE(looped.IsPlaying());
  EXPECT_LT(looped.GetPosition(), 80ul);
}

TEST_F(MixTest, APositionPastTheEndPlaysNothing) {
  Audio held(8000);
  CSoChannel channel;
  ASSERT_TRUE(channel.Create(held.audio, false));
  // 8000 is exactly the audio's length, so Play succeeds and counts a play but nothing sounds.
  channel.SetPosition(8000);
  EXPECT_TRUE(channel.Play(false, false));
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_EQ(channel.GetPlayCount(), 1u);
  EXPECT_EQ(channel.GetPosition(), 8000ul);
}

TEST_F(MixTest, ChannelsComeAndGoWhilePlaying) {
  // Channels made, played and destroyed under the running callback, and an
  // audio replaced under a playing channel; clean under the sanitizers.
  Audio first(8000), second(4000);
  for (int i = 0; i < 50; ++i) {
    CSoChannel a, b;
    a.Create(first.audio, true);
    b.Create(second.audio, true);
    // Recreating a swaps its audio under the running callback.
    a.Create(second.audio, true);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Only the holder's reference may remain, so every destroyed or recreated channel gave its
  // reference back.
  EXPECT_EQ(first.audio->GetRef(), 1);
  EXPECT_EQ(second.audio->GetRef(), 1);
}
