/*
 * Formats printf-style text into a buffer of m_MaxMessage characters and stores it as the
 * exception's message. The variadic forms forward to the va_list form. Log sends either the stored
 * message or a newly formatted one to CEBLog as info.
 */
#include "CEBException.h"

#include "CEBLog.h"
#include "EBFormat.h"

CEBException::CEBException() = default;

CEBException::CEBException(const char *format, ...) {
  va_list args;
  va_start(args, format);
  GetMessageA(&m_Message, format, args);
  va_end(args);
}

CEBException::CEBException(const char *format, va_list args) { GetMessageA(&m_Message, format, args); }

CEBException::~CEBException() = default;

void CEBException::GetMessageA(CEBString *out, const char *format, ...) {
  va_list args;
  va_start(args, format);
  GetMessageA(out, format, args);
  va_end(args);
}

void CEBException::GetMessageA(CEBString *out, const char *format, va_list args) {
  if (!out)
    return;
  // Formatted aside first: the arguments may point into out's own text.
  char text[m_MaxMessage + 1];
  // A null format or a formatting failure gives an empty message rather than partial text.
  if (!format || ebVFormat(text, sizeof text, format, args) < 0)
    text[0] = 0;
  *out = text;
}

void CEBException::Log() { CEBLog::Info(m_Message, 0); }

void CEBException::Log(const char *format, ...) {
  CEBString message;
  va_list args;
  va_start(args, format);
  GetMessageA(&message, format, args);
  va_end(args);
  CEBLog::Info(message, 0);
}
