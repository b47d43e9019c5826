#include "internal/RiffWaveReader.h"

#include "internal/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include <unistd.h>

namespace znx {

size_t MemoryByteSource::ReadAt(uint64_t offset, void *buffer, size_t count) {
  if (offset >= m_Bytes.size())
    return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(count, m_Bytes.size() - offset));
  std::memcpy(buffer, m_Bytes.data() + offset, n);
  return n;
}

FileByteSource::FileByteSource(const std::string &path) {
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0)
    return;
  m_File.reset(::fdopen(fd, "rb"));
  if (!m_File) {
    ::close(fd);
    return;
  }
  m_Size = size;
}

size_t FileByteSource::ReadAt(uint64_t offset, void *buffer, size_t count) {
  if (!m_File || offset >= m_Size)
    return 0;
  if (fseeko(m_File.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
    return 0;
  return std::fread(buffer, 1, count, m_File.get());
}

namespace {

using FourCC = std::array<char, 4>;

constexpr FourCC kRiff{'R', 'I', 'F', 'F'};
constexpr FourCC kWave{'W', 'A', 'V', 'E'};
constexpr FourCC kFmt{'f', 'm', 't', ' '};
constexpr FourCC kData{'d', 'a', 't', 'a'};

uint16_t U16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

struct Chunk {
  uint64_t dataOffset = 0;  // the first byte after the 8-byte header
  uint32_t size = 0;        // as the header says, without the pad byte
};

// The offset of the chunk after this one: its data, then a pad byte when
// the size is odd.
uint64_t NextChunk(const Chunk &chunk) { return chunk.dataOffset + chunk.size + (chunk.size & 1u); }

// The first chunk with that identifier whose header lies within [begin, end).
bool FindChunk(ByteSource &source, uint64_t begin, uint64_t end, const FourCC &id, Chunk &found) {
  uint64_t position = begin;
  while (position < end && end - position >= 8) {
    unsigned char header[8];
    if (source.ReadAt(position, header, 8) != 8)
      return false;
    found = {position + 8, U32(header + 4)};
    if (std::memcmp(header, id.data(), 4) == 0)
      return true;
    position = NextChunk(found);
  }
  return false;
}

// The first top-level "RIFF" chunk whose form type is "WAVE"; found then
// covers the chunk's data after the form type.
bool FindRiffWave(ByteSource &source, Chunk &found) {
  const uint64_t end = source.Size();
  uint64_t position = 0;
  while (position < end && end - position >= 12) {
    Chunk chunk;
    if (!FindChunk(source, position, end, kRiff, chunk))
      return false;
    unsigned char form[4];
    if (chunk.size >= 4 && source.ReadAt(chunk.dataOffset, form, 4) == 4 && std::memcmp(form, kWave.data(), 4) == 0) {
      found = {chunk.dataOffset + 4, chunk.size - 4};
      return true;
    }
    position = NextChunk(chunk);
  }
  return false;
}

} // namespace

WaveError ReadRiffWave(ByteSource &source, WaveData &out) {
  const uint64_t fileSize = source.Size();
  Chunk riff;
  if (!FindRiffWave(source, riff))
    return WaveError::NotRiffWave;
  // Writers that stream often leave the RIFF size wrong: the file's end
  // bounds the search as well.
  const uint64_t riffEnd = std::min(riff.dataOffset + riff.size, fileSize);

  Chunk fmt;
  if (!FindChunk(source, riff.dataOffset, riffEnd, kFmt, fmt))
    return WaveError::NoFormat;
  unsigned char raw[18];
  if (fmt.size < 16 || source.ReadAt(fmt.dataOffset, raw, sizeof raw) != sizeof raw)
    return WaveError::ShortFormat;
  WaveFormat format;
  format.formatTag = U16(raw);
  format.channels = U16(raw + 2);
  format.samplesPerSec = U32(raw + 4);
  format.avgBytesPerSec = U32(raw + 8);
  format.blockAlign = U16(raw + 12);
  format.bitsPerSample = U16(raw + 14);
  format.extraSize = 0;  // what the file held there is not ours to pass on
  if (format.formatTag != 1)
    return WaveError::NotPcm;

  Chunk data;
  if (!FindChunk(source, NextChunk(fmt), riffEnd, kData, data))
    return WaveError::NoData;
  // The size is checked against the file before anything is allocated.
  if (data.dataOffset > fileSize || data.size > fileSize - data.dataOffset)
    return WaveError::ShortData;
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[data.size]);
  if (!bytes)
    return WaveError::OutOfMemory;
  if (source.ReadAt(data.dataOffset, bytes.get(), data.size) != data.size)
    return WaveError::ShortData;

  out.format = format;
  out.data = std::move(bytes);
  out.size = data.size;
  return WaveError::None;
}

const char *DescribeWaveError(WaveError error) {
  switch (error) {
  case WaveError::None:
    return "read";
  case WaveError::NotRiffWave:
    return "not a RIFF \"WAVE\" file";
  case WaveError::NoFormat:
    return "no \"fmt \" chunk";
  case WaveError::ShortFormat:
    return "\"fmt \" chunk too short";
  case WaveError::NotPcm:
    return "not PCM";
  case WaveError::NoData:
    return "no \"data\" chunk after \"fmt \"";
  case WaveError::ShortData:
    return "\"data\" chunk runs past the end of the file";
  case WaveError::OutOfMemory:
    return "out of memory";
  }
  return "unknown error";
}

} // namespace znx
