/*
 * A read-only stream over a character buffer that is either borrowed or copied into memory the
 * stream owns. Assign sets the text, its size and a zero position, and the constructors and
 * assignment all go through it. Read copies forward from the position, while Write and SetSize do
 * nothing.
 */
#include "CEBStringStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

CEBStringStream::CEBStringStream(const char *text, bool copy) {
  if (text)
    Assign(text, static_cast<int32_t>(std::min<size_t>(std::strlen(text), INT32_MAX - 1) + 1), copy);
}

CEBStringStream::CEBStringStream(const CEBStringStream &other) : CEBStream(other) {
  // Owned text is copied again and borrowed text is shared. The position is restored because
  // Assign resets it to 0.
  Assign(other.m_pText, other.m_Size, static_cast<bool>(other.m_Copy));
  m_Position = other.m_Position;
}

CEBStringStream &CEBStringStream::operator=(const CEBStringStream &other) {
  if (this != &other) {
    Assign(other.m_pText, other.m_Size, static_cast<bool>(other.m_Copy));
    m_Position = other.m_Position;
  }
  return *this;
}

CEBStringStream::~CEBStringStream() = default;

void CEBStringStream::Assign(const char *text, int32_t size, bool copy) {
  // A stream that owns its text gives each copy a text of its own.
  std::unique_ptr<char[]> own;
  if (copy && text) {
    own.reset(new char[static_cast<size_t>(size)]);
    std::memcpy(own.get(), text, static_cast<size_t>(size));
    text = own.get();
  }
  m_Copy = std::move(own);
  m_pText = text;
  m_Size = text ? size : 0;
  m_Position = 0;
}

int32_t CEBStringStream::Read(void *buffer, int32_t count) {
  if (!buffer || count <= 0)
    return 0;
  const int32_t n = std::min(count, m_Size - m_Position);
  if (n <= 0)
    return 0;
  std::memcpy(buffer, m_pText + m_Position, static_cast<size_t>(n));
  m_Position += n;
  return n;
}

int32_t CEBStringStream::Write(const void *, int32_t) { return 0; }

int32_t CEBStringStream::SetPosition(int32_t position) {
  m_Position = std::clamp(position, 0, m_Size);
  return m_Position;
}

void CEBStringStream::SetSize(int32_t) {}
