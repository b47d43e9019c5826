/*
 * Holds text in a heap buffer whose capacity is a multiple of 64. The size counts the terminator
 * (length + 1) and is 0 while no text is held. Assigning and appending go through AssignText and
 * AppendText, which first copy the source aside when it lies in this buffer. Every substring and
 * trim method reduces to Extract, which keeps or removes one clamped, inclusive range. Comparisons
 * rank unset below any text, and ebScalarText turns scalars into "C"-locale text plus a capacity
 * request.
 */
#include "CEBStringData.h"

#include "EBFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kStep = 64;

// The longest text a buffer holds: its capacity, a step above, must still fit
// in 32 bits.
constexpr int32_t kMaxLength = INT32_MAX - 2 * kStep;

// Negative lengths become 0; larger ones stop at kMaxLength.
int32_t ClampLength(int32_t length) { return std::clamp(length, 0, kMaxLength); }

// Text longer than kMaxLength is taken only up to that length.
int32_t TextLength(const char *text) {
  const std::size_t n = std::strlen(text);
  return n >= static_cast<std::size_t>(kMaxLength) ? kMaxLength : static_cast<int32_t>(n);
}

// The next multiple of the step strictly above size.
int32_t CapacityFor(int32_t size) { return size - (size % kStep) + kStep; }

// Ranges are computed wide and brought back into the 32-bit index range.
int32_t ClampToIndex(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Folds only ASCII A to Z, so the result is the same in every locale and bytes above 127 pass
// unchanged.
int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int CompareBytes(const char *a, const char *b) {
  const int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Returns the raw difference of the first folded bytes that differ, not just its sign: "a" against
// "c" gives -2.
int CompareBytesNoCase(const char *a, const char *b) {
  const auto *x = reinterpret_cast<const unsigned char *>(a);
  const auto *y = reinterpret_cast<const unsigned char *>(b);
  for (;; ++x, ++y) {
    const int d = LowerAscii(*x) - LowerAscii(*y);
    if (d != 0 || *x == 0)
      return d;
  }
}

// An unset side (null) sorts before every text; two unset sides are equal.
int32_t CompareTexts(const char *a, const char *b, int (*compare)(const char *, const char *)) {
  if (!a)
    return b ? -1 : 0;
  if (!b)
    return 1;
  return compare(a, b);
}

// Copies the characters from first up to last into the scalar and terminates them; request is kept
// as the capacity to ask for later.
SEBScalarText Chars(const char *first, const char *last, int32_t request) {
  SEBScalarText s{};
  s.length = static_cast<int32_t>(last - first);
  std::memcpy(s.text, first, static_cast<std::size_t>(s.length));
  s.text[s.length] = 0;
  s.request = request;
  return s;
}

// A number in the "C" locale's notation, whatever the process locale.
template <class Value, class... Options>
SEBScalarText Number(Value value, Options... options) {
  char buffer[32];
  // Writing stops a byte short of the buffer, so the digits never exceed 31 characters.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, value, options...);
  return Chars(buffer, r.ptr, 32);
}

} // namespace

SEBScalarText ebScalarText(bool value) {
  const char *t = value ? "true" : "false";
  return Chars(t, t + std::strlen(t), 0);
}

SEBScalarText ebScalarText(char value) { return Chars(&value, &value + 1, 32); }

SEBScalarText ebScalarText(int64_t value) { return Number(value); }

SEBScalarText ebScalarText(uint64_t value) { return Number(value); }

// The "%g" of the C library: six significant digits.
SEBScalarText ebScalarText(double value) { return Number(value, std::chars_format::general, 6); }

CEBStringData::CEBStringData() noexcept = default;

// Always allocates, so a copy of an unset string becomes an empty string of size 1. The copy's
// reference counter is default-constructed, not copied.
CEBStringData::CEBStringData(const CEBStringData &other) : CEBShareable(), CEBRefCounter() {
  const int32_t size = std::max(other.m_Size, 1);
  ReAlloc(size, false, false);
  if (other.m_Size > 0)
    std::memcpy(m_Data.get(), other.m_Data.get(), static_cast<std::size_t>(other.m_Size));
  m_Data[size - 1] = 0;
  m_Size = size;
}

CEBStringData::CEBStringData(const char *text) {
  if (text) {
    const int32_t n = TextLength(text);
    AssignText(text, n, n + 1);
  }
}

CEBStringData::~CEBStringData() = default;

// An unset source unsets this string; otherwise the length is the size minus the terminator.
CEBStringData &CEBStringData::operator=(const CEBStringData &other) {
  if (this == &other)
    return *this;
  if (other.m_Size == 0)
    Empty();
  else
    AssignText(other.m_Data.get(), other.m_Size - 1, other.m_Size);
  return *this;
}

CEBStringData &CEBStringData::operator=(const char *text) {
  if (!text) {
    Empty();
  } else {
    const int32_t n = TextLength(text);
    AssignText(text, n, n + 1);
  }
  return *this;
}

CEBStringData &CEBStringData::operator+=(const CEBStringData &other) {
  const int32_t n = other.GetLength();
  // The request is the current size (at least 1, for the terminator) plus the added length: "ab"
  // (size 3) plus "cd" asks for 5.
  AppendText(other, n, std::max(m_Size, 1) + n);
  return *this;
}

CEBStringData &CEBStringData::operator+=(const char *text) {
  if (text) {
    const int32_t n = TextLength(text);
    AppendText(text, n, std::max(m_Size, 1) + n);
  }
  return *this;
}

CEBStringData CEBStringData::operator+(const CEBStringData &other) const {
  CEBStringData result(*this);
  result += other;
  return result;
}

CEBStringData CEBStringData::operator+(const char *text) const {
  CEBStringData result(*this);
  result += text;
  return result;
}

// A nonzero request reserves more than the text needs: a number's request of 32 gives
// CapacityFor(32), a 64-byte buffer.
void CEBStringData::AssignScalar(const SEBScalarText &scalar) {
  AssignText(scalar.text, scalar.length, scalar.request ? scalar.request : scalar.length + 1);
}

void CEBStringData::AppendScalar(const SEBScalarText &scalar) {
  AppendText(scalar.text, scalar.length, std::max(m_Size, 1) + (scalar.request ? scalar.request : scalar.length));
}

void CEBStringData::AssignText(const char *text, int32_t length, int32_t request) {
  // The text may lie in this very buffer, which the growth below frees.
  if (Holds(text)) {
    const std::string copy(text, static_cast<std::size_t>(length));
    AssignText(copy.data(), length, request);
    return;
  }
  // Grows only when capacity is below request, and keeps nothing, since the text is overwritten.
  ReAlloc(request, false, false);
  std::memcpy(m_Data.get(), text, static_cast<std::size_t>(length));
  m_Data[length] = 0;
  m_Size = length + 1;
}

void CEBStringData::AppendText(const char *text, int32_t length, int32_t request) {
  if (Holds(text)) {
    const std::string copy(text, static_cast<std::size_t>(length));
    AppendText(copy.data(), length, request);
    return;
  }
  // Writing starts on the old terminator: appending "cd" to "ab" (size 3) writes from index 2 and
  // leaves size 5.
  const int32_t base = std::max(m_Size, 1);
  ReAlloc(request, false, true);
  std::memcpy(m_Data.get() + base - 1, text, static_cast<std::size_t>(length));
  m_Size = base + length;
  m_Data[m_Size - 1] = 0;
}

int32_t CEBStringData::Compare(const CEBStringData &other) const {
  return CompareTexts(TextOrNull(), other.TextOrNull(), CompareBytes);
}

int32_t CEBStringData::Compare(const char *text) const { return CompareTexts(TextOrNull(), text, CompareBytes); }

int32_t CEBStringData::CompareNoCase(const CEBStringData &other) const {
  return CompareTexts(TextOrNull(), other.TextOrNull(), CompareBytesNoCase);
}

int32_t CEBStringData::CompareNoCase(const char *text) const {
  return CompareTexts(TextOrNull(), text, CompareBytesNoCase);
}

// Reserves length + 1 bytes; keep decides whether the current text survives growth. The caller
// writes, then calls ReleaseData.
char *CEBStringData::GetData(int32_t length, bool keep) {
  ReAlloc(ClampLength(length) + 1, false, keep);
  return m_Data.get();
}

void CEBStringData::ReleaseData(int32_t length) {
  // Nothing was written into a string without a buffer: it stays unset.
  if (!m_Data)
    return;
  if (length < 0) {
    // A negative length means the text ends at the first zero byte in the buffer, or at capacity -
    // 1 when there is none.
    const void *end = std::memchr(m_Data.get(), 0, static_cast<std::size_t>(m_Capacity));
    length = end ? static_cast<int32_t>(static_cast<const char *>(end) - m_Data.get()) : m_Capacity - 1;
  }
  // A length past the buffer is cut: with capacity 64, a length of 100 becomes 63.
  length = std::min(length, m_Capacity - 1);
  m_Data[length] = 0;
  m_Size = length + 1;
}

void CEBStringData::Empty() {
  m_Data.reset();
  m_Capacity = 0;
  m_Size = 0;
}

// A negative start searches from 0; a start at or past the end finds nothing.
int32_t CEBStringData::FindFirst(char c, int32_t start) const {
  const int32_t length = GetLength();
  start = std::max(start, 0);
  if (start >= length)
    return -1;
  const void *p = std::memchr(m_Data.get() + start, c, static_cast<std::size_t>(length - start));
  return p ? static_cast<int32_t>(static_cast<const char *>(p) - m_Data.get()) : -1;
}

int32_t CEBStringData::FindLast(char c, int32_t start) const {
  const int32_t length = GetLength();
  if (start == -1)
    start = length - 1;
  if (start < 0 || start >= length)
    return -1;
  for (int32_t i = start; i >= 0; --i)
    if (m_Data[i] == c)
      return i;
  return -1;
}

int32_t CEBStringData::FindFirst(const char *pattern, int32_t start) const {
  const int32_t length = GetLength();
  start = std::max(start, 0);
  if (!pattern || start >= length)
    return -1;
  // strstr stops at the first zero byte, so text after an embedded zero is not searched.
  const char *p = std::strstr(m_Data.get() + start, pattern);
  return p ? static_cast<int32_t>(p - m_Data.get()) : -1;
}

// Keeps the inclusive range first..last, or removes it when inverse is set; an empty string or a
// reversed range empties the string, or leaves it as it is when inverse is set. With "abcdef", 1
// and 3 keep "bcd" or leave "aef", size 4 either way.
void CEBStringData::Extract(int32_t first, int32_t last, bool inverse) {
  const int32_t length = GetLength();
  if (last < first || length == 0) {
    if (!inverse)
      Empty();
    return;
  }
  first = std::clamp(first, 0, length - 1);
  last = std::clamp(last, 0, length - 1);
  char *data = m_Data.get();
  if (!inverse) {
    const int32_t n = last - first + 1;
    std::memmove(data, data + first, static_cast<std::size_t>(n));
    data[n] = 0;
    m_Size = n + 1;
  } else {
    // The text after last, with its terminator, follows the text before first.
    std::memmove(data + first, data + last + 1, static_cast<std::size_t>(length - last));
    m_Size -= last - first + 1;
  }
}

void CEBStringData::Left(int32_t count, int32_t start, bool inverse) {
  if (GetLength() == 0)
    return;
  // The range end is computed in 64 bits so large counts cannot overflow: start 2 and count 3 give
  // 2..4, and a count of 0 gives a reversed range.
  Extract(start, ClampToIndex(int64_t(start) + count - 1), inverse);
}

void CEBStringData::Left(char c, bool inclusive, int32_t start, bool inverse) {
  const int32_t length = GetLength();
  if (length == 0)
    return;
  const int32_t at = FindFirst(c, start);
  // A missing c runs the range to the end of the text.
  const int32_t last = at < 0 ? length - 1 : (inclusive ? at : at - 1);
  Extract(start, last, inverse);
}

void CEBStringData::Mid(int32_t first, int32_t last, bool inverse) {
  if (last == -1)
    last = GetLength() - 1;
  Extract(first, last, inverse);
}

void CEBStringData::Mid(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start, int32_t end,
                        bool inverse) {
  const int32_t length = GetLength();
  if (length == 0)
    return;
  if (end == -1)
    end = length - 1;
  // A delimiter that is missing puts its end of the range out of reach.
  const int32_t at1 = start > length - 1 ? -1 : FindFirst(c1, start);
  const int32_t at2 = end > length - 1 ? -1 : FindLast(c2, end);
  // "a(bc)d" with '(' and ')', both not inclusive, gives first 2 and last 3, keeping "bc".
  const int32_t first = at1 < 0 ? length : (inclusive1 ? at1 : at1 + 1);
  const int32_t last = at2 < 0 ? -1 : (inclusive2 ? at2 : at2 - 1);
  Extract(first, last, inverse);
}

void CEBStringData::Right(int32_t count, int32_t end, bool inverse) {
  const int32_t length = GetLength();
  if (length == 0)
    return;
  if (end == -1)
    end = length - 1;
  // With "abcdef", count 2 and end -1 give 4..5, which is "ef"; a count longer than the text
  // starts the range at 0.
  Extract(ClampToIndex(int64_t(end) - count + 1), end, inverse);
}

void CEBStringData::Right(char c, bool inclusive, int32_t end, bool inverse) {
  const int32_t length = GetLength();
  if (length == 0)
    return;
  if (end == -1)
    end = length - 1;
  int32_t first = 0;
  if (end <= length - 1) {
    const int32_t at = FindLast(c, end);
    if (at >= 0)
      first = inclusive ? at : at + 1;
  }
  Extract(first, end, inverse);
}

// Removes the run of c that begins at start: trimming '-' from "--ab" at 0 removes indexes 0 and
// 1.
void CEBStringData::TrimLeft(char c, int32_t start) {
  const int32_t length = GetLength();
  start = std::max(start, 0);
  int32_t i = start;
  while (i < length && m_Data[i] == c)
    ++i;
  if (i > start)
    Extract(start, i - 1, true);
}

// Removes the run of c that ends at end; an end outside the text changes nothing.
void CEBStringData::TrimRight(char c, int32_t end) {
  const int32_t length = GetLength();
  if (end == -1)
    end = length - 1;
  if (end < 0 || end > length - 1)
    return;
  int32_t i = end;
  while (i >= 0 && m_Data[i] == c)
    --i;
  if (i < end)
    Extract(i + 1, end, true);
}

// A null format unsets the string. With maxLength 10, a 15-character result keeps 10 characters,
// size 11.
void CEBStringData::Format(int32_t maxLength, const char *format, va_list args) {
  maxLength = ClampLength(maxLength);
  if (!format) {
    Empty();
    return;
  }
  // Formatted into a new buffer: the arguments may point into the old one.
  const int32_t capacity = CapacityFor(maxLength + 1);
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(capacity)]);
  const int n = ebVFormat(buffer.get(), static_cast<std::size_t>(maxLength) + 1, format, args);
  if (n < 0) {
    Empty();
    return;
  }
  // Longer results are cut at maxLength: vsnprintf never writes past it.
  SetAll(capacity, std::min(n, maxLength) + 1, buffer.release());
}

// Unless force is set, grows only when capacity is below size, to the next multiple of 64 strictly
// above size: 63 gives 64 and 64 gives 128. Without keep, the buffer holds an empty text with size
// 0.
void CEBStringData::ReAlloc(int32_t size, bool force, bool keep) {
  if (!force && m_Capacity >= size)
    return;
  const int32_t capacity = CapacityFor(size);
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(capacity)]);
  if (keep && m_Data && m_Size > 0) {
    m_Size = std::min(m_Size, capacity);
    std::memcpy(buffer.get(), m_Data.get(), static_cast<std::size_t>(m_Size));
    buffer[m_Size - 1] = 0;
  } else {
    buffer[0] = 0;
    m_Size = 0;
  }
  m_Data = std::move(buffer);
  m_Capacity = capacity;
}

// Takes ownership of buffer; a null buffer leaves the string unset.
void CEBStringData::SetAll(int32_t capacity, int32_t size, char *buffer) {
  m_Data.reset(buffer);
  m_Capacity = buffer ? capacity : 0;
  m_Size = buffer ? size : 0;
}
