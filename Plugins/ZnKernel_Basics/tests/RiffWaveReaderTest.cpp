// The RIFF WAV reader on its own, fed from memory and from files.
#include "internal/RiffWaveReader.h"

#include "kit/TempDir.h"
#include "kit/WaveBytes.h"

#include <gtest/gtest.h>

#include <string>

using zntest::WaveBytes;
using znx::WaveError;

namespace {

// Wraps the string's bytes in a MemoryByteSource by pointer and length; the string belongs to the
// caller, so it lives through the whole ReadRiffWave call.
WaveError read(const std::string &bytes, znx::WaveData &out) {
  znx::MemoryByteSource source({reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()});
  return znx::ReadRiffWave(source, out);
}

// fmt16 is a format chunk for PCM tag 1, 2 channels, 44100 Hz and 16 bits, and data4 is a data
// chunk of four bytes; the layouts below are built from them, so each accepted one must report a
// size of 4.
std::string fmt16() { return WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16)); }
std::string data4() { return WaveBytes::chunk("data", std::string("\x01\x02\x03\x04", 4)); }

} // namespace

TEST(RiffWaveReader, ReadsSixteenByteFormatAndData) {
  znx::WaveData wave;
  // pcm16(2, 44100, 3) gives 3 frames of 2 channels at 2 bytes each, so blockAlign is 2 × 2 = 4,
  // avgBytesPerSec is 44100 × 4 and size is 3 × 4 = 12.
  ASSERT_EQ(read(WaveBytes::pcm16(2, 44100, 3), wave), WaveError::None);
  EXPECT_EQ(wave.format.formatTag, 1);
  EXPECT_EQ(wave.format.channels, 2);
  EXPECT_EQ(wave.format.samplesPerSec, 44100u);
  EXPECT_EQ(wave.format.avgBytesPerSec, 44100u * 4);
  EXPECT_EQ(wave.format.blockAlign, 4);
  EXPECT_EQ(wave.format.bitsPerSample, 16);
  EXPECT_EQ(wave.format.extraSize, 0);
  ASSERT_EQ(wave.size, 12u);
  EXPECT_EQ(wave.data[4], 1);  // frame 1, left, low byte
}

TEST(RiffWaveReader, AcceptedLayouts) {
  const std::string odd = WaveBytes::chunk("junk", "abc");  // 3 bytes and a pad byte
  // The layouts differ only around fmt and data, so the reader must skip unknown chunks together
  // with their pad byte, accept a RIFF size past the end of the file, look past other chunks and
  // other RIFF forms before the WAVE form, ignore bytes after it, and clear an extra size of 22
  // given with PCM tag 1.
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"extra size cleared", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16, 22)) + data4())},
      {"odd chunk before fmt", WaveBytes::riff(odd + fmt16() + data4())},
      {"odd chunk between fmt and data", WaveBytes::riff(fmt16() + odd + data4())},
      {"list chunk between", WaveBytes::riff(fmt16() + WaveBytes::chunk("LIST", "INFOISFT") + data4())},
      {"riff size larger than the file", WaveBytes::chunk("RIFF", "WAVE" + fmt16() + data4(), 1 << 20)},
      {"other chunk before the riff", WaveBytes::chunk("junk", "x") + WaveBytes::riff(fmt16() + data4())},
      {"other riff form first", WaveBytes::riff("", "AVI ") + WaveBytes::riff(fmt16() + data4())},
      {"trailing garbage", WaveBytes::riff(fmt16() + data4()) + "garbage"},
  };
  for (const auto &c : cases) {
    znx::WaveData wave;
    EXPECT_EQ(read(c.bytes, wave), WaveError::None) << c.name;
    EXPECT_EQ(wave.size, 4u) << c.name;
    EXPECT_EQ(wave.format.extraSize, 0) << c.name;
  }
}

TEST(RiffWaveReader, RefusedFiles) {
  // good is 12 bytes of RIFF header, a 24-byte fmt chunk (8 of header, 16 of body) and a 12-byte
  // data chunk; 10 bytes stop inside the header, 12 + 8 + 10 = 30 stop 10 bytes into the format
  // body, and size - 2 drops half of the data.
  const std::string good = WaveBytes::riff(fmt16() + data4());
  // In the size cases the chunk headers lie: 0xFFFFFFFF or 5 bytes of data over 4 present must
  // give ShortData, a huge size before fmt or on fmt itself skips past what follows, a RIFF size
  // of 0 is refused, and 4 + 24 covers only "WAVE" and the fmt chunk, which leaves data outside.
  const struct {
    const char *name;
    std::string bytes;
    WaveError error;
  } cases[] = {
      {"empty", "", WaveError::NotRiffWave},
      {"wrong: text", "This is not a sound at all, just some text.\n", WaveError::NotRiffWave},
      {"wrong: other form", WaveBytes::riff(fmt16() + data4(), "AVI "), WaveError::NotRiffWave},
      {"wrong: lower-case ids", WaveBytes::riff(WaveBytes::chunk("FMT ", WaveBytes::format(1, 2, 44100, 16)) + data4()),
       WaveError::NoFormat},
      {"truncated in the header", good.substr(0, 10), WaveError::NotRiffWave},
      {"truncated in fmt", good.substr(0, 12 + 8 + 10), WaveError::ShortFormat},
      {"truncated in data", good.substr(0, good.size() - 2), WaveError::ShortData},
      {"no data", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16, 0))), WaveError::NoData},
      {"data before fmt", WaveBytes::riff(data4() + WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16, 0))),
       WaveError::NoData},
      {"floating point", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(3, 2, 44100, 32)) + data4()),
       WaveError::NotPcm},
      {"extensible", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(0xFFFE, 2, 44100, 16, 22)) + data4()),
       WaveError::NotPcm},
      {"fmt of 14 bytes", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16).substr(0, 14)) + data4()),
       WaveError::ShortFormat},
      {"16-byte fmt at the end of the file", WaveBytes::riff(fmt16()).substr(0, 12 + 8 + 16), WaveError::ShortFormat},
      {"hostile: data of 4 GiB", WaveBytes::riff(fmt16() + WaveBytes::chunk("data", "abcd", 0xFFFFFFFF)),
       WaveError::ShortData},
      {"hostile: data one byte too long", WaveBytes::riff(fmt16() + WaveBytes::chunk("data", "abcd", 5)),
       WaveError::ShortData},
      {"hostile: huge chunk before fmt", WaveBytes::riff(WaveBytes::chunk("junk", "", 0xFFFFFFFF) + fmt16() + data4()),
       WaveError::NoFormat},
      {"hostile: huge fmt hides data", WaveBytes::riff(WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16), 0xFFFFFFFF) + data4()),
       WaveError::NoData},
      {"hostile: riff of size 0", WaveBytes::chunk("RIFF", "WAVE" + fmt16() + data4(), 0), WaveError::NotRiffWave},
      {"hostile: riff ends before data", WaveBytes::chunk("RIFF", "WAVE" + fmt16() + data4(), 4 + 24), WaveError::NoData},
  };
  // Whatever step refused the file, wave.data must still be null afterwards.
  for (const auto &c : cases) {
    znx::WaveData wave;
    EXPECT_EQ(read(c.bytes, wave), c.error) << c.name;
    EXPECT_EQ(wave.data, nullptr) << c.name;
  }
}

TEST(RiffWaveReader, FileSource) {
  zntest::TempDir dir;
  // pcm16(1, 22050, 10) is 10 frames of one 16-bit channel, so 20 bytes of data.
  const auto good = dir.write("good.wav", WaveBytes::pcm16(1, 22050, 10));
  znx::FileByteSource source(good.string());
  ASSERT_TRUE(source.IsOpen());
  znx::WaveData wave;
  EXPECT_EQ(znx::ReadRiffWave(source, wave), WaveError::None);
  EXPECT_EQ(wave.size, 20u);

  // IsOpen is false both for a name that does not exist and for a folder.
  EXPECT_FALSE(znx::FileByteSource(dir.file("missing.wav").string()).IsOpen());
  EXPECT_FALSE(znx::FileByteSource(dir.path().string()).IsOpen());  // a folder
}
