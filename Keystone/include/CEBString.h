#pragma once

#include "CEBArray.h"
#include "CEBShareable.h"
#include "CEBStringData.h"

#include <cstdarg>
#include <cstdint>
#include <string_view>

// The one string type: a small handle, passed by value, over a shared
// CEBStringData. Copying shares the buffer; the first change through a handle
// whose buffer is shared gives it its own copy. Characters are plain bytes.
//
// A default-constructed string is unset: it reads as empty text, yet compares
// below every string that holds a buffer, empty text included.
class KEYSTONE_API CEBString : public CEBShareable {
public:
  CEBString();
  CEBString(const CEBString &other);
  // deep: an own copy of the text (an unset source gives empty text).
  CEBString(const CEBString &other, bool deep);
  // A null text gives an unset string.
  CEBString(const char *text);
  explicit CEBString(std::string_view text);
  template <EBScalar T>
  explicit CEBString(T value) : CEBString() { m_pData->AssignScalar(ebToScalarText(value)); }
  ~CEBString() override;

  CEBString &operator=(const CEBString &other);
  CEBString &operator=(const char *text);
  template <EBScalar T>
  CEBString &operator=(T value) {
    ReAlloc();
    m_pData->AssignScalar(ebToScalarText(value));
    return *this;
  }

  CEBString &operator+=(const CEBString &other);
  CEBString &operator+=(const char *text);
  template <EBScalar T>
  CEBString &operator+=(T value) {
    ReAlloc();
    m_pData->AppendScalar(ebToScalarText(value));
    return *this;
  }

  CEBString operator+(const CEBString &other) const;
  CEBString operator+(const char *text) const;
  template <EBScalar T>
  CEBString operator+(T value) const {
    CEBString result(*this, true);
    result.m_pData->AppendScalar(ebToScalarText(value));
    return result;
  }

  // A null text counts as unset in every comparison.
  bool operator==(const CEBString &other) const { return Compare(other) == 0; }
  bool operator==(const char *text) const { return Compare(text) == 0; }
  bool operator!=(const CEBString &other) const { return Compare(other) != 0; }
  bool operator!=(const char *text) const { return Compare(text) != 0; }
  // Byte order; exactly -1, 0 or 1.
  int32_t Compare(const CEBString &other) const;
  int32_t Compare(const char *text) const;
  // Letters compared in lower case (ASCII); negative, 0 or positive.
  int32_t CompareNoCase(const CEBString &other) const;
  int32_t CompareNoCase(const char *text) const;
  bool IsEqualNoCase(const CEBString &other) const;
  bool IsEqualNoCase(const char *text) const;

  // The text; an empty text when unset.
  operator const char *() const { return *m_pData; }
  const char *GetText() const { return *m_pData; }
  std::string_view GetView() const { return std::string_view(*m_pData, static_cast<std::size_t>(GetLength())); }

  // The caller keeps 0 <= index < length.
  char GetAt(int32_t index) const { return m_pData->GetAt(index); }
  void SetAt(int32_t index, char c);
  // The buffer for writing (null when unset); own buffer first.
  char *GetData();
  // Room for length characters and the terminator, keeping the text.
  char *GetData(int32_t length);
  // After writing through GetData: -1 takes the length from the terminator.
  void ReleaseData(int32_t length = -1);

  bool IsEmpty() const { return m_pData->IsEmpty(); }
  bool IsUnset() const { return m_pData->IsUnset(); }
  int32_t GetSize() const { return m_pData->GetSize(); }
  int32_t GetLength() const { return m_pData->GetLength(); }
  // Makes the string unset.
  void Empty();

  // Cuts in place. Positions are byte indexes; an end of -1 is the last
  // character. The Inverse forms remove the range that the plain form keeps.
  CEBString &Left(int32_t count, int32_t start = 0);
  CEBString &Left(char c, bool inclusive, int32_t start = 0);
  CEBString &LeftInverse(int32_t count, int32_t start = 0);
  CEBString &LeftInverse(char c, bool inclusive, int32_t start = 0);
  CEBString &Mid(int32_t first, int32_t last);
  CEBString &Mid(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start = 0, int32_t end = -1);
  CEBString &MidInverse(int32_t first, int32_t last);
  CEBString &MidInverse(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start = 0, int32_t end = -1);
  CEBString &Right(int32_t count, int32_t end = -1);
  CEBString &Right(char c, bool inclusive, int32_t end = -1);
  CEBString &RightInverse(int32_t count, int32_t end = -1);
  CEBString &RightInverse(char c, bool inclusive, int32_t end = -1);
  CEBString &TrimLeft(char c = ' ', int32_t start = 0);
  CEBString &TrimRight(char c = ' ', int32_t end = -1);

  // The same cuts applied to a copy; this string is unchanged.
  CEBString GetLeft(int32_t count, int32_t start = 0) const;
  CEBString GetLeft(char c, bool inclusive, int32_t start = 0) const;
  CEBString GetLeftInverse(int32_t count, int32_t start = 0) const;
  CEBString GetLeftInverse(char c, bool inclusive, int32_t start = 0) const;
  CEBString GetMid(int32_t first, int32_t last) const;
  CEBString GetMid(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start = 0, int32_t end = -1) const;
  CEBString GetMidInverse(int32_t first, int32_t last) const;
  CEBString GetMidInverse(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start = 0,
                          int32_t end = -1) const;
  CEBString GetRight(int32_t count, int32_t end = -1) const;
  CEBString GetRight(char c, bool inclusive, int32_t end = -1) const;
  CEBString GetRightInverse(int32_t count, int32_t end = -1) const;
  CEBString GetRightInverse(char c, bool inclusive, int32_t end = -1) const;
  CEBString GetTrimLeft(char c = ' ', int32_t start = 0) const;
  CEBString GetTrimRight(char c = ' ', int32_t end = -1) const;

  // -1 when not found or start lies beyond the last character.
  int32_t FindFirst(char c, int32_t start = 0) const { return m_pData->FindFirst(c, start); }
  int32_t FindLast(char c, int32_t start = -1) const { return m_pData->FindLast(c, start); }
  int32_t FindFirst(const char *pattern, int32_t start = 0) const { return m_pData->FindFirst(pattern, start); }

  // printf-style, at most maxLength characters (longer results are cut),
  // numbers always in the "C" locale. Unset when formatting fails.
  CEBString &Format(int32_t maxLength, const char *format, ...) __attribute__((format(printf, 3, 4)));
  CEBString &FormatV(int32_t maxLength, const char *format, va_list args) __attribute__((format(printf, 3, 0)));

protected:
  // Copy-on-write: gives this handle its own buffer when the buffer is shared.
  void ReAlloc();

private:
  CEBStringData *m_pData;
};

KEYSTONE_API CEBString operator+(const char *text, const CEBString &string);

// Arrays of strings are built once, in Keystone.
extern template class KEYSTONE_API CEBArray<CEBString>;
