/*
 * Reads and writes a text format of nested nodes, each a header word followed by braces that hold
 * comma-separated values: bare numbers, double-quoted strings with doubled inner quotes, six-bit
 * blobs between number signs after their byte count, and raw embedded streams. Open loads the
 * whole stream into memory for reading; m_Position then walks that buffer and m_Depth follows the
 * braces entered. Writing goes straight to the stream through Put, with m_Depth giving the
 * indentation. Brace searches pass over strings and blobs that begin a value, so their contents
 * never count as structure. Macros build the forms for runs, CEBArrays and named nodes on top of
 * the one-value readers and writers.
 */
#include "CEBNodeParser.h"

#include "CEBStream.h"
#include "internal/EBCharClass.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

using ebcharclass::equalsNoCase;

namespace {

// The format's own white space; vertical tab and form feed are not in it, unlike isSpace below.
constexpr bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// White space as the C library's number conversions skip it.
constexpr bool isSpace(char c) { return isWhite(c) || c == '\v' || c == '\f'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Puts text into the string, in its own buffer when it has one unshared and
// large enough: the same text as assigning a new string, without making one.
void assign(CEBString &string, std::string_view text) {
  const auto n = static_cast<int32_t>(text.size());
  std::memcpy(string.GetData(n), text.data(), text.size());
  string.ReleaseData(n);
}

// A name given as plain text; a null one reads as empty, as an unset string.
std::string_view nameOf(const char *name) { return name ? std::string_view(name) : std::string_view(); }

// --- Numbers -------------------------------------------------------------
// Values read the way the C library's scanf conversions read them ("%hd",
// "%ld", "%f" and their unsigned forms): leading white space, a sign, digits,
// the rest of the text ignored; but never through the process locale.

struct IntegerText {
  bool negative = false;
  uint64_t magnitude = 0; // saturated at the largest 64-bit value
};

// Fails only when no digit follows the optional white space and sign, and out may already hold the
// sign by then. Digits stop at the first non-digit, so "12abc" gives 12 and " -7" gives a negative
// 7.
bool scanInteger(std::string_view text, IntegerText &out) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i]))
    ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    out.negative = text[i++] == '-';
  if (i >= text.size() || !isDigit(text[i]))
    return false;
  constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
  for (; i < text.size() && isDigit(text[i]); ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Saturates instead of wrapping: magnitude * 10 + digit fits exactly when magnitude is at most
    // (max - digit) / 10, so twenty nines stop at 18446744073709551615.
    out.magnitude = out.magnitude > (max - digit) / 10 ? max : out.magnitude * 10 + digit;
  }
  return true;
}

// strtol on a long of the given width: out-of-range values are clamped.
int64_t toSigned(const IntegerText &t, unsigned bits) {
  // With bits 32, maxPositive is 2147483647: "3000000000" gives 2147483647 and "-3000000000" gives
  // -2147483648. bits must lie in 1..64.
  const uint64_t maxPositive = (uint64_t(1) << (bits - 1)) - 1;
  if (!t.negative)
    return static_cast<int64_t>(std::min(t.magnitude, maxPositive));
  if (t.magnitude > maxPositive)
    return -static_cast<int64_t>(maxPositive) - 1;
  // Here the magnitude is at most maxPositive, so its negation fits.
  return -static_cast<int64_t>(t.magnitude);
}

// strtoul on an unsigned long of the given width: too large gives the
// largest value, a minus sign negates modulo the width.
uint64_t toUnsigned(const IntegerText &t, unsigned bits) {
  // A width of 64 is taken apart because shifting a 64-bit value by 64 is undefined.
  const uint64_t max = bits >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << bits) - 1;
  if (t.magnitude > max)
    return max;
  // The range test comes before the sign, so with 32 bits "-1" gives 4294967295 and "-5000000000"
  // gives 4294967295 as well.
  return t.negative ? (uint64_t(0) - t.magnitude) & max : t.magnitude;
}

// Short decimals, as the writer gives most of them: at most
// digits10 digits with no exponent are an integer w below 2^mantissa over
// 10^k with k small enough that 10^k is exact, and w / 10^k is then one
// correctly rounded division: the same value as the full conversion. False,
// touching nothing, for every other text.
template <class F>
bool scanShortDecimal(const char *first, const char *last, F &value) {
  // Only where arithmetic is done in the type itself.
  if constexpr (FLT_EVAL_METHOD != 0)
    return false;
  // float gives 6 digits and double 15, so w stays below 10^6 < 2^24 or 10^15 < 2^53 and converts
  // to F exactly.
  constexpr int maxDigits = std::numeric_limits<F>::digits10;
  // 10^k is exact in F while 5^k fits the significand: 5^10 is below 2^24 and 5^22 below 2^53.
  constexpr int maxExact = std::is_same_v<F, float> ? 10 : 22;
  static constexpr F powers[] = {F(1e0),  F(1e1),  F(1e2),  F(1e3),  F(1e4),  F(1e5),  F(1e6),  F(1e7),
                                 F(1e8),  F(1e9),  F(1e10), F(1e11), F(1e12), F(1e13), F(1e14), F(1e15),
                                 F(1e16), F(1e17), F(1e18), F(1e19), F(1e20), F(1e21), F(1e22)};
  uint64_t w = 0;
  int significant = 0;
  int scale = 0;
  bool anyDigit = false;
  const char *p = first;
  for (; p < last && isDigit(*p); ++p) {
    anyDigit = true;
    w = 10 * w + static_cast<uint64_t>(*p - '0');
    // Leading zeros add nothing to w and are not counted: "0.00123" ends with w 123, significant 3
    // and scale 5, giving 123 / 1e5. Once w is nonzero every digit counts, so "100" counts 3.
    significant += w != 0;
  }
  if (p < last && *p == '.') {
    for (++p; p < last && isDigit(*p); ++p) {
      anyDigit = true;
      w = 10 * w + static_cast<uint64_t>(*p - '0');
      significant += w != 0;
      ++scale;
      // Stops the fraction early; the integer loop is only checked after both loops, and any
      // unsigned wrap of w there is rejected by that check.
      if (significant > maxDigits || scale > maxExact)
        return false;
    }
  }
  // No digits (".", "inf") or an exponent leave the text to from_chars.
  if (!anyDigit || significant > maxDigits || (p < last && (*p == 'e' || *p == 'E')))
    return false;
  // Only the division rounds, so the result matches a full correctly rounded conversion.
  value = scale ? static_cast<F>(w) / powers[scale] : static_cast<F>(w);
  return true;
}

template <class F>
bool scanFloat(std::string_view text, F &value) {
  // The sign is taken here because from_chars accepts no leading plus; a second sign after it is
  // refused.
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  if (i >= text.size() || text[i] == '+' || text[i] == '-')
    return false;
  const char *first = text.data() + i;
  const char *last = text.data() + text.size();
  std::chars_format format = std::chars_format::general;
  char exponentMark = 'e';
  // More than two characters are needed, so "0x" alone reads as the decimal 0 with the rest
  // ignored. from_chars takes hex digits without the prefix, hence the skip.
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    first += 2;
    format = std::chars_format::hex;
    exponentMark = 'p';
  }
  F parsed{};
  if (format == std::chars_format::general && scanShortDecimal(first, last, parsed)) {
    value = negative ? -parsed : parsed;
    return true;
  }
  // from_chars reads the longest valid prefix and ignores the rest, as scanf does.
  const auto result = std::from_chars(first, last, parsed, format);
  if (result.ec == std::errc::result_out_of_range) {
    // As the C library: infinity when the number is too large, zero when too
    // small; a negative exponent tells which.
    const std::string_view digits(first, static_cast<std::size_t>(result.ptr - first));
    // exponentMark - 32 is the upper-case letter. npos is the largest size, so the minimum finds
    // whichever mark is present. "1e999" gives infinity and "1e-999" gives zero.
    const std::size_t mark = std::min(digits.find(exponentMark), digits.find(static_cast<char>(exponentMark - 32)));
    const bool tiny = mark != std::string_view::npos && mark + 1 < digits.size() && digits[mark + 1] == '-';
    parsed = tiny ? F(0) : std::numeric_limits<F>::infinity();
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

// "%.*g" of digits significant digits.
template <class F>
std::size_t formatGeneral(char *out, F value, int digits) {
  // The caller's buffer must hold at least 40 characters.
  return static_cast<std::size_t>(std::to_chars(out, out + 40, value, std::chars_format::general, digits).ptr - out);
}

// "%g" with the fewest significant digits, six at least, that read back as
// the same value of the value's own type: what six digits hold is written as
// it always was, and nothing else loses precision. Exponent form below 1e-4
// and from 10^digits on.
template <class F>
std::size_t formatFloat(char *out, F value) {
  char shortest[40];
  // With no precision, scientific form gives the shortest digits that read back as the same value:
  // 0.1f gives "1e-01", one digit.
  const char *end = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
  const char *mark = std::find(static_cast<const char *>(shortest), end, 'e');
  // Counts only the digits before the exponent mark, skipping the sign and the point.
  const auto digits = static_cast<int>(std::count_if(static_cast<const char *>(shortest), mark, isDigit));
  // The step between decimals of six digits is wider than the value's own:
  // where a shorter text holds the value, the nearest of six digits does.
  if (!std::isfinite(value) || digits <= 6)
    return formatGeneral(out, value, 6);
  // Next to a power of two the values below lie twice as close: the nearest
  // decimal of the shortest length may read back as another value, and one
  // digit more is then what the rounding of "%g" needs.
  int exponent = 0;
  // frexp returns a fraction of magnitude 0.5 exactly for powers of two: 1024.0 gives 0.5 and
  // exponent 11. Precision then rises one digit at a time until the text reads back through
  // scanFloat as the value. max_digits10 (9 for float, 17 for double) always reads back, and if
  // the loop ends without a match, length holds that last text.
  if (std::fabs(std::frexp(value, &exponent)) == F(0.5)) {
    F back{};
    std::size_t length = 0;
    for (int more = digits; more <= std::numeric_limits<F>::max_digits10; ++more) {
      length = formatGeneral(out, value, more);
      if (scanFloat(std::string_view(out, length), back) && back == value)
        break;
    }
    return length;
  }
  // The shortest digits, laid out as "%g" lays out that many.
  std::from_chars(mark + 1 + (mark[1] == '+'), end, exponent);
  const char *p = shortest;
  char *o = out;
  if (*p == '-')
    *o++ = *p++;
  char significand[40];
  int count = 0;
  for (; p < mark; ++p)
    if (isDigit(*p))
      significand[count++] = *p;
  // The same choice "%g" makes with precision count: "1.2345678e+05" becomes "123456.78",
  // "1.2345678e+07" becomes "12345678", and "1.2345678e+09" stays in exponent form.
  if (exponent < -4 || exponent >= count) {
    *o++ = significand[0];
    *o++ = '.';
    o = std::copy(significand + 1, significand + count, o);
    o = std::copy(mark, end, o);
  } else if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    // For exponent -3, "1.234567e-03" becomes "0." plus two zeros plus the digits: "0.001234567".
    o = std::fill_n(o, -exponent - 1, '0');
    o = std::copy(significand, significand + count, o);
  } else {
    o = std::copy(significand, significand + exponent + 1, o);
    if (count > exponent + 1) {
      *o++ = '.';
      o = std::copy(significand + exponent + 1, significand + count, o);
    }
  }
  return static_cast<std::size_t>(o - out);
}

template <class I>
std::size_t formatInteger(char *out, I value) {
  const auto result = std::to_chars(out, out + 40, value);
  return static_cast<std::size_t>(result.ptr - out);
}

// --- Blobs ---------------------------------------------------------------

// Four characters of 6 bits per three bytes; 0 is the grave accent so that no
// character is white space.
char encodeSix(unsigned value) { return value ? static_cast<char>(value + 32) : '`'; }
// Inverse of encodeSix: '`' is 96, and 96 - 32 masked to six bits is 0; characters 33..95 give
// 1..63. Any other byte still yields six bits, with no error.
unsigned decodeSix(char c) { return (static_cast<unsigned>(static_cast<unsigned char>(c)) - 32u) & 63u; }

// --- The value families, built once over the one-value operations ---------

template <class T>
using ReadOne = bool (CEBNodeParser::*)(T &);

// Stops at the first failure, leaving later elements untouched; a null pointer is accepted only
// with a count of zero.
template <class T>
bool readRun(CEBNodeParser &parser, ReadOne<T> one, T *values, uint32_t count) {
  if (!values && count)
    return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!(parser.*one)(values[i]))
      return false;
  return true;
}

// Appends until GetType reports no value: a closing brace, the end of the buffer or any character
// that begins no value ends the run. A value that fails to read is not appended.
template <class T>
bool readArray(CEBNodeParser &parser, ReadOne<T> one, CEBArray<T> *values) {
  if (!values)
    return false;
  while (parser.GetType() != CEBNodeParser::TypeNone) {
    T value{};
    if (!(parser.*one)(value))
      return false;
    values->AddLast(&value);
  }
  return true;
}

// Short-circuit order: nothing is entered when the header does not match, and LeaveNode runs only
// after the body succeeds, so after a failed body the position stays inside the node.
template <class Body>
bool readNamed(CEBNodeParser &parser, bool headerMatched, Body body) {
  return headerMatched && parser.EnterNode() && body() && parser.LeaveNode();
}

// Only the final element carries the caller's last flag; the rest get separators. Every element is
// attempted even after a failure, since ok stands second and never cuts the call short.
template <class T, class Arg>
bool writeRun(CEBNodeParser &parser, bool (CEBNodeParser::*one)(Arg, bool), const T *values, uint32_t count,
              bool last) {
  if (!values && count)
    return false;
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i)
    ok = (parser.*one)(values[i], i + 1 == count ? last : false) && ok;
  return ok;
}

// Every step is taken even after a failure, so that the depth stays right.
template <class Body>
bool writeNamed(CEBNodeParser &parser, const CEBString &name, Body body) {
  bool ok = parser.WriteNodeHeader(name);
  ok = parser.EnterNode(false) && ok;
  ok = body() && ok;
  return parser.LeaveNode(false) && ok;
}

} // namespace

// --- Life cycle ------------------------------------------------------------

CEBNodeParser::CEBNodeParser() = default;

CEBNodeParser::CEBNodeParser(CEBStream *stream, bool read, bool rewind) { Open(stream, read, rewind); }

CEBNodeParser::~CEBNodeParser() { Close(); }

// Reads GetSize() bytes from the position left after the optional rewind, and a short read fails.
// Open fails with the parser closed, because m_pStream is set only at the end. When writing, no
// buffer is made and m_Size stays 0, so reads find nothing.
bool CEBNodeParser::Open(CEBStream *stream, bool read, bool rewind) {
  Close();
  if (!stream)
    return false;
  if (rewind && stream->SetPosition(0) != 0)
    return false;
  if (read) {
    const int32_t size = stream->GetSize();
    if (size < 0)
      return false;
    auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size) + 1);
    if (stream->Read(buffer.get(), size) != size)
      return false;
    m_pBuffer = std::move(buffer);
    m_Size = static_cast<uint32_t>(size);
  }
  m_pStream = stream;
  return true;
}

// Also sets the depth back to zero, so a parser reopened for writing indents from the left margin.
void CEBNodeParser::Close() {
  m_pBuffer.reset();
  m_pStream = nullptr;
  m_Size = 0;
  m_Position = 0;
  m_Depth = 0;
}

// --- Scanning ---------------------------------------------------------------

uint32_t CEBNodeParser::FindQuote(uint32_t open) const {
  // A doubled double quote stands for one inside the text.
  uint32_t i = open + 1;
  // Returns the closing quote's index, or m_Size when there is none; for "a""b" the doubled pair
  // is stepped over and the last quote is returned.
  while (i < m_Size) {
    const void *quote = std::memchr(m_pBuffer.get() + i, '"', m_Size - i);
    if (!quote)
      return m_Size;
    const auto at = static_cast<uint32_t>(static_cast<const char *>(quote) - m_pBuffer.get());
    if (at + 1 < m_Size && m_pBuffer[at + 1] == '"') {
      i = at + 2;
      continue;
    }
    return at;
  }
  return m_Size;
}

// Returns the index just past a quoted string or blob that starts at index, otherwise index + 1.
uint32_t CEBNodeParser::SkipItem(uint32_t index) const {
  if (index >= m_Size)
    return index;
  if (m_pBuffer[index] == '"') {
    const uint32_t close = FindQuote(index);
    return close < m_Size ? close + 1 : m_Size;
  }
  if (m_pBuffer[index] == '#') {
    // Blob characters are never white space nor braces.
    uint32_t i = index;
    // The encoded characters lie in 33..96, which takes in '"', '#' and ',' but no brace or white
    // space, so the blob runs to the first of those.
    while (i < m_Size && !isWhite(m_pBuffer[i]) && m_pBuffer[i] != '{' && m_pBuffer[i] != '}')
      ++i;
    return i;
  }
  return index + 1;
}

// Strings and blobs are recognised where a value begins (after a brace, a
// comma or a blob, which has no comma of its own), so that braces and quotes
// inside them never count.
uint32_t CEBNodeParser::NextBrace(uint32_t from) const {
  // In { "a}b", x } the brace inside the quotes is passed over; in { x"} } the quote does not
  // begin a value, so the brace after it counts.
  bool valueStart = true;
  uint32_t i = from;
  while (i < m_Size) {
    const char c = m_pBuffer[i];
    if (c == '{' || c == '}')
      return i;
    if (valueStart && (c == '"' || c == '#')) {
      i = SkipItem(i);
      valueStart = c == '#';
      continue;
    }
    if (c == ',')
      valueStart = true;
    else if (!isWhite(c))
      valueStart = false;
    ++i;
  }
  return m_Size;
}

// Braces of the other kind are skipped, not counted as nesting: searching for '}' inside a node
// that still holds a child returns the child's closing brace. LeaveNode therefore expects the
// children to have been read or skipped.
uint32_t CEBNodeParser::FindBrace(uint32_t from, char brace) const {
  uint32_t i = NextBrace(from);
  while (i < m_Size && m_pBuffer[i] != brace)
    i = NextBrace(i + 1);
  return i;
}

// depth is updated in place; the brace that brings it to target or below is returned. From depth 2
// with target 1, "{ } }" goes 3, 2, 1 and returns the last brace.
uint32_t CEBNodeParser::FindClosing(uint32_t from, int32_t &depth, int32_t target) const {
  for (uint32_t i = NextBrace(from); i < m_Size; i = NextBrace(i + 1)) {
    if (m_pBuffer[i] == '{')
      ++depth;
    else if (--depth <= target)
      return i;
  }
  return m_Size;
}

// --- Reading structure ------------------------------------------------------

uint32_t CEBNodeParser::GetType() {
  // Chosen from the first character only, after EatWhite has moved the position past white space.
  // A character that matches none of the tests gives TypeNone, which ends readArray.
  EatWhite();
  if (m_Position >= m_Size)
    return TypeNone;
  const auto c = static_cast<unsigned char>(m_pBuffer[m_Position]);
  if (c == '{' || ebcharclass::isLetter(c))
    return TypeNode;
  if (c == '-' || ebcharclass::isLetterOrDigit(c))
    return TypeNumber;
  if (c == '"')
    return TypeString;
  return TypeNone;
}

// Looks no more than 256 characters ahead for '{'. Only spaces are trimmed from the header, and
// the position is left on the brace, where EnterNode finds it next. A header of spaces alone fails
// without moving. The view points into the buffer and lives only until Close or Open.
bool CEBNodeParser::ScanNodeHeader(std::string_view &header) {
  if (m_Position >= m_Size)
    return false;
  // At most 255 characters before the brace.
  const char *text = m_pBuffer.get() + m_Position;
  const void *brace = std::memchr(text, '{', std::min<uint32_t>(m_Size - m_Position, 256));
  if (!brace)
    return false;
  const auto length = static_cast<uint32_t>(static_cast<const char *>(brace) - text);
  uint32_t first = 0;
  uint32_t last = length;
  while (first < last && text[first] == ' ')
    ++first;
  while (last > first && text[last - 1] == ' ')
    --last;
  if (first == last)
    return false;
  header = std::string_view(text + first, last - first);
  m_Position += length;
  return true;
}

bool CEBNodeParser::ReadNodeHeader(CEBString &header) {
  std::string_view text;
  if (!ScanNodeHeader(text))
    return false;
  assign(header, text);
  return true;
}

// The header is consumed even when the name differs, so a failed named read leaves the position at
// the node's brace.
bool CEBNodeParser::MatchNodeHeader(std::string_view name) {
  std::string_view header;
  return ScanNodeHeader(header) && equalsNoCase(header, name);
}

bool CEBNodeParser::ReadNodeHeader(CEBString &header, const CEBString &name) {
  return ReadNodeHeader(header) && equalsNoCase(header.GetView(), name.GetView());
}

bool CEBNodeParser::ReadNodeHeader(CEBString &header, const char *name) {
  return ReadNodeHeader(header) && equalsNoCase(header.GetView(), nameOf(name));
}

// The position is restored whether the read succeeds or not, but header keeps what was read.
bool CEBNodeParser::PeekNodeHeader(CEBString &header) {
  const uint32_t position = m_Position;
  const bool result = ReadNodeHeader(header);
  m_Position = position;
  return result;
}

bool CEBNodeParser::PeekNodeHeader(CEBString &header, const CEBString &name) {
  const uint32_t position = m_Position;
  const bool result = ReadNodeHeader(header, name);
  m_Position = position;
  return result;
}

// The name is compared without regard to case, and the position does not move.
bool CEBNodeParser::IsNodeHeader(const CEBString &name) {
  CEBString header;
  return PeekNodeHeader(header, name);
}

// With no opening brace left, the position goes to the end (max keeps one already past it), so
// later reads find nothing.
bool CEBNodeParser::EnterNode() {
  const uint32_t brace = FindBrace(m_Position, '{');
  if (brace >= m_Size) {
    m_Position = std::max(m_Position, m_Size);
    return false;
  }
  m_Position = brace + 1;
  ++m_Depth;
  EatWhite();
  return true;
}

// Looks only for the next '}', so the values and any child nodes before it must already have been
// passed.
bool CEBNodeParser::LeaveNode() {
  const uint32_t brace = FindBrace(m_Position, '}');
  if (brace >= m_Size) {
    m_Position = std::max(m_Position, m_Size);
    return false;
  }
  m_Position = brace + 1;
  --m_Depth;
  EatWhite();
  return true;
}

// levels is relative to the current depth. From depth 2, levels 0 gives target 2: EnterNode raises
// the depth to 3, and FindClosing runs to the brace that brings it back to 2, skipping the next
// node whole. levels 1 only enters it. The clamp keeps extreme levels from overflowing int32.
bool CEBNodeParser::SkipNode(int32_t levels) {
  const int64_t wanted = int64_t(m_Depth) + levels;
  const auto target = static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX));
  if (!EnterNode())
    return false;
  if (m_Depth <= target)
    return true;
  const uint32_t brace = FindClosing(m_Position, m_Depth, target);
  if (brace >= m_Size) {
    m_Position = m_Size;
    return false;
  }
  m_Position = brace + 1;
  EatWhite();
  return true;
}

// --- Reading values ---------------------------------------------------------

bool CEBNodeParser::ReadPlainString(const char *&text, uint32_t &length) {
  if (m_Position >= m_Size)
    return false;
  uint32_t end = m_Position;
  // A quoted string in its place is passed over whole.
  if (m_pBuffer[end] == '"')
    end = SkipItem(end);
  while (end < m_Size && m_pBuffer[end] != ',' && m_pBuffer[end] != '}')
    ++end;
  if (end >= m_Size || end == m_Position)
    return false;
  uint32_t first = m_Position;
  uint32_t last = end;
  while (first < last && m_pBuffer[first] == ' ')
    ++first;
  while (last > first && m_pBuffer[last - 1] == ' ')
    --last;
  text = m_pBuffer.get() + first;
  length = last - first;
  m_Position = m_pBuffer[end] == ',' ? end + 1 : end;
  EatWhite();
  return true;
}

// A value that is not a string is passed over with its comma and false is returned, so callers
// move past a value of the wrong type. A string with no closing quote leaves the position just
// past the opening quote. raw still holds its quotes doubled.
bool CEBNodeParser::ScanString(std::string_view &raw) {
  if (Peek() != '"') {
    // Not a string: the value is passed over.
    while (m_Position < m_Size && m_pBuffer[m_Position] != ',' && m_pBuffer[m_Position] != '}')
      ++m_Position;
    if (m_Position < m_Size && m_pBuffer[m_Position] == ',')
      ++m_Position;
    EatWhite();
    return false;
  }
  const uint32_t start = m_Position + 1;
  const uint32_t close = FindQuote(m_Position);
  if (close >= m_Size) {
    m_Position = start;
    return false;
  }
  raw = std::string_view(m_pBuffer.get() + start, close - start);
  m_Position = close + 1;
  if (Peek() == ',')
    ++m_Position;
  EatWhite();
  return true;
}

bool CEBNodeParser::ReadString(CEBString &value) {
  std::string_view text;
  if (!ScanString(text))
    return false;
  // Without quotes inside there is nothing to undouble. Otherwise each quote is kept once and its
  // twin skipped, so a""b becomes a"b.
  if (text.find('"') == std::string_view::npos) {
    assign(value, text);
  } else {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      plain += text[i];
      if (text[i] == '"')
        ++i;
    }
    assign(value, plain);
  }
  return true;
}

// A doubled double quote inside stands for one: a text holding one is
// neither of the words, and its first character is the quote itself.
bool CEBNodeParser::ReadBOOL(bool &value) {
  std::string_view word;
  if (!ScanString(word))
    return false;
  // Any other word, "no" or "1" among them, reads as false and still succeeds.
  value = equalsNoCase(word, "yes") || equalsNoCase(word, "on") || equalsNoCase(word, "true");
  return true;
}

bool CEBNodeParser::ReadCHAR(char &value) {
  std::string_view text;
  // An empty string fails after the value has already been passed; of a longer text only the first
  // character is kept.
  if (!ScanString(text) || text.empty())
    return false;
  value = text[0];
  return true;
}

bool CEBNodeParser::ReadF32(float &value) {
  const char *text = nullptr;
  uint32_t length = 0;
  // A failed conversion still leaves the position past the value.
  return ReadPlainString(text, length) && scanFloat(std::string_view(text, length), value);
}

bool CEBNodeParser::ReadF64(double &value) {
  const char *text = nullptr;
  uint32_t length = 0;
  return ReadPlainString(text, length) && scanFloat(std::string_view(text, length), value);
}

// "%hd" and "%hu" convert into a long and keep its low 16 bits; "%ld" and
// "%lu" convert into a 32-bit long.
template <class T>
bool CEBNodeParser::ReadInteger(T &value, bool isSigned, unsigned bits) {
  const char *text = nullptr;
  uint32_t length = 0;
  IntegerText number;
  if (!ReadPlainString(text, length) || !scanInteger(std::string_view(text, length), number))
    return false;
  // The signed result goes through uint64_t so the final cast keeps its low bits: with bits 64,
  // "70000" into int16_t gives 4464 (70000 - 65536), and "-1" into uint16_t gives 65535.
  value = static_cast<T>(isSigned ? static_cast<uint64_t>(toSigned(number, bits)) : toUnsigned(number, bits));
  return true;
}

bool CEBNodeParser::ReadS16(int16_t &value) { return ReadInteger(value, true, 64); }
// At 32 bits "4294967296" clamps, giving 2147483647 for S32 and 4294967295 for U32.
bool CEBNodeParser::ReadS32(int32_t &value) { return ReadInteger(value, true, 32); }
bool CEBNodeParser::ReadU16(uint16_t &value) { return ReadInteger(value, false, 64); }
bool CEBNodeParser::ReadU32(uint32_t &value) { return ReadInteger(value, false, 32); }

// S8 and U8 go through the 16-bit conversions first, then are clamped.
bool CEBNodeParser::ReadS8(int8_t &value) {
  int16_t wide = 0;
  if (!ReadS16(wide))
    return false;
  // The clamp acts on the already truncated 16-bit value: "300" gives 127 and "-300" gives -128.
  value = static_cast<int8_t>(std::clamp<int16_t>(wide, -128, 127));
  return true;
}

bool CEBNodeParser::ReadU8(uint8_t &value) {
  uint16_t wide = 0;
  if (!ReadU16(wide))
    return false;
  // "-1" reads as 65535 through ReadU16 and so gives 255 here.
  value = static_cast<uint8_t>(std::min<uint16_t>(wide, 255));
  return true;
}

bool CEBNodeParser::ReadPathName(CEBString &value) {
  if (!ReadString(value))
    return false;
  // The path is converted in place after the quotes are undoubled.
  m_PathConverter.RelToAbs(&value);
  return true;
}

// --- Writing ------------------------------------------------------------------

bool CEBNodeParser::Put(const char *text, std::size_t length) {
  if (!m_pStream)
    return false;
  // Stream counts are 32-bit: very long texts go in chunks.
  constexpr std::size_t chunk = std::size_t(1) << 30;
  while (length > 0) {
    const auto count = static_cast<int32_t>(std::min(length, chunk));
    if (m_pStream->Write(text, count) != count)
      return false;
    text += count;
    length -= static_cast<std::size_t>(count);
  }
  return true;
}

// Each value is followed by ", " or, when last in its node, by one space. Texts up to 62
// characters go through the stack buffer, longer ones through a string.
bool CEBNodeParser::PutValue(const char *text, std::size_t length, bool last) {
  char line[64];
  if (length + 2 > sizeof(line)) {
    std::string joined(text, length);
    joined += last ? " " : ", ";
    return Put(joined.data(), joined.size());
  }
  std::memcpy(line, text, length);
  line[length++] = last ? ' ' : ',';
  if (!last)
    line[length++] = ' ';
  return Put(line, length);
}

// Doubles every quote, the inverse of ReadString: a"b is written "a""b".
bool CEBNodeParser::PutString(const CEBString &text, bool last) {
  const std::string_view view = text.GetView();
  std::string quoted;
  quoted.reserve(view.size() + 4);
  quoted += '"';
  for (const char c : view) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  quoted += last ? "\" " : "\", ";
  return Put(quoted.data(), quoted.size());
}

// Indents two spaces per depth level, none when the depth is not positive; the trailing space sets
// the header apart from the brace that follows.
bool CEBNodeParser::WriteNodeHeader(const CEBString &name) {
  std::string line(m_Depth > 0 ? 2 * static_cast<std::size_t>(m_Depth) : 0, ' ');
  line += name.GetView();
  line += ' ';
  return Put(line.data(), line.size());
}

// The depth rises before anything is written, so child headers are indented one level deeper;
// multiLine puts the children on their own lines.
bool CEBNodeParser::EnterNode(bool multiLine) {
  ++m_Depth;
  return multiLine ? Put("{\r\n", 3) : Put("{ ", 2);
}

// A single-line close has no indentation because it follows the values on the same line, so
// writeNamed writes "  Name { 1, 2 }\r\n".
bool CEBNodeParser::LeaveNode(bool multiLine) {
  --m_Depth;
  std::string line(multiLine && m_Depth > 0 ? 2 * static_cast<std::size_t>(m_Depth) : 0, ' ');
  line += "}\r\n";
  return Put(line.data(), line.size());
}

bool CEBNodeParser::WriteBOOL(bool value, bool last) {
  // Written quoted, so ReadBOOL reads it back through ScanString as a string.
  return value ? PutValue("\"true\"", 6, last) : PutValue("\"false\"", 7, last);
}

bool CEBNodeParser::WriteF32(float value, bool last) {
  char text[48];
  return PutValue(text, formatFloat(text, value), last);
}

bool CEBNodeParser::WriteF64(double value, bool last) {
  char text[48];
  return PutValue(text, formatFloat(text, value), last);
}

// The narrow types widen to 32 bits and share one formatter.
bool CEBNodeParser::WriteS8(int8_t value, bool last) { return WriteS32(value, last); }
bool CEBNodeParser::WriteS16(int16_t value, bool last) { return WriteS32(value, last); }

bool CEBNodeParser::WriteS32(int32_t value, bool last) {
  char text[48];
  return PutValue(text, formatInteger(text, value), last);
}

bool CEBNodeParser::WriteU8(uint8_t value, bool last) { return WriteU32(value, last); }
bool CEBNodeParser::WriteU16(uint16_t value, bool last) { return WriteU32(value, last); }

bool CEBNodeParser::WriteU32(uint32_t value, bool last) {
  char text[48];
  return PutValue(text, formatInteger(text, value), last);
}

bool CEBNodeParser::WriteString(const CEBString &value, bool last) { return PutString(value, last); }

bool CEBNodeParser::WritePathName(const CEBString &value, bool last) {
  return PutString(m_PathConverter.AbsToRel(value), last);
}

// Written bare, so it reads back as a plain value but not as any number.
bool CEBNodeParser::WriteEmpty(bool last) { return PutValue("*", 1, last); }

// --- The families -------------------------------------------------------------

#define EB_READ_FAMILY(F, T)                                                                                        \
  bool CEBNodeParser::Read##F(T *values, uint32_t count) {                                                          \
    return readRun<T>(*this, &CEBNodeParser::Read##F, values, count);                                               \
  }                                                                                                                 \
  bool CEBNodeParser::Read##F(CEBArray<T> *values) { return readArray<T>(*this, &CEBNodeParser::Read##F, values); } \
  bool CEBNodeParser::Read##F(const CEBString &name, T &value) {                                                    \
    return readNamed(*this, MatchNodeHeader(name.GetView()), [&] { return Read##F(value); });                       \
  }                                                                                                                 \
  bool CEBNodeParser::Read##F(const CEBString &name, T *values, uint32_t count) {                                   \
    return readNamed(*this, MatchNodeHeader(name.GetView()), [&] { return Read##F(values, count); });               \
  }                                                                                                                 \
  bool CEBNodeParser::Read##F(const CEBString &name, CEBArray<T> *values) {                                         \
    return readNamed(*this, MatchNodeHeader(name.GetView()), [&] { return Read##F(values); });                      \
  }                                                                                                                 \
  bool CEBNodeParser::Read##F(const char *name, T &value) {                                                         \
    return readNamed(*this, MatchNodeHeader(nameOf(name)), [&] { return Read##F(value); });                         \
  }                                                                                                                 \
  bool CEBNodeParser::Read##F(const char *name, T *values, uint32_t count) {                                        \
    return readNamed(*this, MatchNodeHeader(nameOf(name)), [&] { return Read##F(values, count); });                 \
  }                                                                                                                 \
  bool CEBNodeParser::Read##F(const char *name, CEBArray<T> *values) {                                              \
    return readNamed(*this, MatchNodeHeader(nameOf(name)), [&] { return Read##F(values); });                        \
  }

// Run forms pass last only to the final element. Named forms wrap one value, a run or a CEBArray
// in "name { ... }" on one line, with the values ending as last. A null CEBArray fails before
// anything is written.
#define EB_WRITE_FAMILY(F, T, Arg)                                                                                  \
  bool CEBNodeParser::Write##F(const T *values, uint32_t count, bool last) {                                        \
    return writeRun<T, Arg>(*this, &CEBNodeParser::Write##F, values, count, last);                                  \
  }                                                                                                                 \
  bool CEBNodeParser::Write##F(const CEBArray<T> *values, bool last) {                                              \
    return values && Write##F(values->GetObjects(), static_cast<uint32_t>(values->GetSize()), last);               \
  }                                                                                                                 \
  bool CEBNodeParser::Write##F(const CEBString &name, Arg value) {                                                  \
    return writeNamed(*this, name, [&] { return Write##F(value, true); });                                          \
  }                                                                                                                 \
  bool CEBNodeParser::Write##F(const CEBString &name, const T *values, uint32_t count) {                            \
    return writeNamed(*this, name, [&] { return Write##F(values, count, true); });                                  \
  }                                                                                                                 \
  bool CEBNodeParser::Write##F(const CEBString &name, const CEBArray<T> *values) {                                  \
    return writeNamed(*this, name, [&] { return Write##F(values, true); });                                         \
  }

// Each named read first matches the header without regard to case, then enters, reads and leaves.
EB_READ_FAMILY(BOOL, bool)
EB_READ_FAMILY(CHAR, char)
EB_READ_FAMILY(F32, float)
EB_READ_FAMILY(F64, double)
EB_READ_FAMILY(S8, int8_t)
EB_READ_FAMILY(S16, int16_t)
EB_READ_FAMILY(S32, int32_t)
EB_READ_FAMILY(U8, uint8_t)
EB_READ_FAMILY(U16, uint16_t)
EB_READ_FAMILY(U32, uint32_t)
EB_READ_FAMILY(String, CEBString)
EB_READ_FAMILY(PathName, CEBString)

EB_WRITE_FAMILY(BOOL, bool, bool)
EB_WRITE_FAMILY(F32, float, float)
EB_WRITE_FAMILY(F64, double, double)
EB_WRITE_FAMILY(S8, int8_t, int8_t)
EB_WRITE_FAMILY(S16, int16_t, int16_t)
EB_WRITE_FAMILY(S32, int32_t, int32_t)
EB_WRITE_FAMILY(U8, uint8_t, uint8_t)
EB_WRITE_FAMILY(U16, uint16_t, uint16_t)
EB_WRITE_FAMILY(U32, uint32_t, uint32_t)
EB_WRITE_FAMILY(String, CEBString, const CEBString &)
EB_WRITE_FAMILY(PathName, CEBString, const CEBString &)

#undef EB_READ_FAMILY
#undef EB_WRITE_FAMILY

// --- Blobs --------------------------------------------------------------------

bool CEBNodeParser::WriteData(const void *bytes, uint32_t length) {
  // The blob is written as its byte count, a comma, then '#', the encoded characters and "# ".
  // With no comma after the blob, NextBrace treats what follows as a new value start.
  if (!bytes && length)
    return false;
  bool ok = WriteU32(length, false);
  const auto *in = static_cast<const unsigned char *>(bytes);
  // Encoded in chunks, so that a large blob needs no copy of its own size.
  constexpr uint32_t groupsPerChunk = 16384;
  std::string chunk;
  chunk.reserve(4 * groupsPerChunk + 2);
  chunk += '#';
  for (uint32_t done = 0; done < length;) {
    // Each chunk except the last holds a multiple of three bytes, so no group of three straddles
    // two chunks.
    const uint32_t take = std::min<uint32_t>(length - done, 3 * groupsPerChunk);
    for (uint32_t i = 0; i < take; i += 3) {
      const unsigned b0 = in[done + i];
      // Bytes past the end count as zero: 4 bytes still make 8 characters.
      const unsigned b1 = i + 1 < take ? in[done + i + 1] : 0;
      const unsigned b2 = i + 2 < take ? in[done + i + 2] : 0;
      // The bytes 0x4D 0x61 0x6E split into six-bit values 19, 22, 5 and 46, written '3', '6', '%'
      // and 'N'.
      chunk += encodeSix(b0 >> 2);
      chunk += encodeSix(((b0 & 3u) << 4) | (b1 >> 4));
      chunk += encodeSix(((b1 & 15u) << 2) | (b2 >> 6));
      chunk += encodeSix(b2 & 63u);
    }
    done += take;
    if (done < length) {
      ok = Put(chunk.data(), chunk.size()) && ok;
      chunk.clear();
    }
  }
  chunk += "# ";
  return Put(chunk.data(), chunk.size()) && ok;
}

// length is the buffer's capacity on entry and the byte count on return. A count over the capacity
// fails after the count has been read.
bool CEBNodeParser::ReadData(void *buffer, uint32_t &length) {
  uint32_t count = 0;
  if (!ReadU32(count) || count > length || (!buffer && count) || Peek() != '#')
    return false;
  const uint64_t first = uint64_t(m_Position) + 1;
  // Four characters for each group of three bytes, including a partial group: 5 bytes need 8.
  const uint64_t characters = 4 * ((uint64_t(count) + 2) / 3);
  // The closing number sign must follow the characters.
  if (first + characters >= m_Size || m_pBuffer[first + characters] != '#')
    return false;
  const char *text = m_pBuffer.get() + first;
  auto *out = static_cast<unsigned char *>(buffer);
  for (uint32_t i = 0; i < count; i += 3, text += 4) {
    const unsigned v0 = decodeSix(text[0]);
    const unsigned v1 = decodeSix(text[1]);
    const unsigned v2 = decodeSix(text[2]);
    const unsigned v3 = decodeSix(text[3]);
    out[i] = static_cast<unsigned char>((v0 << 2) | (v1 >> 4));
    if (i + 1 < count)
      out[i + 1] = static_cast<unsigned char>(((v1 & 15u) << 4) | (v2 >> 2));
    if (i + 2 < count)
      out[i + 2] = static_cast<unsigned char>(((v2 & 3u) << 6) | v3);
  }
  // Moves past the closing number sign.
  m_Position = static_cast<uint32_t>(first + characters + 1);
  EatWhite();
  length = count;
  return true;
}

bool CEBNodeParser::WriteData(const CEBString &name, const void *bytes, uint32_t length) {
  return writeNamed(*this, name, [&] { return WriteData(bytes, length); });
}

bool CEBNodeParser::ReadData(const CEBString &name, void *buffer, uint32_t &length) {
  return readNamed(*this, MatchNodeHeader(name.GetView()), [&] { return ReadData(buffer, length); });
}

bool CEBNodeParser::ReadData(const char *name, void *buffer, uint32_t &length) {
  return readNamed(*this, MatchNodeHeader(nameOf(name)), [&] { return ReadData(buffer, length); });
}

// --- Embedded streams ---------------------------------------------------------

bool CEBNodeParser::WriteStream(CEBStream *source) {
  // The source is copied whole from position 0, unescaped, between "Stream {\r\n" and an indented
  // "}\r\n"; ReadStream finds its end by counting braces outside strings and blobs.
  if (!source || !m_pStream)
    return false;
  bool ok = WriteNodeHeader("Stream");
  ok = EnterNode(true) && ok;
  source->SetPosition(0);
  if (m_pStream->Write(source) <= 0)
    return false;
  return LeaveNode(true) && ok;
}

bool CEBNodeParser::ReadStream(CEBStream *target) {
  CEBString header;
  // The header is matched without regard to case and consumed. first then comes after EnterNode's
  // EatWhite, so the line end after the brace and any leading white space of the content are not
  // copied.
  if (!target || !ReadNodeHeader(header, "Stream") || !EnterNode())
    return false;
  const uint32_t first = m_Position;
  int32_t depth = m_Depth;
  // The target is one level below the Stream node's inner depth, so the search ends at the brace
  // that closes that node.
  const uint32_t brace = FindClosing(first, depth, m_Depth - 1);
  if (brace >= m_Size) {
    m_Position = m_Size;
    return false;
  }
  m_Depth = depth;
  m_Position = brace + 1;
  EatWhite();
  // The character before the closing brace is the writer's own (a line end or
  // the last space of the indentation); anything else is the content's.
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  const uint32_t last = brace > first && blank(m_pBuffer[brace - 1]) ? brace - 1 : brace;
  const auto length = static_cast<int32_t>(last - first);
  return target->Write(m_pBuffer.get() + first, length) == length;
}
