#pragma once

#include "pxwInput.h"

// The wait cursor for the scope of a command that may take long.
class CWaitCursor {
public:
  CWaitCursor() { pxwMouseSetCursorFromResource(nullptr, IDC_WAIT); }
  ~CWaitCursor() { pxwMouseResetCursor(); }
  CWaitCursor(const CWaitCursor &) = delete;
  CWaitCursor &operator=(const CWaitCursor &) = delete;
};
