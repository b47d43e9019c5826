#include "CEBException.h"

#include "CEBLog.h"
#include "internal/EBFormat.h"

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
  char *buffer = out->GetData(m_MaxMessage);
  if (!format || ebVFormat(buffer, m_MaxMessage + 1, format, args) < 0)
    buffer[0] = 0;
  out->ReleaseData(-1);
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
