/*
 * Shows a message through the installed hook, or logs it as a warning when no hook is set.
 */
#include "CEBMessageBox.h"

#include "CEBLog.h"

constinit CEBMessageBox::Hook CEBMessageBox::m_Hook = nullptr;

void CEBMessageBox::Show(const CEBString &title, const CEBString &text) {
  if (m_Hook)
    m_Hook(title, text);
  else
    CEBLog::Warning(text);
}
