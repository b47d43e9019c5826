#pragma once

#include "pxwContext.h"

namespace pxw {

// Makes a toolkit context current for a scope and puts the caller's back,
// whatever happens in between.
class ContextScope {
public:
  explicit ContextScope(PXWCONTEXT *context) : m_pSaved(pxwGetCurrentContext()) { pxwMakeCurrent(context); }
  ~ContextScope() { pxwMakeCurrent(m_pSaved); }
  ContextScope(const ContextScope &) = delete;
  ContextScope &operator=(const ContextScope &) = delete;

private:
  PXWCONTEXT *m_pSaved;
};

} // namespace pxw
