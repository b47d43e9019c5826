#pragma once

#include "CEBLog.h"

// Prints every log message, its text and a newline, on standard output; the
// level is not printed. The program connects it first and removes it last.
class LogPrinter final : public CEBLogSignal {
public:
  LogPrinter();
  void Emit(CEBString text, uint32_t level, uintptr_t data) override;

  // Appends the printer to CEBLog's OnLog array; Disconnect takes it out.
  void Connect();
  void Disconnect();

private:
  bool m_Connected = false;
};
