/*
 * Reads OBJ and MTL text as bounded lines from memory or a regular file, splits lines into
 * white-space tokens and converts numbers without the locale. ObjLineReader keeps a window
 * [m_Begin, m_End) in its buffer. Next returns the text up to each LF as a view into that buffer.
 * Only when the window holds no LF does it call Fill, which moves the unread tail to the front and
 * reads more.
 */
#include "internal/ObjLineReader.h"

#include "internal/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include <unistd.h>

namespace znx {

size_t ObjMemorySource::Read(char *buffer, size_t count) {
  const size_t n = std::min(count, m_Bytes.size());
  if (n == 0)
    return 0;
  std::memcpy(buffer, m_Bytes.data(), n);
  // The bytes handed out are dropped from the view, so each byte is read once.
  m_Bytes.remove_prefix(n);
  return n;
}

ObjFileSource::ObjFileSource(const std::string &path) : m_Fd(OpenRegularFile(path)) {}

ObjFileSource::~ObjFileSource() {
  if (m_Fd >= 0)
    ::close(m_Fd);
}

size_t ObjFileSource::Read(char *buffer, size_t count) {
  if (m_Fd < 0)
    return 0;
  // A read cut short by a signal is retried; any other error reads as the end.
  for (;;) {
    const ssize_t n = ::read(m_Fd, buffer, count);
    if (n >= 0)
      return static_cast<size_t>(n);
    if (errno != EINTR)
      return 0;
  }
}

namespace {
// Room for one whole line of the longest length and its LF, twice over, so
// that a line is always found in one piece after at most one move.
constexpr size_t kBufferSize = 2 * (ObjLineReader::m_MaxLine + 1);
} // namespace

ObjLineReader::ObjLineReader(ObjByteSource &source) : m_Source(source), m_Buffer(new char[kBufferSize]) {}

bool ObjLineReader::Fill() {
  if (m_Eof)
    return false;
  if (m_Begin > 0) {
    std::memmove(m_Buffer.get(), m_Buffer.get() + m_Begin, m_End - m_Begin);
    m_End -= m_Begin;
    m_Begin = 0;
  }
  // This needs a whole buffer holding one unfinished line, which Next has already reported as too
  // long.
  if (m_End == kBufferSize)
    return false;
  const size_t n = m_Source.Read(m_Buffer.get() + m_End, kBufferSize - m_End);
  if (n == 0) {
    m_Eof = true;
    return false;
  }
  m_End += n;
  return true;
}

ObjLineReader::Status ObjLineReader::Next(std::string_view &line) {
  // scanned marks where the search for LF resumes, so bytes already searched are not searched
  // again after a Fill.
  size_t scanned = m_Begin;
  for (;;) {
    const char *base = m_Buffer.get();
    const void *lf = std::memchr(base + scanned, '\n', m_End - scanned);
    if (lf) {
      const size_t at = static_cast<size_t>(static_cast<const char *>(lf) - base);
      if (at - m_Begin > m_MaxLine)
        return Status::TooLong;
      line = std::string_view(base + m_Begin, at - m_Begin);
      m_Begin = at + 1;
      ++m_LineNumber;
      return Status::Line;
    }
    // With m_MaxLine at 65536, 65537 bytes without an LF are already too long, whatever follows.
    if (m_End - m_Begin > m_MaxLine) {
      ++m_LineNumber;
      return Status::TooLong;
    }
    const size_t kept = m_End - m_Begin;
    if (!Fill()) {
      if (m_End == m_Begin)
        return Status::End;
      // The last line has no LF.
      line = std::string_view(m_Buffer.get() + m_Begin, m_End - m_Begin);
      m_Begin = m_End;
      ++m_LineNumber;
      return Status::Line;
    }
    // Fill moved the window to 0, and the kept bytes held no LF.
    scanned = m_Begin + kept;
  }
}

bool IsObjSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view ObjTokens::Next() {
  size_t i = 0;
  while (i < m_Rest.size() && IsObjSpace(m_Rest[i]))
    ++i;
  size_t j = i;
  while (j < m_Rest.size() && !IsObjSpace(m_Rest[j]))
    ++j;
  const std::string_view token = m_Rest.substr(i, j - i);
  m_Rest.remove_prefix(j);
  return token;
}

namespace {
template <typename T> bool ParseNumber(std::string_view token, T &value) {
  value = 0;
  const char *first = token.data();
  const char *last = first + token.size();
  // from_chars takes no leading '+', so one is skipped here.
  if (first != last && *first == '+')
    ++first;
  T parsed{};
  const auto [ptr, ec] = std::from_chars(first, last, parsed);
  if (ec == std::errc::result_out_of_range)
    return false;
  // A token without a number (invalid_argument) leaves 0 and still succeeds; "12abc" reads 12.
  if (ec == std::errc())
    value = parsed;
  return true;
}
} // namespace

bool ParseObjFloat(std::string_view token, float &value) { return ParseNumber(token, value); }

bool ParseObjInt(std::string_view token, int &value) { return ParseNumber(token, value); }

void AppendObjFixed(std::string &out, double value) {
  char buffer[400];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (ec == std::errc())
    out.append(buffer, ptr);
  else
    out.append("0.000000");
}

} // namespace znx
