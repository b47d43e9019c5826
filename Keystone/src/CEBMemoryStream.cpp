#include "CEBMemoryStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

CEBMemoryStream::CEBMemoryStream(uint32_t growthStep)
    : m_Bytes(static_cast<int32_t>(std::clamp<uint32_t>(growthStep, 1, INT32_MAX / 2))) {}

CEBMemoryStream::CEBMemoryStream(CEBStream &source) : m_Bytes(64) {
  Write(&source);
  m_Position = 0;
}

CEBMemoryStream::CEBMemoryStream(const void *data, int32_t count) : m_Bytes(64) {
  Write(data, count);
  m_Position = 0;
}

CEBMemoryStream::CEBMemoryStream(const CEBMemoryStream &other)
    : CEBStream(other), m_Bytes(other.m_Bytes), m_Position(other.m_Position) {}

CEBMemoryStream &CEBMemoryStream::operator=(const CEBMemoryStream &other) {
  if (this != &other) {
    m_Bytes = other.m_Bytes;
    m_Position = other.m_Position;
  }
  return *this;
}

CEBMemoryStream &CEBMemoryStream::operator=(CEBStream &source) {
  if (&source == this)
    return *this;
  SetSize(0);
  Write(&source);
  SetPosition(0);
  return *this;
}

CEBMemoryStream::~CEBMemoryStream() = default;

int32_t CEBMemoryStream::Read(void *buffer, int32_t count) {
  if (!buffer || count <= 0)
    return 0;
  const int32_t n = std::min(count, m_Bytes.GetSize() - m_Position);
  if (n <= 0)
    return 0;
  std::memcpy(buffer, m_Bytes.GetObjects() + m_Position, static_cast<size_t>(n));
  m_Position += n;
  return n;
}

int32_t CEBMemoryStream::Write(CEBStream *source) {
  if (!source || source == this)
    return 0;
  const int32_t size = source->GetSize();
  if (size > 0)
    m_Bytes.AddExtra(std::min(size, MaxSize()));
  return CEBStream::Write(source);
}

int32_t CEBMemoryStream::Write(const void *data, int32_t count) {
  count = std::min(count, MaxSize() - m_Position);
  if (!data || count <= 0)
    return 0;
  const uint8_t *bytes = static_cast<const uint8_t *>(data);
  // The data may lie in this stream's own buffer, which growing frees.
  std::vector<uint8_t> copy;
  const uint8_t *own = m_Bytes.GetObjects();
  if (own && bytes >= own && bytes < own + m_Bytes.GetCapacity()) {
    copy.assign(bytes, bytes + count);
    bytes = copy.data();
  }
  const int32_t end = m_Position + count;
  if (end > m_Bytes.GetSize()) {
    Reserve(end);
    m_Bytes.SetSize(end);
  }
  std::memcpy(m_Bytes.GetObjects() + m_Position, bytes, static_cast<size_t>(count));
  m_Position = end;
  return count;
}

int32_t CEBMemoryStream::SetPosition(int32_t position) {
  m_Position = std::clamp(position, 0, m_Bytes.GetSize());
  return m_Position;
}

void CEBMemoryStream::SetSize(int32_t size) {
  size = std::clamp(size, 0, MaxSize());
  if (size < m_Position)
    m_Position = size;
  Reserve(size);
  m_Bytes.SetSize(size);
}

void CEBMemoryStream::Reserve(int32_t needed) {
  const int32_t capacity = m_Bytes.GetCapacity();
  if (needed <= capacity)
    return;
  // Each growth copies the whole buffer: growing by one step at a time would
  // make a stream written in small pieces cost quadratic time. Half the
  // capacity again at least keeps it linear. The array takes the next
  // multiple of the step strictly above what it is asked for, so asking one
  // below that floor rounds the floor up to the step.
  const int32_t floor = static_cast<int32_t>(
      std::min<int64_t>(int64_t{capacity} + capacity / 2, MaxSize()));
  m_Bytes.AddExtra(std::max(needed, floor - 1));
}
