#pragma once

#include "TrellisExport.h"

// The kernel's own OpenGL context: a 1x1 pbuffer context in Qt's share group,
// current whenever Qt's painting is not, so that fonts, uploads and render
// modules meet every view's context and kernel state stays out of Qt's.
class TRELLIS_API CUIKernelGLContext {
public:
  // Made once QApplication exists (Qt's global share context made current on
  // an offscreen surface, then a context sharing with it on Qt's display).
  // False, logged, when there is no share context or sharing is refused: no
  // kernel context then.
  static bool Create();
  static void Destroy();
  static bool Exists();
  // Leaves Qt's current context and makes the kernel context current; does
  // nothing without one.
  static void MakeCurrent();
};
