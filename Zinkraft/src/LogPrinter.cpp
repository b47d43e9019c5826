/*
 * Writes log text to standard output, tracking the connection so that Connect and Disconnect can
 * each repeat.
 */
#include "LogPrinter.h"

#include <cstdio>

LogPrinter::LogPrinter() : CEBLogSignal(0) {}

void LogPrinter::Emit(CEBString text, uint32_t, uintptr_t) {
  const std::string_view view = text.GetView();
  std::fwrite(view.data(), 1, view.size(), stdout);
  std::fputc('\n', stdout);
}

void LogPrinter::Connect() {
  if (!m_Connected)
    m_Connected = CEBLog::OnLogConnectSignal(this) != 0;
}

void LogPrinter::Disconnect() {
  if (m_Connected)
    CEBLog::OnLogDisconnectSignalById(GetId());
  m_Connected = false;
}
