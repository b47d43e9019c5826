#pragma once

// What the SWF writer's tests share: a stream's bytes with its blocks in
// place, and hex text to compare them by.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "SWFStream.h"
#include "SWFTag.h"

namespace swftest {

inline std::vector<uint8_t> Flatten(const SWFStream &stream) {
  const auto bytes = stream.GetBytes();
  std::vector<uint8_t> out;
  size_t done = 0;
  for (const SWFStream::Block &block : stream.GetBlocks()) {
    out.insert(out.end(), bytes.begin() + done, bytes.begin() + block.m_Position);
    out.insert(out.end(), block.m_pData, block.m_pData + block.m_Length);
    done = block.m_Position;
  }
  out.insert(out.end(), bytes.begin() + done, bytes.end());
  return out;
}

inline std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  char part[4];
  for (const uint8_t b : bytes) {
    std::snprintf(part, sizeof part, text.empty() ? "%02X" : " %02X", b);
    text += part;
  }
  return text;
}

// A record or field written into a stream of its own, aligned.
template <class F> std::string RecordHex(F &&write) {
  SWFStream stream;
  write(stream);
  stream.Align();
  return Hex(Flatten(stream));
}

// A tag's header and body as the film holds them.
inline std::string TagHex(SWFTag &tag) {
  SWFStream stream;
  tag.Write(stream);
  return Hex(Flatten(stream));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path &path) {
  std::vector<uint8_t> bytes;
  if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
  }
  return bytes;
}

} // namespace swftest
