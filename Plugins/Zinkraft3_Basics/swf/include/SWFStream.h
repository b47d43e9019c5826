#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// An output stream of bits and bytes. Large payloads ride as external
// blocks: the stream keeps a view of their bytes and its position among the
// own bytes, so they are never copied; their owners keep them alive until the
// stream is written.
//
// A value that does not fit its field is refused: the stream is marked
// failed (with the first reason) and the field is written as zeros, so that
// nothing wraps silently into a valid-looking file.
class SWFStream {
public:
  struct Block {
    size_t m_Position; // committed bytes before the block
    const uint8_t *m_pData;
    size_t m_Length;
  };

  SWFStream();

  // The low n bits of value, most significant first; n = 0 writes nothing.
  void WriteBits(uint32_t value, int n);
  // Unsigned and two's-complement fields of n bits, refused when the value
  // does not fit.
  void WriteUBits(uint32_t value, int n);
  void WriteSBits(int32_t value, int n);
  void WriteU8(uint32_t value);
  void WriteU16(uint32_t value);
  void WriteS16(int32_t value);
  void WriteU32(uint32_t value);
  // Commits the byte under construction, its free bits zero.
  void Align();

  void AddBlock(const uint8_t *data, size_t length);
  // The other stream's committed bytes, its blocks at the same places
  // relative to those bytes; a failed stream fails this one.
  void Append(const SWFStream &other);
  // Copies the other stream's committed bytes over the first bytes of this
  // one (they must already be there, before any block).
  bool OverwriteStart(const SWFStream &other);

  size_t GetTotalLength() const;
  std::span<const uint8_t> GetBytes() const { return m_Bytes; }
  const std::vector<Block> &GetBlocks() const { return m_Blocks; }
  // Bytes and blocks in order; false on the first short write.
  bool WriteToFile(std::FILE *file) const;

  bool IsFailed() const { return m_Failed; }
  const std::string &GetError() const { return m_Error; }
  // Marks the stream failed; the first reason is kept.
  void Fail(std::string reason);

  // Binary digits of v: 0 for 0, 1 for 1, 2 for 2 and 3, ...
  static int Bits(uint32_t v);
  // Width of a signed field holding every value: bits(largest |v|) + 1.
  static int SignedBits(std::initializer_list<int32_t> values);

private:
  std::vector<uint8_t> m_Bytes; // committed
  std::vector<Block> m_Blocks;
  uint8_t m_Current = 0;
  int m_FreeBits = 8;
  bool m_Failed = false;
  std::string m_Error;
};
