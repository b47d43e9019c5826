#pragma once

#include "CEBShareable.h"

#include <cstdint>

// Byte stream under every file and text that the system reads and writes.
// Positions and sizes are byte counts; a parser given a stream never closes
// or frees it.
class KEYSTONE_API CEBStream : public CEBShareable {
public:
  CEBStream() = default;
  ~CEBStream() override;

  // Copies the rest of this stream (from its position to its end) into
  // target; returns the number of bytes copied, negative when the position
  // lies beyond the size.
  virtual int32_t Read(CEBStream *target);
  // Reads up to count bytes at the position; returns the count read.
  virtual int32_t Read(void *buffer, int32_t count) = 0;
  // Copies the rest of source into this stream; returns the bytes copied.
  virtual int32_t Write(CEBStream *source);
  // Writes count bytes at the position; returns the count written.
  virtual int32_t Write(const void *data, int32_t count) = 0;
  virtual int32_t GetPosition() = 0;
  // Returns the new position (-1 when a file seek fails).
  virtual int32_t SetPosition(int32_t position) = 0;
  virtual int32_t GetSize() = 0;
  virtual void SetSize(int32_t size) = 0;

protected:
  CEBStream(const CEBStream &) = default;
  CEBStream &operator=(const CEBStream &) = default;

  // Copies count bytes from one stream to the other in chunks; stops early
  // when a read gives nothing. Returns the bytes handed over.
  static int32_t Copy(CEBStream *from, CEBStream *to, int32_t count);
};
