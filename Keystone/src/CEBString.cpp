/*
 * Gives a text handle that shares a reference-counted CEBStringData buffer with its copies and
 * takes a private copy through ReAlloc before any change (copy on write). Each handle holds
 * exactly one reference, taken by Take and given back on destruction or reassignment. A buffer
 * whose count has reached the maximum is never shared further: copying it allocates. The Get
 * variants and operator+ work on a deep copy and leave the source unchanged.
 */
#include "CEBString.h"

#include <cstring>

namespace {

// A buffer that holds as many references as its count can take is not shared
// any further: the new holder gets a copy of its own.
bool IsSaturated(CEBStringData *data) { return data->GetRef() >= CEBRefCounter::m_MaxRef; }

// Adds the handle's reference and returns the same buffer, so a constructor can take it in its
// initializer.
CEBStringData *Take(CEBStringData *data) {
  data->AddRef();
  return data;
}

} // namespace

CEBString::CEBString() : m_pData(Take(new CEBStringData)) {}

// Shares other's buffer unless it is saturated, in which case the text is copied.
CEBString::CEBString(const CEBString &other)
    : CEBShareable(other),
      m_pData(Take(IsSaturated(other.m_pData) ? new CEBStringData(*other.m_pData) : other.m_pData)) {}

// Setting deep forces a private buffer, which operator+ and the Get variants then change freely.
CEBString::CEBString(const CEBString &other, bool deep)
    : CEBShareable(other), m_pData(Take(deep || IsSaturated(other.m_pData) ? new CEBStringData(*other.m_pData)
                                                                           : other.m_pData)) {}

CEBString::CEBString(const char *text) : m_pData(Take(new CEBStringData(text))) {}

// GetData(n, false) sizes the buffer without keeping its text; ReleaseData(n) puts the terminator
// after the n copied bytes, which may include zero bytes.
CEBString::CEBString(std::string_view text) : CEBString() {
  const auto n = static_cast<int32_t>(text.size());
  std::memcpy(m_pData->GetData(n, false), text.data(), text.size());
  m_pData->ReleaseData(n);
}

CEBString::~CEBString() { m_pData->Release(); }

// Sharing takes the new reference before giving up the old one; a saturated source is copied into
// a buffer of this handle's own instead.
CEBString &CEBString::operator=(const CEBString &other) {
  if (m_pData == other.m_pData)
    return *this;
  if (IsSaturated(other.m_pData)) {
    ReAlloc();
    *m_pData = *other.m_pData;
    return *this;
  }
  other.m_pData->AddRef();
  m_pData->Release();
  m_pData = other.m_pData;
  return *this;
}

// Unsharing first leaves other handles with their old text.
CEBString &CEBString::operator=(const char *text) {
  ReAlloc();
  *m_pData = text;
  return *this;
}

CEBString &CEBString::operator+=(const CEBString &other) {
  // Keep the other's buffer alive: it may be the one this handle lets go of.
  const CEBString keep(other);
  ReAlloc();
  *m_pData += *keep.m_pData;
  return *this;
}

CEBString &CEBString::operator+=(const char *text) {
  ReAlloc();
  *m_pData += text;
  return *this;
}

CEBString CEBString::operator+(const CEBString &other) const {
  // The deep copy keeps this operand unchanged; other's text is appended to it.
  CEBString result(*this, true);
  *result.m_pData += *other.m_pData;
  return result;
}

CEBString CEBString::operator+(const char *text) const {
  CEBString result(*this, true);
  *result.m_pData += text;
  return result;
}

int32_t CEBString::Compare(const CEBString &other) const { return m_pData->Compare(*other.m_pData); }
int32_t CEBString::Compare(const char *text) const { return m_pData->Compare(text); }
int32_t CEBString::CompareNoCase(const CEBString &other) const { return m_pData->CompareNoCase(*other.m_pData); }
int32_t CEBString::CompareNoCase(const char *text) const { return m_pData->CompareNoCase(text); }

// An unset side equals only another unset side; otherwise texts are compared with ASCII case
// ignored.
bool CEBString::IsEqualNoCase(const CEBString &other) const {
  if (IsUnset() || other.IsUnset())
    return IsUnset() && other.IsUnset();
  return m_pData->CompareNoCase(*other.m_pData) == 0;
}

// Null text or an unset handle never compares equal.
bool CEBString::IsEqualNoCase(const char *text) const {
  if (IsUnset() || !text)
    return false;
  return m_pData->CompareNoCase(text) == 0;
}

void CEBString::SetAt(int32_t index, char c) {
  ReAlloc();
  m_pData->SetAt(index, c);
}

// The returned pointer writes into a buffer that no other handle sees; a later call that grows or
// unshares the buffer can replace it.
char *CEBString::GetData() {
  ReAlloc();
  return m_pData->GetData();
}

// Unlike the string_view constructor, keep is true here, so the current text stays in the resized
// buffer.
char *CEBString::GetData(int32_t length) {
  ReAlloc();
  return m_pData->GetData(length, true);
}

void CEBString::ReleaseData(int32_t length) {
  ReAlloc();
  m_pData->ReleaseData(length);
}

void CEBString::Empty() {
  if (m_pData->GetRef() > 1) {
    // Nothing of the shared text is needed: start over with a buffer of our own.
    m_pData->Release();
    m_pData = Take(new CEBStringData);
    return;
  }
  // Only this handle holds the buffer, so it is emptied in place.
  m_pData->Empty();
}

// Each changing method unshares first, then cuts in place and returns *this for chaining.
CEBString &CEBString::Left(int32_t count, int32_t start) {
  ReAlloc();
  m_pData->Left(count, start, false);
  return *this;
}

CEBString &CEBString::Left(char c, bool inclusive, int32_t start) {
  ReAlloc();
  m_pData->Left(c, inclusive, start, false);
  return *this;
}

// The Inverse variants remove the same range instead of keeping it.
CEBString &CEBString::LeftInverse(int32_t count, int32_t start) {
  ReAlloc();
  m_pData->Left(count, start, true);
  return *this;
}

CEBString &CEBString::LeftInverse(char c, bool inclusive, int32_t start) {
  ReAlloc();
  m_pData->Left(c, inclusive, start, true);
  return *this;
}

CEBString &CEBString::Mid(int32_t first, int32_t last) {
  ReAlloc();
  m_pData->Mid(first, last, false);
  return *this;
}

CEBString &CEBString::Mid(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start, int32_t end) {
  ReAlloc();
  m_pData->Mid(c1, inclusive1, c2, inclusive2, start, end, false);
  return *this;
}

CEBString &CEBString::MidInverse(int32_t first, int32_t last) {
  ReAlloc();
  m_pData->Mid(first, last, true);
  return *this;
}

CEBString &CEBString::MidInverse(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start, int32_t end) {
  ReAlloc();
  m_pData->Mid(c1, inclusive1, c2, inclusive2, start, end, true);
  return *this;
}

CEBString &CEBString::Right(int32_t count, int32_t end) {
  ReAlloc();
  m_pData->Right(count, end, false);
  return *this;
}

CEBString &CEBString::Right(char c, bool inclusive, int32_t end) {
  ReAlloc();
  m_pData->Right(c, inclusive, end, false);
  return *this;
}

CEBString &CEBString::RightInverse(int32_t count, int32_t end) {
  ReAlloc();
  m_pData->Right(count, end, true);
  return *this;
}

CEBString &CEBString::RightInverse(char c, bool inclusive, int32_t end) {
  ReAlloc();
  m_pData->Right(c, inclusive, end, true);
  return *this;
}

CEBString &CEBString::TrimLeft(char c, int32_t start) {
  ReAlloc();
  m_pData->TrimLeft(c, start);
  return *this;
}

CEBString &CEBString::TrimRight(char c, int32_t end) {
  ReAlloc();
  m_pData->TrimRight(c, end);
  return *this;
}

// The Get variants apply the same cut to a deep copy and return it, leaving this string as it was.
CEBString CEBString::GetLeft(int32_t count, int32_t start) const { return CEBString(*this, true).Left(count, start); }
CEBString CEBString::GetLeft(char c, bool inclusive, int32_t start) const {
  return CEBString(*this, true).Left(c, inclusive, start);
}
CEBString CEBString::GetLeftInverse(int32_t count, int32_t start) const {
  return CEBString(*this, true).LeftInverse(count, start);
}
CEBString CEBString::GetLeftInverse(char c, bool inclusive, int32_t start) const {
  return CEBString(*this, true).LeftInverse(c, inclusive, start);
}
CEBString CEBString::GetMid(int32_t first, int32_t last) const { return CEBString(*this, true).Mid(first, last); }
CEBString CEBString::GetMid(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start, int32_t end) const {
  return CEBString(*this, true).Mid(c1, inclusive1, c2, inclusive2, start, end);
}
CEBString CEBString::GetMidInverse(int32_t first, int32_t last) const {
  return CEBString(*this, true).MidInverse(first, last);
}
CEBString CEBString::GetMidInverse(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start,
                                   int32_t end) const {
  return CEBString(*this, true).MidInverse(c1, inclusive1, c2, inclusive2, start, end);
}
CEBString CEBString::GetRight(int32_t count, int32_t end) const { return CEBString(*this, true).Right(count, end); }
CEBString CEBString::GetRight(char c, bool inclusive, int32_t end) const {
  return CEBString(*this, true).Right(c, inclusive, end);
}
CEBString CEBString::GetRightInverse(int32_t count, int32_t end) const {
  return CEBString(*this, true).RightInverse(count, end);
}
CEBString CEBString::GetRightInverse(char c, bool inclusive, int32_t end) const {
  return CEBString(*this, true).RightInverse(c, inclusive, end);
}
CEBString CEBString::GetTrimLeft(char c, int32_t start) const { return CEBString(*this, true).TrimLeft(c, start); }
CEBString CEBString::GetTrimRight(char c, int32_t end) const { return CEBString(*this, true).TrimRight(c, end); }

CEBString &CEBString::Format(int32_t maxLength, const char *format, ...) {
  va_list args;
  va_start(args, format);
  // FormatV takes the va_list started here; va_end follows once it has been used.
  FormatV(maxLength, format, args);
  va_end(args);
  return *this;
}

CEBString &CEBString::FormatV(int32_t maxLength, const char *format, va_list args) {
  ReAlloc();
  m_pData->Format(maxLength, format, args);
  return *this;
}

// Copies only while the buffer is shared: with two handles on one buffer, this one takes a private
// copy and the old buffer's count drops to one. The copy's reference is taken before the old one
// is given back.
void CEBString::ReAlloc() {
  if (m_pData->GetRef() <= 1)
    return;
  CEBStringData *own = Take(new CEBStringData(*m_pData));
  m_pData->Release();
  m_pData = own;
}

// Builds a handle from text and appends string through the member operator+, so a char pointer can
// stand on the left.
CEBString operator+(const char *text, const CEBString &string) { return CEBString(text) + string; }
