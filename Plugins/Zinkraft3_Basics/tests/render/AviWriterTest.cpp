// The AVI film writer: films that ffprobe and ffmpeg read with the stream's
// fields and the frames as given, the chooser's answers, refusals, OpenDML
// past the RIFF limit and a full disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AviFile.h"
#include "CEBDynamicSurfaceLoader.h"
#include "CEBDynamicSurfaceLoaderEntry.h"
#include "CEBFormat.h"
#include "CEBRepository.h"
#include "CEBSurface.h"
#include "RenderKit.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/TempDir.h"

namespace {

using namespace rendertest;

constexpr uint32_t kAviWriter = 2059;

struct Releaser {
  void operator()(CEBSurface *s) const { s->Release(); }
  void operator()(CEBDynamicSurfaceLoader *l) const { l->Release(); }
};
using Frame = std::unique_ptr<CEBSurface, Releaser>;
using Writer = std::unique_ptr<CEBDynamicSurfaceLoader, Releaser>;

Writer NewWriter() {
  return Writer(dynamic_cast<CEBDynamicSurfaceLoader *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kAviWriter, nullptr, 0))));
}

// Every entry of the legacy index ("idx1", offsets from the first "movi"
// list's type to a chunk) and of each RIFF's standard index ("ix00", offsets
// from its base to a chunk's data) lands on a frame chunk of the entry's
// size. ffmpeg reads the chunks in order; players that seek go by these.
void ExpectIndexesLandOnFrames(const std::string &bytes, const std::vector<Chunk> &chunks) {
  const auto expectFrame = [&](uint64_t header, uint32_t size, const std::string &entry) {
    ASSERT_LE(header + 8, bytes.size()) << entry << " points past the file";
    const std::string id = bytes.substr(header, 4);
    EXPECT_TRUE(id == "00dc" || id == "00db") << entry << " lands on \"" << id << "\"";
    EXPECT_EQ(U32(bytes, header + 4), size) << entry;
  };
  ASSERT_FALSE(chunks.empty());
  const Chunk *movi = Find(chunks[0].children, "movi");
  const Chunk *idx1 = Find(chunks[0].children, "idx1");
  ASSERT_TRUE(movi && idx1);
  ASSERT_EQ(idx1->size % 16, 0u);
  for (uint64_t e = 0; e < idx1->size / 16; ++e) {
    const uint64_t entry = idx1->offset + 8 + e * 16;
    EXPECT_EQ(bytes.substr(entry, 4), "00dc");
    expectFrame(movi->offset + 8 + U32(bytes, entry + 8), U32(bytes, entry + 12), "idx1 entry " + std::to_string(e));
  }
  for (size_t r = 0; r < chunks.size(); ++r) {
    const Chunk *ix = Find(chunks[r].children, "ix00");
    if (!ix)
      continue;
    const uint64_t at = ix->offset + 8;
    const uint32_t entries = U32(bytes, at + 4);
    ASSERT_LE(24 + 8 * uint64_t(entries), ix->size) << "RIFF " << r;
    EXPECT_EQ(bytes.substr(at + 8, 4), "00dc");
    const uint64_t base = U32(bytes, at + 12) | uint64_t(U32(bytes, at + 16)) << 32;
    for (uint32_t e = 0; e < entries; ++e) {
      const uint64_t entry = at + 24 + 8 * uint64_t(e);
      // The top bit marks a frame that is no key frame.
      expectFrame(base + U32(bytes, entry) - 8, U32(bytes, entry + 4) & 0x7FFFFFFFu,
                  "RIFF " + std::to_string(r) + " ix00 entry " + std::to_string(e));
    }
  }
}

struct FilmCase {
  const char *codec;
  const char *codecName; // as ffprobe names it
  int width, height;
  float fps;       // as the render dialog gives it
  uint32_t rate;   // the stream's, over a scale of 1
  uint32_t period; // the main header's microseconds a frame
};

class AviFilm : public ::testing::TestWithParam<FilmCase> {};

// Three different frames through the chooser's codec: ffprobe sees the
// stream's fields, ffmpeg decodes the frames upright as they were given (the
// uncompressed ones exactly, the JPEG ones closely), and our walk finds the
// headers and one key-frame entry per frame.
TEST_P(AviFilm, ReadsBackWithTheStreamsFieldsAndTheFrames) {
  const FilmCase &c = GetParam();
  zntest::TempDir dir;
  Writer writer = NewWriter();
  ASSERT_NE(writer, nullptr);
  std::vector<Frame> frames;
  for (int i = 0; i < 3; ++i)
    frames.emplace_back(NewFrame(c.width, c.height, i));
  {
    zntest::ModalAnswer answer;
    answer.then(ChooseCodec(c.codec));
    ASSERT_TRUE(writer->BeginSave(CEBString((dir.dir() + "Frm").c_str()), frames[0].get(), c.fps, 0));
    EXPECT_EQ(answer.pending(), 0);
    EXPECT_EQ(answer.unexpected(), 0);
  }
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(writer->SaveFrame(i, frames[size_t(i)].get()));
  ASSERT_TRUE(writer->EndSave());
  const auto film = dir.file("Frm.avi");
  ASSERT_TRUE(std::filesystem::exists(film));

  auto probe = Probe(film);
  EXPECT_EQ(probe["codec_name"], c.codecName);
  EXPECT_EQ(probe["width"], std::to_string(c.width));
  EXPECT_EQ(probe["height"], std::to_string(c.height));
  EXPECT_EQ(probe["r_frame_rate"], std::to_string(c.rate) + "/1");
  EXPECT_EQ(probe["nb_read_frames"], "3");

  const std::vector<uint8_t> decoded = DecodeFrames(film);
  const size_t frameBytes = size_t(c.width) * c.height * 3;
  ASSERT_EQ(decoded.size(), 3 * frameBytes);
  const bool exact = std::string(c.codecName) == "rawvideo";
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<uint8_t> expected = TopDownRgb(*frames[i]);
    double error = 0;
    for (size_t b = 0; b < frameBytes; ++b)
      error += std::abs(int(decoded[i * frameBytes + b]) - int(expected[b]));
    error /= double(frameBytes);
    if (exact)
      EXPECT_EQ(error, 0.0) << "frame " << i;
    else
      EXPECT_LT(error, 6.0) << "frame " << i;
  }
  if (exact) {
    std::vector<std::string> md5s;
    for (auto &frame : frames)
      md5s.push_back(Md5(TopDownRgb(*frame)));
    EXPECT_EQ(FrameMd5s(film), md5s);
  }

  const std::string bytes = zntest::readFile(film);
  const auto chunks = Walk(bytes);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].form, "AVI ");
  const Chunk *avih = Find(chunks, "avih");
  const Chunk *strh = Find(chunks, "strh");
  const Chunk *strf = Find(chunks, "strf");
  const Chunk *idx1 = Find(chunks, "idx1");
  ASSERT_TRUE(avih && strh && strf && idx1);
  ASSERT_GE(avih->size, 56u);
  ASSERT_GE(strh->size, 56u);
  EXPECT_EQ(U32(bytes, avih->offset + 8), c.period);
  const uint64_t h = strh->offset + 8, f = strf->offset + 8;
  EXPECT_EQ(bytes.substr(h, 4), "vids");
  EXPECT_EQ(U32(bytes, h + 20), 1u);          // scale
  EXPECT_EQ(U32(bytes, h + 24), c.rate);      // truncated
  EXPECT_EQ(U32(bytes, h + 32), 3u);          // length
  EXPECT_EQ(U32(bytes, h + 40), 0xFFFFFFFFu); // quality: the codec's default
  EXPECT_EQ(strf->size, 40u);
  EXPECT_EQ(U32(bytes, f + 4), uint32_t(c.width));
  EXPECT_EQ(U32(bytes, f + 8), uint32_t(c.height));
  EXPECT_EQ(U32(bytes, f + 12) >> 16, 24u); // bits per pixel
  // Rows padded to 4 bytes.
  const uint32_t padded = (uint32_t(c.width) * 3 + 3) & ~3u;
  if (exact) {
    EXPECT_EQ(U32(bytes, f + 16), 0u);
    EXPECT_EQ(U32(bytes, f + 20), padded * uint32_t(c.height));
  } else {
    EXPECT_EQ(bytes.substr(f + 16, 4), "MJPG");
  }
  ASSERT_EQ(idx1->size, 3u * 16);
  for (uint64_t e = 0; e < 3; ++e) {
    EXPECT_EQ(bytes.substr(idx1->offset + 8 + e * 16, 4), "00dc");
    EXPECT_EQ(U32(bytes, idx1->offset + 12 + e * 16), 0x10u) << "key frame " << e;
  }
  ExpectIndexesLandOnFrames(bytes, chunks);
}

INSTANTIATE_TEST_SUITE_P(Codecs, AviFilm,
                         ::testing::Values(FilmCase{"Full Frames (Uncompressed)", "rawvideo", 320, 240, 25.9f, 25, 40000},
                                           FilmCase{"Full Frames (Uncompressed)", "rawvideo", 33, 17, 30, 30, 33333},
                                           FilmCase{"Motion JPEG", "mjpeg", 320, 240, 30, 30, 33333},
                                           FilmCase{"Motion JPEG", "mjpeg", 33, 17, 25.9f, 25, 40000}));

TEST(AviWriter, ACancelledChooserWritesNothingAndEndSaveThenDoesNothing) {
  zntest::TempDir dir;
  Writer writer = NewWriter();
  ASSERT_NE(writer, nullptr);
  Frame frame(NewFrame(8, 8, 0));
  zntest::ModalAnswer answer;
  answer.then(zntest::rejectDialog());
  EXPECT_FALSE(writer->BeginSave(CEBString((dir.dir() + "Frm").c_str()), frame.get(), 25, 0));
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Frm.avi")));
  EXPECT_FALSE(writer->SaveFrame(0, frame.get()));
  EXPECT_TRUE(writer->EndSave());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The stream header keeps a frame's sides in 16 signed bits: a wider frame
// is refused before the chooser opens or a file is made.
TEST(AviWriter, RefusesFramesWhoseSidesTheHeaderCannotHold) {
  zntest::TempDir dir;
  for (const auto &[width, height] : {std::pair{32768, 1}, std::pair{1, 32768}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Writer writer = NewWriter();
    Frame frame(NewFrame(width, height, 0));
    zntest::ModalAnswer answer;
    answer.then(zntest::rejectDialog());
    zntest::LogCapture log;
    EXPECT_FALSE(writer->BeginSave(CEBString((dir.dir() + "Frm").c_str()), frame.get(), 25, 0));
    EXPECT_EQ(answer.pending(), 1) << "the chooser opened";
    EXPECT_TRUE(log.contains("Frames too large for a film")) << log.all();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(AviWriter, RefusesFramesWithAlphaAndTheEntryListsNoFormatWithAFourthComponent) {
  auto *entry = dynamic_cast<CEBDynamicSurfaceLoaderEntry *>(CEBRepository::GetEntry(kAviWriter));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetFlags(), 2u);
  CEBFormat rgb = CEBFormat::RGB(), rgba = CEBFormat::RGBA(), bgra = CEBFormat::BGRA();
  EXPECT_TRUE(entry->SupportsFormat(&rgb));
  EXPECT_FALSE(entry->SupportsFormat(&rgba));
  EXPECT_FALSE(entry->SupportsFormat(&bgra));
  EXPECT_FALSE(entry->SupportsFile(CEBString("/tmp/x.avi")));

  zntest::TempDir dir;
  Writer writer = NewWriter();
  Frame frame(NewFrame(8, 8, 0)), alpha(NewFrame(8, 8, 0, true)), other(NewFrame(9, 8, 0));
  zntest::ModalAnswer answer;
  answer.then(ChooseCodec("Full Frames (Uncompressed)"));
  ASSERT_TRUE(writer->BeginSave(CEBString((dir.dir() + "Frm").c_str()), frame.get(), 25, 0));
  EXPECT_FALSE(writer->SaveFrame(0, alpha.get()));
  EXPECT_FALSE(writer->SaveFrame(0, other.get()));
  EXPECT_TRUE(writer->SaveFrame(0, frame.get()));
  EXPECT_TRUE(writer->EndSave());
  EXPECT_EQ(Probe(dir.file("Frm.avi"))["nb_read_frames"], "1");
}

// Past the RIFF limit (lowered here from 1 GB) the film goes on in AVIX
// lists with their own indexes; readers see every frame in order.
TEST(AviWriter, FilmsPastTheRiffLimitGoOnAsOpenDml) {
  using namespace avi;
  zntest::TempDir dir;
  const auto path = dir.file("Long.avi");
  constexpr int kW = 64, kH = 48, kFrames = 40;
  AVIFileInit();
  const AviFileOptions options{64 * 1024};
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_WRITE | OF_CREATE, &options), AVIERR_OK);
  AVISTREAMINFO info;
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 25;
  info.dwQuality = -1;
  PAVISTREAM stream = nullptr, compressed = nullptr;
  ASSERT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_OK);
  AVICOMPRESSOPTIONS choice;
  choice.fccHandler = MakeFourCC('D', 'I', 'B', ' ');
  ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &choice, nullptr), AVIERR_OK);
  BITMAPINFOHEADER format;
  format.biSize = 40;
  format.biWidth = kW;
  format.biHeight = kH;
  format.biPlanes = 1;
  format.biBitCount = 24;
  format.biSizeImage = PaddedRow(kW) * kH;
  ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &format, 40), AVIERR_OK);
  std::vector<std::string> md5s;
  for (int i = 0; i < kFrames; ++i) {
    std::vector<uint8_t> bgr(format.biSizeImage);
    for (size_t b = 0; b < bgr.size(); ++b)
      bgr[b] = uint8_t(b * 7 + i * 13);
    // ffmpeg's rgb24 top-down of the BGR bottom-up frame.
    std::vector<uint8_t> rgb(bgr.size());
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c)
          rgb[size_t(y) * kW * 3 + size_t(x) * 3 + c] = bgr[size_t(kH - 1 - y) * kW * 3 + size_t(x) * 3 + (2 - c)];
    md5s.push_back(Md5(rgb));
    ASSERT_EQ(AVIStreamWrite(compressed, i, 1, bgr.data(), long(bgr.size()), AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_OK);
  }
  EXPECT_EQ(AVIStreamRelease(compressed), 0);
  EXPECT_EQ(AVIStreamRelease(stream), 0);
  EXPECT_EQ(AVIFileRelease(file), 0);
  AVIFileExit();

  const std::string bytes = zntest::readFile(path);
  const auto chunks = Walk(bytes);
  ASSERT_GT(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].form, "AVI ");
  for (size_t r = 0; r < chunks.size(); ++r) {
    if (r > 0) {
      EXPECT_EQ(chunks[r].form, "AVIX");
      EXPECT_LE(chunks[r].size, 64u * 1024);
    }
    EXPECT_NE(Find(chunks[r].children, "ix00"), nullptr) << "RIFF " << r;
  }
  ExpectIndexesLandOnFrames(bytes, chunks);
  const Chunk *indx = Find(chunks, "indx");
  const Chunk *dmlh = Find(chunks, "dmlh");
  ASSERT_TRUE(indx && dmlh);
  EXPECT_EQ(U32(bytes, indx->offset + 12), uint32_t(chunks.size())); // entries in use
  EXPECT_EQ(U32(bytes, dmlh->offset + 8), uint32_t(kFrames));
  EXPECT_EQ(Probe(path)["nb_read_frames"], std::to_string(kFrames));
  EXPECT_EQ(FrameMd5s(path), md5s);
}

// A disk that fills up fails the write it cannot take instead of reporting
// success: a film whose headers do not fit is no film and leaves no file; one
// whose frame does not fit drops that frame, still ends, and plays the frames
// before, whole. (The child stays away from Qt: it shares the parent's
// display connection.)
TEST(AviWriter, AFullDiskFailsTheWriteItCannotTakeAndTheFilmEndsWithTheFramesBefore) {
  using namespace avi;
  constexpr int kFailed = 100, kNotEnded = 101, kReason = 102;
  // The frames written before a write failed with the system's reason and
  // the film ended; one of the codes above otherwise.
  auto fill = [&](const std::filesystem::path &path, uint64_t room) {
    return zntest::runInChild([&] {
      zntest::limitFileSize(room);
      AVIFileInit();
      PAVIFILE file = nullptr;
      PAVISTREAM stream = nullptr, compressed = nullptr;
      AVISTREAMINFO info;
      info.fccType = streamtypeVIDEO;
      info.dwScale = 1;
      info.dwRate = 25;
      AVICOMPRESSOPTIONS choice;
      choice.fccHandler = MakeFourCC('D', 'I', 'B', ' ');
      BITMAPINFOHEADER format;
      format.biSize = 40;
      format.biWidth = format.biHeight = 64;
      format.biPlanes = 1;
      format.biBitCount = 24;
      format.biSizeImage = PaddedRow(64) * 64;
      if (AVIFileOpen(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK ||
          AVIFileCreateStream(file, &stream, &info) != AVIERR_OK ||
          AVIMakeCompressedStream(&compressed, stream, &choice, nullptr) != AVIERR_OK)
        return kFailed;
      int frames = -1;
      if (AVIStreamSetFormat(compressed, 0, &format, 40) == AVIERR_OK) {
        std::vector<uint8_t> frame(format.biSizeImage);
        for (frames = 0; frames < 20; ++frames) {
          std::fill(frame.begin(), frame.end(), uint8_t(frames * 10));
          if (AVIStreamWrite(compressed, frames, 1, frame.data(), long(frame.size()), AVIIF_KEYFRAME, nullptr,
                             nullptr) != AVIERR_OK)
            break;
        }
      }
      if (frames == 20 || AVIGetSystemError() != EFBIG)
        return frames == 20 ? kFailed : kReason;
      AVIStreamRelease(compressed);
      AVIStreamRelease(stream);
      const bool ended = AVIFileRelease(file) == 0;
      AVIFileExit();
      return frames < 0 ? 0 : ended ? frames : kNotEnded;
    });
  };
  const char *codes = "100: every write reported done, 101: the film could not end, 102: no reason";
  zntest::TempDir dir;
  EXPECT_EQ(fill(dir.file("Headers.avi"), 1000), 0) << codes;
  EXPECT_FALSE(std::filesystem::exists(dir.file("Headers.avi")));

  const auto path = dir.file("Full.avi");
  const int written = fill(path, 100 * 1024);
  ASSERT_LT(written, kFailed) << codes;
  ASSERT_GT(written, 0);
  EXPECT_EQ(Probe(path)["nb_read_frames"], std::to_string(written));
  const std::vector<uint8_t> frames = DecodeFrames(path);
  ASSERT_EQ(frames.size(), size_t(written) * 64 * 64 * 3);
  for (int i = 0; i < written; ++i)
    EXPECT_EQ(frames[size_t(i) * 64 * 64 * 3], uint8_t(i * 10)) << "frame " << i;
}

} // namespace
