/*
 * Builds SWF bytes bit by bit, filling each byte from its highest bit, with multi-byte integers
 * written low byte first. Finished bytes collect in m_Bytes, while m_Current and m_FreeBits hold
 * the byte still being filled until it is full or Align flushes it. Large payloads are never
 * copied: AddBlock records a pointer, a length and the byte count at that moment, and WriteToFile
 * interleaves those blocks with the owned bytes. A value that does not fit records the first error
 * through Fail and is written as zeros of the same width, so callers check the failed state once,
 * at the end.
 */
#include "SWFStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdlib>

SWFStream::SWFStream() { m_Bytes.reserve(1024); }

// Takes the value's n low bits from the top down and puts as many as fit below the used bits of
// the current byte, pushing the byte once it is full. Example: 5 in 3 bits into an empty byte is
// chunk 101 shifted left by 5, giving 0xA0 with 5 bits still free.
void SWFStream::WriteBits(uint32_t value, int n) {
  while (n > 0) {
    const int take = std::min(n, m_FreeBits);
    const uint32_t chunk = (value >> (n - take)) & ((1u << take) - 1u);
    m_Current = static_cast<uint8_t>(m_Current | (chunk << (m_FreeBits - take)));
    m_FreeBits -= take;
    n -= take;
    if (m_FreeBits == 0) {
      m_Bytes.push_back(m_Current);
      m_Current = 0;
      m_FreeBits = 8;
    }
  }
}

void SWFStream::WriteUBits(uint32_t value, int n) {
  // At n = 32 every value fits, and the shift by 32 is never made. A misfit writes n zero bits, so
  // the fields after it keep their places.
  if (n < 0 || n > 32 || (n < 32 && (value >> n) != 0)) {
    Fail("value " + std::to_string(value) + " does not fit " + std::to_string(n) + " unsigned bits");
    value = 0;
  }
  WriteBits(value, n);
}

void SWFStream::WriteSBits(int32_t value, int n) {
  const int64_t v = value;
  // The check runs in 64 bits: n bits hold -2^(n-1) to 2^(n-1)-1, so n = 3 holds -4 to 3.
  // WriteBits keeps only the n low bits of the two's-complement value, so -1 in 3 bits becomes
  // 111.
  const bool fits = n >= 1 && n <= 32 && v >= -(int64_t{1} << (n - 1)) && v < (int64_t{1} << (n - 1));
  if (!fits) {
    Fail("value " + std::to_string(value) + " does not fit " + std::to_string(n) + " signed bits");
    value = 0;
  }
  WriteBits(static_cast<uint32_t>(value), n);
}

void SWFStream::WriteU8(uint32_t value) { WriteUBits(value, 8); }

void SWFStream::WriteU16(uint32_t value) {
  if (value > 0xFFFF) {
    Fail("value " + std::to_string(value) + " does not fit 16 bits");
    value = 0;
  }
  WriteBits(value & 0xFF, 8);
  WriteBits(value >> 8, 8);
}

void SWFStream::WriteS16(int32_t value) {
  if (value < -32768 || value > 32767) {
    Fail("value " + std::to_string(value) + " does not fit 16 signed bits");
    value = 0;
  }
  WriteU16(static_cast<uint16_t>(value));
}

void SWFStream::WriteU32(uint32_t value) {
  for (int i = 0; i < 4; ++i)
    WriteBits((value >> (8 * i)) & 0xFF, 8);
}

void SWFStream::Align() {
  if (m_FreeBits < 8) {
    m_Bytes.push_back(m_Current);
    m_Current = 0;
    m_FreeBits = 8;
  }
}

void SWFStream::AddBlock(const uint8_t *data, size_t length) {
  // Only the place is stored, taken as the count of finished bytes, so the data must stay valid
  // until WriteToFile.
  m_Blocks.push_back({m_Bytes.size(), data, length});
}

void SWFStream::Append(const SWFStream &other) {
  const size_t base = m_Bytes.size();
  // Only other's finished bytes are taken, not bits still waiting in its current byte. Its blocks
  // move up by this stream's old length, and its first error is carried over.
  m_Bytes.insert(m_Bytes.end(), other.m_Bytes.begin(), other.m_Bytes.end());
  for (const Block &block : other.m_Blocks)
    m_Blocks.push_back({base + block.m_Position, block.m_pData, block.m_Length});
  if (other.m_Failed)
    Fail(other.m_Error);
}

bool SWFStream::OverwriteStart(const SWFStream &other) {
  const size_t n = other.m_Bytes.size();
  // Refused when the first block sits inside the span, because the output there would then no
  // longer be these bytes in a row.
  if (n > m_Bytes.size() || (!m_Blocks.empty() && m_Blocks.front().m_Position < n))
    return false;
  std::copy(other.m_Bytes.begin(), other.m_Bytes.end(), m_Bytes.begin());
  return true;
}

size_t SWFStream::GetTotalLength() const {
  size_t total = m_Bytes.size();
  for (const Block &block : m_Blocks)
    total += block.m_Length;
  return total;
}

bool SWFStream::WriteToFile(std::FILE *file) const {
  const auto put = [file](const uint8_t *data, size_t length) {
    return length == 0 || std::fwrite(data, 1, length, file) == length;
  };
  size_t done = 0;
  // Block places never go down, so each step writes the owned bytes up to the block and then the
  // block. Example: 10 owned bytes with a 100-byte block at 4 come out as 4, 100 and then 6 bytes.
  // A zero length skips fwrite, and the first short write returns false.
  for (const Block &block : m_Blocks) {
    if (!put(m_Bytes.data() + done, block.m_Position - done) || !put(block.m_pData, block.m_Length))
      return false;
    done = block.m_Position;
  }
  return put(m_Bytes.data() + done, m_Bytes.size() - done);
}

void SWFStream::Fail(std::string reason) {
  if (!m_Failed)
    m_Error = std::move(reason);
  m_Failed = true;
}

int SWFStream::Bits(uint32_t v) { return std::bit_width(v); }

// One bit more than the largest magnitude needs. Example: {-3, 2} gives Bits(3) + 1 = 3. -4 gives
// 4, although it fits in 3. INT32_MIN's magnitude of 2^31 is taken in 64 bits and gives 33.
int SWFStream::SignedBits(std::initializer_list<int32_t> values) {
  uint32_t largest = 0;
  for (const int32_t v : values)
    largest = std::max(largest, static_cast<uint32_t>(std::abs(static_cast<int64_t>(v))));
  return Bits(largest) + 1;
}
