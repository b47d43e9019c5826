#pragma once

#include "ZnKernelExport.h"

// What one edit changed, recorded so that it can be swapped back: a state
// keeps a copy of data that it exchanges with the live data, so the same
// exchange serves undo and redo. States find their objects again by the
// 16-bit object id, so they survive the objects' deletion and re-creation;
// 0xFFFF stands for "no object".
class ZNKERNEL_API ZnState {
public:
  static constexpr unsigned short m_NoObject = 0xFFFF;

  ZnState() = default;
  ZnState(const ZnState &) = delete;
  ZnState &operator=(const ZnState &) = delete;
  virtual ~ZnState();

  virtual void OnUndo();
  virtual void OnRedo();
};
