// WAV file sounds and the sound node playing them through Sonkit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "BasicsKit.h"
#include "ChannelText.h"
#include "CSoAudio.h"
#include "CSoContext.h"
#include "SonkitStart.h"
#include "kit/WaveBytes.h"
#include "ZnContext.h"
#include "ZnKernel.h"
#include "ZnPlayMgr.h"
#include "ZnTimeMgr.h"
#include "ZnxSoundNode.h"
#include "kit/TempDir.h"

namespace {

using basics::Made;
using basics::SetChannel;
using zntest::WaveBytes;

// Class id of the file sound, read through ReadInstance.
constexpr uint32_t kFileSound = 1831;
// Class id of the sound node, made by Made<ZnNode>.
constexpr uint32_t kSoundNode = 1830;
// Logical id of the sound's path channel. SoundText keys this channel, and Load sets it.
constexpr uint32_t kPath = 1804;
// Logical id of the node's channel that holds the sound object.
constexpr uint32_t kSound = 1813;

// Builds the record text that ReadInstance parses. It has one keyframe at time 0 whose value is
// the path, in quotes, on the kPath channel.
std::string SoundText(const std::string &path) {
  return "Name { \"sound\" } Record { ZnxStaticInterpolatorSignaler { " +
         basics::ChannelText("\"PATHNAME\", 1", "\"PATHNAME\", 1", "",
                             basics::Key("ZnKeyframe", "\"PATHNAME\", 1", 0.0f, "\"" + path + "\""), "Path", kPath) +
         " } }";
}

// A file sound read with its path and brought to time 0, which loads it.
struct FileSound {
  // ReadInstance can fail and leave sound null, so the update and the release are skipped then.
  // The tests assert on sound before they use it.
  explicit FileSound(const std::string &path) : sound(basics::ReadInstance<ZnSound>(kFileSound, SoundText(path))) {
    if (sound)
      sound->OnUpdate(0.0f, 0);
  }
  // Gives back the reference that ReadInstance handed over.
  ~FileSound() {
    if (sound)
      sound->Release();
  }
  // Sets the path channel directly, so the sound reads the new file without a new record. The
  // refusal test shows that a failed read leaves the previous audio in place.
  void Load(const std::string &path) {
    const CEBString value(path.c_str());
    SetChannel(*sound, kPath, &value);
  }
  ZnSound *sound;
};

class Sounds : public ::testing::Test {
protected:
  // Every test starts stopped at time 0. The position checks in PlaysFromTheCurrentTime depend on
  // that start.
  void SetUp() override {
    basics::Context();
    ZnContext::GetPlayMgr()->Stop();
    ZnContext::GetTimeMgr()->SetAbs(0.0f);
  }
  void TearDown() override { ZnContext::GetPlayMgr()->Stop(); }

  // Writes the bytes into the test's temporary directory and returns the full path as a string.
  std::string Write(const std::string &name, const std::string &bytes) { return m_Dir.write(name, bytes).string(); }

  zntest::TempDir m_Dir;
};

// A sound node playing the sound (set before its first update).
CSoChannel &NodeChannel(ZnNode &node) { return static_cast<ZnxSoundNode &>(node).GetChannel(); }

// Upcasts first, so that SetChannel receives the address of a CEBFactoryObject pointer, the type
// the channel stores.
void SetSound(ZnNode &node, ZnSound *sound) {
  CEBFactoryObject *value = sound;
  SetChannel(node, kSound, &value);
}

} // namespace

TEST_F(Sounds, ReadsPcmWithASixteenByteFormatChunk) {
  // The test expects the rate 44100 and the 100 frames written here to come back unchanged.
  FileSound file(Write("a.wav", WaveBytes::pcm16(2, 44100, 100)));
  ASSERT_NE(file.sound, nullptr);
  ASSERT_NE(file.sound->GetAudio(), nullptr);
  EXPECT_EQ(file.sound->GetAudio()->GetRate(), 44100u);
  EXPECT_EQ(file.sound->GetAudio()->GetFrameCount(), 100u);
}

TEST_F(Sounds, RefusedFilesLogAndKeepTheOldAudio) {
  // Format tag 1 is PCM in WAVEFORMATEX: two channels of 16 bits, so each frame is 4 bytes.
  const std::string fmt16 = WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16));
  // Eight zero bytes make two whole stereo 16-bit frames: 8 / 4 = 2.
  const std::string data = WaveBytes::chunk("data", std::string(8, '\0'));
  const std::string good = WaveBytes::riff(fmt16 + data);
  // Each case breaks one rule that CSoAudio::Create or the file reader enforces. The size-only
  // chunks declare lengths near 4 GiB that the file does not contain.
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"floating point", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(3, 2, 44100, 32)) + data)},
      {"compressed", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(2, 2, 44100, 4, 32)) + data)},
      {"empty", ""},
      {"wrong", "RIFX nothing that reads as a sound"},
      {"truncated", good.substr(0, good.size() - 3)},
      {"hostile: data of 4 GiB", WaveBytes::riff(fmt16 + WaveBytes::chunk("data", "", 0xFFFFFFFF))},
      {"hostile: odd huge chunk", WaveBytes::riff(WaveBytes::chunk("junk", "", 0xFFFFFFFD) + fmt16 + data)},
      {"data before fmt", WaveBytes::riff(data + WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16, 0)))},
      {"no channels", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 0, 44100, 16)) + data)},
      {"rate 0", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 0, 16)) + data)},
      {"12 bits", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 12)) + data)},
      {"block alignment 0",
       WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16).replace(12, 2, "\0\0", 2)) + data)},
  };
  // The good file comes first, so every refusal below has an audio it must keep.
  FileSound file(Write("good.wav", good));
  CSoAudio *old = file.sound->GetAudio();
  ASSERT_NE(old, nullptr);
  for (const auto &c : cases) {
    // A fresh capture for each case, so the count covers only this one load.
    zntest::LogCapture log;
    file.Load(Write(std::string(c.name) + ".wav", c.bytes));
    // A refused file logs exactly once, at info level.
    EXPECT_EQ(log.count(EB_LOG_INFO, "Sound file is not supported"), 1) << c.name << "\n" << log.all();
    EXPECT_EQ(file.sound->GetAudio(), old) << c.name;
  }
  zntest::LogCapture log;
  // This file is never written, so the read fails for a missing path and not for bad content.
  file.Load(m_Dir.file("missing.wav").string());
  EXPECT_TRUE(log.contains("Sound file is not supported", EB_LOG_INFO));
  EXPECT_EQ(file.sound->GetAudio(), old);
}

// Reading the record a second time must not add a second listener. If it did, the one bad load
// below would log twice.
TEST_F(Sounds, ReadingTheRecordAgainListensOnce) {
  FileSound file(Write("a.wav", WaveBytes::pcm16(1, 8000, 10)));
  const std::string text = SoundText(m_Dir.file("a.wav").string());
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  ASSERT_TRUE(file.sound->OnRead(parser, 0));
  zntest::LogCapture log;
  file.Load(Write("bad.wav", "bad"));
  EXPECT_EQ(log.count(EB_LOG_INFO, "Sound file is not supported"), 1) << log.all();
}

TEST_F(Sounds, PlaysFromTheCurrentTime) {
  // A mono file of 3 seconds at 44100 Hz, long enough that 2000 ms falls inside it.
  FileSound file(Write("a.wav", WaveBytes::pcm16(1, 44100, 44100 * 3)));
  Made<ZnNode> node(kSoundNode);
  ASSERT_TRUE(node);
  SetSound(*node.get(), file.sound);
  CSoChannel &channel = NodeChannel(*node.get());
  ASSERT_EQ(channel.GetAudio(), file.sound->GetAudio());

  // Time is in milliseconds: 2000 ms × 44100 / 1000 = 88200 frames.
  ZnContext::GetTimeMgr()->SetAbs(2000.0f);
  ZnContext::GetPlayMgr()->Play();
  EXPECT_EQ(channel.GetPosition(), 88200ul);
  EXPECT_TRUE(channel.IsPlaying());
  ZnContext::GetPlayMgr()->Stop();
  EXPECT_FALSE(channel.IsPlaying());

  // Pausing, then playing again, starts at the time of the new start.
  ZnContext::GetPlayMgr()->Play();
  // Pausing stops the channel, so the later Play starts from the time set after the pause.
  ZnContext::GetPlayMgr()->Pause();
  EXPECT_FALSE(channel.IsPlaying());
  ZnContext::GetTimeMgr()->SetAbs(500.0f);
  ZnContext::GetPlayMgr()->Play();
  // 500 ms × 44100 / 1000 = 22050 frames.
  EXPECT_EQ(channel.GetPosition(), 22050ul);
  EXPECT_TRUE(channel.IsPlaying());
}

TEST_F(Sounds, ALoopBackRestartsOnce) {
  FileSound file(Write("a.wav", WaveBytes::pcm16(1, 8000, 8000 * 3)));
  Made<ZnNode> node(kSoundNode);
  SetSound(*node.get(), file.sound);
  CSoChannel &channel = NodeChannel(*node.get());
  node->OnUpdate(1000.0f, 0);
  ZnContext::GetPlayMgr()->Play();
  // The baseline count, so the checks below do not depend on how many starts Play itself makes.
  const uint32_t played = channel.GetPlayCount();
  // Moving forward while playing does not restart the channel.
  node->OnUpdate(1500.0f, 0);
  EXPECT_EQ(channel.GetPlayCount(), played);
  ZnContext::GetTimeMgr()->SetAbs(100.0f);
  // A jump back from 1500 to 100 restarts once, at 100 ms × 8000 / 1000 = 800 frames.
  node->OnUpdate(100.0f, 0);
  EXPECT_EQ(channel.GetPlayCount(), played + 1);
  EXPECT_EQ(channel.GetPosition(), 800ul);
  node->OnUpdate(140.0f, 0);
  node->OnUpdate(180.0f, 0);
  EXPECT_EQ(channel.GetPlayCount(), played + 1);
  // Stopped, a jump back plays nothing.
  ZnContext::GetPlayMgr()->Stop();
  // A backward jump while stopped starts nothing.
  node->OnUpdate(0.0f, 0);
  EXPECT_EQ(channel.GetPlayCount(), played + 1);
}

TEST_F(Sounds, NoAudioAtTheFirstUpdateMeansNoChannel) {
  FileSound file(Write("bad.wav", "bad"));
  ASSERT_EQ(file.sound->GetAudio(), nullptr);
  Made<ZnNode> node(kSoundNode);
  SetSound(*node.get(), file.sound);
  // The node got the sound while it had no audio. The later load gives the sound audio but still
  // leaves the channel empty, as the checks below expect.
  file.Load(Write("a.wav", WaveBytes::pcm16(1, 8000, 800)));
  ASSERT_NE(file.sound->GetAudio(), nullptr);
  node->OnUpdate(40.0f, 0);
  ZnContext::GetPlayMgr()->Play();
  EXPECT_EQ(NodeChannel(*node.get()).GetAudio(), nullptr);
  EXPECT_FALSE(NodeChannel(*node.get()).IsPlaying());

  // Nor does a node without a sound, or without its channel.
  Made<ZnNode> empty(kSoundNode);
  // A node with no sound set updates without starting anything.
  empty->OnUpdate(0.0f, 0);
  // A node read from an empty record has no sound channel. Its update and the Play below are
  // expected to leave its channel without audio.
  ZnNode *bare = basics::ReadInstance<ZnNode>(kSoundNode, "Record { }");
  ASSERT_NE(bare, nullptr);
  bare->OnUpdate(0.0f, 0);
  ZnContext::GetPlayMgr()->Stop();
  ZnContext::GetPlayMgr()->Play();
  EXPECT_EQ(NodeChannel(*bare).GetAudio(), nullptr);
  // Releases the reference that ReadInstance returned.
  bare->Release();
}

TEST_F(Sounds, ANewAudioLeavesTheOldToThePlayingChannel) {
  // On SDL's dummy driver unless the caller chose one: started again, since
  // the kernel's start chose its driver already.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Sonkit is restarted so that SDL reads SDL_AUDIODRIVER, which setenv sets without overwriting a
  // value the caller already chose.
  sonkitUnInitialize();
  ASSERT_TRUE(sonkitInitialize(nullptr, nullptr));
  ASSERT_TRUE(CSoContext::Launch(0));
  FileSound file(Write("long.wav", WaveBytes::pcm16(1, 8000, 8000 * 20)));
  Made<ZnNode> node(kSoundNode);
  SetSound(*node.get(), file.sound);
  CSoChannel &channel = NodeChannel(*node.get());
  CSoAudio *first = file.sound->GetAudio();
  ZnContext::GetPlayMgr()->Play();

  // The dummy device plays on until the stop.
  const unsigned long start = channel.GetPosition();
  // Waits at most 200 × 10 ms = 2 s for the device to advance the position.
  for (int i = 0; i < 200 && channel.GetPosition() == start; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(channel.GetPosition(), start);
  EXPECT_TRUE(channel.IsPlaying());

  file.Load(Write("other.wav", WaveBytes::pcm16(2, 22050, 100)));
  EXPECT_NE(file.sound->GetAudio(), first);
  EXPECT_EQ(channel.GetAudio(), first);
  // The sound has let go of the first audio, so the only remaining reference is the channel's, and
  // playback continues on it.
  EXPECT_EQ(first->GetRef(), 1);  // the channel's own
  EXPECT_TRUE(channel.IsPlaying());
  ZnContext::GetPlayMgr()->Stop();
  EXPECT_FALSE(channel.IsPlaying());
  // Shuts down the context that Launch started.
  CSoContext::Abort();
}
