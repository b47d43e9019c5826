#pragma once

#include "CEBStream.h"

#include <cstdint>
#include <memory>

// A read-only stream over a character string; its terminating zero byte is
// part of the stream (size = length + 1).
class KEYSTONE_API CEBStringStream : public CEBStream {
public:
  // copy: the stream keeps a private copy of text; otherwise text must
  // outlive the stream. A null text gives an empty stream.
  explicit CEBStringStream(const char *text, bool copy = false);
  CEBStringStream(const CEBStringStream &other);
  CEBStringStream &operator=(const CEBStringStream &other);
  ~CEBStringStream() override;

  using CEBStream::Read;
  using CEBStream::Write;
  int32_t Read(void *buffer, int32_t count) override;
  // Writes nothing.
  int32_t Write(const void *data, int32_t count) override;
  int32_t GetPosition() override { return m_Position; }
  // Kept within 0 and the size.
  int32_t SetPosition(int32_t position) override;
  int32_t GetSize() override { return m_Size; }
  void SetSize(int32_t size) override;

private:
  void Assign(const char *text, int32_t size, bool copy);

  const char *m_pText = nullptr;
  std::unique_ptr<char[]> m_Copy;
  int32_t m_Size = 0;
  int32_t m_Position = 0;
};
