#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace znx {

// Bytes read by offset: a file or a block of memory (the fuzz target and the
// tests feed the reader from memory). Offsets and sizes are 64-bit, so a
// file of several gigabytes is walked without overflow.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies up to count bytes from offset; returns the count copied.
  virtual size_t ReadAt(uint64_t offset, void *buffer, size_t count) = 0;
};

class MemoryByteSource final : public ByteSource {
public:
  explicit MemoryByteSource(std::span<const unsigned char> bytes) : m_Bytes(bytes) {}
  uint64_t Size() const override { return m_Bytes.size(); }
  size_t ReadAt(uint64_t offset, void *buffer, size_t count) override;

private:
  std::span<const unsigned char> m_Bytes;
};

class FileByteSource final : public ByteSource {
public:
  // IsOpen() tells whether the file could be opened for reading.
  explicit FileByteSource(const std::string &path);
  bool IsOpen() const { return static_cast<bool>(m_File); }
  uint64_t Size() const override { return m_Size; }
  size_t ReadAt(uint64_t offset, void *buffer, size_t count) override;

private:
  struct Closer {
    void operator()(std::FILE *file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> m_File;
  uint64_t m_Size = 0;
};

// The 18 bytes at the start of a "fmt " chunk, as little-endian fields.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

struct WaveData {
  WaveFormat format;
  std::unique_ptr<unsigned char[]> data;
  uint64_t size = 0;
};

enum class WaveError {
  None,
  NotRiffWave,  // no top-level "RIFF" chunk of form "WAVE"
  NoFormat,     // no "fmt " chunk inside it
  ShortFormat,  // fewer than 16 bytes of format, or the 18 bytes not in the file
  NotPcm,       // a format tag other than 1
  NoData,       // no "data" chunk after "fmt "
  ShortData,    // "data" claims more bytes than the file holds
  OutOfMemory,
};

// Reads a PCM WAV: the first top-level "RIFF" chunk of form "WAVE"; inside
// it, the first "fmt " chunk and then the first "data" chunk after it, both
// searched forward. Chunks are padded to even sizes. 18 bytes are read at
// the start of "fmt " (the 2 bytes after a 16-byte chunk included) and the
// extra-size field is then cleared. Only the format tag is checked here;
// whether the sound library can play the format is its own decision.
WaveError ReadRiffWave(ByteSource &source, WaveData &out);

// A short English reason, for the log.
const char *DescribeWaveError(WaveError error);

} // namespace znx
