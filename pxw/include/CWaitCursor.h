#pragma once

#include "pxwInput.h"

// The wait cursor for the scope of a command that may take long (header
// only: the program and the plug-ins use it alike).
class CWaitCursor {
public:
  CWaitCursor() { pxwMouseSetCursorFromResource(nullptr, IDC_WAIT); }
  ~CWaitCursor() { pxwMouseResetCursor(); }
  CWaitCursor(const CWaitCursor &) = delete;
  CWaitCursor &operator=(const CWaitCursor &) = delete;
};
