#pragma once

#include "TrellisExport.h"

// The UI kernel's shared editing context.
class TRELLIS_API CUIContext {
public:
  CUIContext() = delete;

  // Called by the UI kernel's start and stop.
  static bool Initialize();
  static void UnInitialize();
};
