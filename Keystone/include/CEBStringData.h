#pragma once

#include "CEBRefCounter.h"

#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <type_traits>

// Every scalar type that strings are built from and appended with.
template <class T>
concept EBScalar = std::is_arithmetic_v<T>;

// The text of one scalar, and the room that assigning or appending it asks for.
struct SEBScalarText {
  char text[32];
  int32_t length;
  int32_t request;
};

// Decimal digits of integers; "%g" (six significant digits) of floats; "true"
// or "false"; a character as itself. Never affected by the process locale.
KEYSTONE_API SEBScalarText ebScalarText(bool value);
KEYSTONE_API SEBScalarText ebScalarText(char value);
KEYSTONE_API SEBScalarText ebScalarText(int64_t value);
KEYSTONE_API SEBScalarText ebScalarText(uint64_t value);
KEYSTONE_API SEBScalarText ebScalarText(double value);

template <EBScalar T>
SEBScalarText ebToScalarText(T value) {
  if constexpr (std::same_as<T, bool> || std::same_as<T, char>)
    return ebScalarText(value);
  else if constexpr (std::is_floating_point_v<T>)
    return ebScalarText(static_cast<double>(value));
  else if constexpr (std::is_signed_v<T>)
    return ebScalarText(static_cast<int64_t>(value));
  else
    return ebScalarText(static_cast<uint64_t>(value));
}

// The reference-counted character buffer behind CEBString. Three states:
// unset (no buffer, size 0), empty text (size 1) and text (size 2 or more);
// size counts the terminating zero. Buffers grow in steps of 64 bytes.
class KEYSTONE_API CEBStringData : public CEBRefCounter {
public:
  CEBStringData() noexcept;
  // Copies the text (an unset source gives empty text); the count starts at 0.
  CEBStringData(const CEBStringData &other);
  explicit CEBStringData(const char *text);
  template <EBScalar T>
  explicit CEBStringData(T value) { AssignScalar(ebToScalarText(value)); }
  ~CEBStringData() override;

  CEBStringData &operator=(const CEBStringData &other);
  CEBStringData &operator=(const char *text);
  template <EBScalar T>
  CEBStringData &operator=(T value) {
    AssignScalar(ebToScalarText(value));
    return *this;
  }
  CEBStringData &operator+=(const CEBStringData &other);
  CEBStringData &operator+=(const char *text);
  template <EBScalar T>
  CEBStringData &operator+=(T value) {
    AppendScalar(ebToScalarText(value));
    return *this;
  }
  CEBStringData operator+(const CEBStringData &other) const;
  CEBStringData operator+(const char *text) const;
  template <EBScalar T>
  CEBStringData operator+(T value) const {
    CEBStringData result(*this);
    result.AppendScalar(ebToScalarText(value));
    return result;
  }

  // -1, 0, 1; an unset side (or a null text) sorts before every buffer.
  int32_t Compare(const CEBStringData &other) const;
  int32_t Compare(const char *text) const;
  int32_t CompareNoCase(const CEBStringData &other) const;
  int32_t CompareNoCase(const char *text) const;

  // The text; a static empty text when unset.
  operator const char *() const { return m_Data ? m_Data.get() : ""; }

  char GetAt(int32_t index) const { return m_Data[index]; }
  void SetAt(int32_t index, char c) { m_Data[index] = c; }
  // The buffer for writing; null when unset.
  char *GetData() { return m_Data.get(); }
  // Room for length characters and the terminator, keeping the text if asked.
  char *GetData(int32_t length, bool keep);
  // After writing into GetData: -1 takes the length from the terminator.
  void ReleaseData(int32_t length = -1);

  bool IsEmpty() const { return m_Size < 2; }
  int32_t GetSize() const { return m_Size == 0 ? 1 : m_Size; }
  int32_t GetLength() const { return m_Size == 0 ? 0 : m_Size - 1; }
  int32_t GetCapacity() const { return m_Capacity; }
  bool IsUnset() const { return m_Size == 0; }

  // Frees the character buffer: the text becomes unset.
  void Empty();

  int32_t FindFirst(char c, int32_t start) const;
  int32_t FindLast(char c, int32_t start) const;
  int32_t FindFirst(const char *pattern, int32_t start) const;

  void TrimLeft(char c, int32_t start);
  void TrimRight(char c, int32_t end);
  void Left(int32_t count, int32_t start, bool inverse);
  void Left(char c, bool inclusive, int32_t start, bool inverse);
  void Mid(int32_t first, int32_t last, bool inverse);
  void Mid(char c1, bool inclusive1, char c2, bool inclusive2, int32_t start, int32_t end, bool inverse);
  void Right(int32_t count, int32_t end, bool inverse);
  void Right(char c, bool inclusive, int32_t end, bool inverse);

  // Formats at most maxLength characters; size 0 when formatting fails.
  void Format(int32_t maxLength, const char *format, va_list args);

  void AssignScalar(const SEBScalarText &scalar);
  void AppendScalar(const SEBScalarText &scalar);

protected:
  void Extract(int32_t first, int32_t last, bool inverse);
  void ReAlloc(int32_t size, bool force, bool keep);
  // Adopts buffer (taken with new[]), freeing the old one.
  void SetAll(int32_t capacity, int32_t size, char *buffer);

private:
  void AssignText(const char *text, int32_t length, int32_t request);
  void AppendText(const char *text, int32_t length, int32_t request);
  // The text, or null when unset.
  const char *TextOrNull() const { return m_Size == 0 ? nullptr : m_Data.get(); }
  // Whether text points into this buffer, which a growth would free.
  bool Holds(const char *text) const { return m_Data && text >= m_Data.get() && text < m_Data.get() + m_Capacity; }

  int32_t m_Capacity = 0;
  int32_t m_Size = 0;
  std::unique_ptr<char[]> m_Data;
};
