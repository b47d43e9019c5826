#pragma once

#include "CEBShareable.h"
#include "CEBString.h"

#include <cstdarg>

// A small error object carrying a formatted message (at most 256
// characters) that it can send to the log. Never thrown across a library
// boundary.
class KEYSTONE_API CEBException : public CEBShareable {
public:
  static constexpr int32_t m_MaxMessage = 256;

  CEBException();
  explicit CEBException(const char *format, ...) __attribute__((format(printf, 2, 3)));
  CEBException(const char *format, va_list args) __attribute__((format(printf, 2, 0)));
  CEBException(const CEBException &other) = default;
  CEBException &operator=(const CEBException &other) = default;
  ~CEBException() override;

  CEBString GetMessageA() const { return m_Message; }
  // Replaces the text of out by the formatted text, at most 256 characters.
  static void GetMessageA(CEBString *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
  static void GetMessageA(CEBString *out, const char *format, va_list args) __attribute__((format(printf, 2, 0)));

  // Sends the message to the log as information, data word 0.
  virtual void Log();
  static void Log(const char *format, ...) __attribute__((format(printf, 1, 2)));

private:
  CEBString m_Message;
};
