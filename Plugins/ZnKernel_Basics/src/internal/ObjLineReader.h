#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace znx {

// Where the lines of an OBJ or MTL file come from: a file or a block of
// memory (the fuzz target and the tests feed the reader from memory).
class ObjByteSource {
public:
  virtual ~ObjByteSource() = default;
  // Copies up to count bytes; 0 at the end.
  virtual size_t Read(char *buffer, size_t count) = 0;
};

class ObjMemorySource final : public ObjByteSource {
public:
  explicit ObjMemorySource(std::string_view bytes) : m_Bytes(bytes) {}
  size_t Read(char *buffer, size_t count) override;

private:
  std::string_view m_Bytes;
};

class ObjFileSource final : public ObjByteSource {
public:
  // Only a regular file is opened: a FIFO or a device could block or never
  // end. IsOpen() tells whether it could be opened.
  explicit ObjFileSource(const std::string &path);
  ~ObjFileSource() override;
  ObjFileSource(const ObjFileSource &) = delete;
  ObjFileSource &operator=(const ObjFileSource &) = delete;
  bool IsOpen() const { return m_Fd >= 0; }
  size_t Read(char *buffer, size_t count) override;

private:
  int m_Fd = -1;
};

// Splits a byte source into lines at LF. Lines are bounded: one longer than
// m_MaxLine bytes is reported as too long and ends the reading. A CR is
// white space to the tokenizer, so CRLF files read as LF ones.
class ObjLineReader {
public:
  static constexpr size_t m_MaxLine = 64 * 1024;

  enum class Status { Line, End, TooLong };

  explicit ObjLineReader(ObjByteSource &source);
  // The next line, without its LF; valid until the next call.
  Status Next(std::string_view &line);
  // 1-based number of the line last returned.
  uint64_t GetLineNumber() const { return m_LineNumber; }

private:
  bool Fill();

  ObjByteSource &m_Source;
  std::unique_ptr<char[]> m_Buffer;
  size_t m_Begin = 0;
  size_t m_End = 0;
  bool m_Eof = false;
  uint64_t m_LineNumber = 0;
};

// The white-space tokens of a line, as the C locale sees white space.
class ObjTokens {
public:
  explicit ObjTokens(std::string_view line) : m_Rest(line) {}
  // The next token; the empty text when the line has no more.
  std::string_view Next();

private:
  std::string_view m_Rest;
};

bool IsObjSpace(char c);
inline bool IsObjDigit(char c) { return c >= '0' && c <= '9'; }

// Number conversion whatever the locale, as lenient as the C library's: the
// longest leading number is taken (an optional '+' first), an empty token or
// one without a number reads 0; only a value out of the type's range fails.
bool ParseObjFloat(std::string_view token, float &value);
bool ParseObjInt(std::string_view token, int &value);

// "%f": fixed, six decimals, '.' whatever the locale.
void AppendObjFixed(std::string &out, double value);

} // namespace znx
