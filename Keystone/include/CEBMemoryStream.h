#pragma once

#include "CEBArray.h"
#include "CEBStream.h"

#include <cstdint>

// A stream over a growable buffer of its own.
class KEYSTONE_API CEBMemoryStream : public CEBStream {
public:
  explicit CEBMemoryStream(uint32_t growthStep = 64);
  // Holds the rest of source (from its position on); position 0.
  explicit CEBMemoryStream(CEBStream &source);
  // Holds a copy of count bytes of data; position 0.
  CEBMemoryStream(const void *data, int32_t count);
  CEBMemoryStream(const CEBMemoryStream &other);
  CEBMemoryStream &operator=(const CEBMemoryStream &other);
  // Takes the rest of source; position 0.
  CEBMemoryStream &operator=(CEBStream &source);
  ~CEBMemoryStream() override;

  using CEBStream::Read;
  int32_t Read(void *buffer, int32_t count) override;
  // Reserves room for the whole of source first.
  int32_t Write(CEBStream *source) override;
  int32_t Write(const void *data, int32_t count) override;
  int32_t GetPosition() override { return m_Position; }
  // Kept within 0 and the size.
  int32_t SetPosition(int32_t position) override;
  int32_t GetSize() override { return m_Bytes.GetSize(); }
  // The position follows a size below it; new bytes are unspecified.
  void SetSize(int32_t size) override;

  // A multiple of the growth step, never below the size. Growing takes the
  // next multiple strictly above the bytes needed, or the capacity and half
  // of it again rounded up to the step when that is more.
  int32_t GetCapacity() const { return m_Bytes.GetCapacity(); }
  int32_t GetGrowth() const { return m_Bytes.GetGrowth(); }
  // The bytes, valid until the next change.
  const unsigned char *GetBuffer() const { return m_Bytes.GetObjects(); }

private:
  // The largest size whose capacity, a growth step above, still fits in 32 bits.
  int32_t MaxSize() const { return INT32_MAX - m_Bytes.GetGrowth(); }
  // Makes room for needed bytes.
  void Reserve(int32_t needed);

  CEBArray<uint8_t> m_Bytes;
  int32_t m_Position = 0;
};
