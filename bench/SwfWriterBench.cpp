// The SWF writer on a long film: 2,000 frames of 200 PlaceObject2 moves and
// 50 bitmaps of 256 x 256 pixels. The film's bytes are written straight from
// the streams and their external blocks (JPEGs and alpha planes are never
// copied): its write is timed against one plain write of the same bytes.
// JPEG encoding into memory is timed against the round trip through a
// temporary file with the same settings. Each pair ends with a row that
// prints the ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "ZnSwf.h"
#include "internal/JpegEncoder.h"

namespace {

constexpr int kFrames = 2000;
constexpr int kMoves = 200;
constexpr int kBitmaps = 50;
constexpr int kSide = 256;

std::filesystem::path Scratch(const char *name) { return std::filesystem::temp_directory_path() / name; }

std::vector<uint8_t> Picture(int seed) {
  std::vector<uint8_t> rgba(size_t{kSide} * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t *p = &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
      p[0] = static_cast<uint8_t>(x + seed);
      p[1] = static_cast<uint8_t>(y * 3 + seed);
      p[2] = static_cast<uint8_t>((x ^ y) + seed);
      p[3] = static_cast<uint8_t>(x < y ? 255 : x);
    }
  return rgba;
}

// The bitmaps are encoded once: the film only points into them.
const std::vector<std::unique_ptr<SWFJpegImage>> &Images() {
  static const auto images = [] {
    std::vector<std::unique_ptr<SWFJpegImage>> list;
    for (int i = 0; i < kBitmaps; ++i)
      list.push_back(std::make_unique<SWFJpegImage>(kSide, kSide, Picture(i), 50));
    return list;
  }();
  return images;
}

std::unique_ptr<SWFMovie> BuildFilm() {
  auto movie = std::make_unique<SWFMovie>();
  movie->Add(std::make_unique<SWFSetBackgroundColor>(SWFColor{255, 255, 255}));
  for (const auto &image : Images())
    movie->Add(std::make_unique<SWFDefineBitsJPEG3>(image->GetJpeg(), image->GetJpegLength(),
                                                    image->GetAlpha().data(), image->GetAlpha().size()));
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int depth = 1; depth <= kMoves; ++depth)
      movie->Add(std::make_unique<SWFPlaceObject2>(
          false, false, frame == 0, frame != 0, depth, frame == 0 ? depth % kBitmaps + 1 : 0,
          SWFMatrix(true, 65536 + frame, 65536 - frame, false, 0, 0, depth * 40 + frame, frame * 3),
          SWFColorTransform(true, false, 0, 0, 0, 0, 256, 256, 256, 128 + depth % 128), 0, std::nullopt, 0));
    movie->Add(std::make_unique<SWFShowFrame>());
  }
  return movie;
}

void BM_FilmBuildAndWrite(benchmark::State &state) {
  const auto path = Scratch("SwfWriterBench.swf");
  Images();
  for (auto _ : state) {
    auto movie = BuildFilm();
    if (!movie->Write(path, 6400, 4800, 25))
      state.SkipWithError(movie->GetError().c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_FilmBuildAndWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The film's stream built once, as the film's write builds it (less the
// header), with the same bytes flattened for the plain write.
std::vector<std::unique_ptr<SWFTag>> FilmTags() {
  // Kept beside the stream, so that its blocks stay valid.
  std::vector<std::unique_ptr<SWFTag>> tags;
  tags.push_back(std::make_unique<SWFSetBackgroundColor>(SWFColor{255, 255, 255}));
  for (const auto &image : Images())
    tags.push_back(std::make_unique<SWFDefineBitsJPEG3>(image->GetJpeg(), image->GetJpegLength(),
                                                        image->GetAlpha().data(), image->GetAlpha().size()));
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int depth = 1; depth <= kMoves; ++depth)
      tags.push_back(std::make_unique<SWFPlaceObject2>(
          false, false, frame == 0, frame != 0, depth, frame == 0 ? depth % kBitmaps + 1 : 0,
          SWFMatrix(true, 65536 + frame, 65536 - frame, false, 0, 0, depth * 40 + frame, frame * 3),
          SWFColorTransform(true, false, 0, 0, 0, 0, 256, 256, 256, 128 + depth % 128), 0, std::nullopt, 0));
    tags.push_back(std::make_unique<SWFShowFrame>());
  }
  return tags;
}

struct Streamed {
  std::vector<std::unique_ptr<SWFTag>> m_Tags = FilmTags();
  SWFStream m_Stream;
  std::vector<uint8_t> m_Flat;
  Streamed() {
    for (const auto &tag : m_Tags)
      tag->Write(m_Stream);
    m_Stream.WriteU16(0);
    const auto bytes = m_Stream.GetBytes();
    size_t done = 0;
    for (const SWFStream::Block &block : m_Stream.GetBlocks()) {
      m_Flat.insert(m_Flat.end(), bytes.begin() + done, bytes.begin() + block.m_Position);
      m_Flat.insert(m_Flat.end(), block.m_pData, block.m_pData + block.m_Length);
      done = block.m_Position;
    }
    m_Flat.insert(m_Flat.end(), bytes.begin() + done, bytes.end());
  }
};

Streamed &Film() {
  static Streamed film;
  return film;
}

double g_StreamWrite = 0;
double g_PlainWrite = 0;

void BM_StreamWriteToFile(benchmark::State &state) {
  const auto path = Scratch("SwfWriterBench.stream");
  const Streamed &film = Film();
  for (auto _ : state) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file || !film.m_Stream.WriteToFile(file))
      state.SkipWithError("write failed");
    if (file)
      std::fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(film.m_Flat.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_StreamWriteToFile)->Unit(benchmark::kMillisecond);

void BM_PlainWrite(benchmark::State &state) {
  const auto path = Scratch("SwfWriterBench.plain");
  const Streamed &film = Film();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, film.m_Flat.data(), film.m_Flat.size()) != static_cast<ssize_t>(film.m_Flat.size()))
      state.SkipWithError("write failed");
    if (fd >= 0)
      ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(film.m_Flat.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// Times both writes alternately in one loop so that both see the same page
// cache and disk; prints stream / plain.
void BM_WriteRatio(benchmark::State &state) {
  const auto path = Scratch("SwfWriterBench.ratio");
  const Streamed &film = Film();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::FILE *file = std::fopen(path.c_str(), "wb");
    film.m_Stream.WriteToFile(file);
    std::fclose(file);
    const auto t1 = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, film.m_Flat.data(), film.m_Flat.size()));
    ::close(fd);
    const auto t2 = Clock::now();
    g_StreamWrite += std::chrono::duration<double>(t1 - t0).count();
    g_PlainWrite += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["stream/plain"] = g_StreamWrite / g_PlainWrite;
  state.counters["MB"] = film.m_Flat.size() / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteRatio)->Unit(benchmark::kMillisecond);

double g_MemoryJpeg = 0;
double g_FileJpeg = 0;

// Encodes every bitmap into memory, then through the temporary file
// "~temp.jpg" read back whole, alternately; prints memory / file.
void BM_JpegMemoryVsFile(benchmark::State &state) {
  std::vector<std::vector<uint8_t>> rgb;
  for (const auto &image : Images())
    rgb.push_back(image->GetRgb());
  const auto path = Scratch("~temp.jpg");
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    for (const auto &plane : rgb) {
      const auto t0 = Clock::now();
      swfjpeg::Buffer jpeg;
      size_t length = 0;
      swfjpeg::EncodeToMemory(plane.data(), kSide, kSide, 50, jpeg, length);
      benchmark::DoNotOptimize(jpeg.get());
      const auto t1 = Clock::now();
      std::FILE *file = std::fopen(path.c_str(), "wb");
      swfjpeg::EncodeToFile(plane.data(), kSide, kSide, 50, file);
      std::fclose(file);
      file = std::fopen(path.c_str(), "rb");
      std::fseek(file, 0, SEEK_END);
      std::vector<uint8_t> back(static_cast<size_t>(std::ftell(file)));
      std::fseek(file, 0, SEEK_SET);
      benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), file));
      std::fclose(file);
      const auto t2 = Clock::now();
      g_MemoryJpeg += std::chrono::duration<double>(t1 - t0).count();
      g_FileJpeg += std::chrono::duration<double>(t2 - t1).count();
    }
  }
  state.counters["memory/file"] = g_MemoryJpeg / g_FileJpeg;
  state.counters["ms/bitmap in memory"] = 1000 * g_MemoryJpeg / (double(state.iterations()) * kBitmaps);
  std::filesystem::remove(path);
}
BENCHMARK(BM_JpegMemoryVsFile)->Unit(benchmark::kMillisecond);

} // namespace
