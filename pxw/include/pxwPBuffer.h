#pragma once

#include "pxwExport.h"

#include <cstdint>

struct _XDisplay;
struct __GLXcontextRec;

// The caller's view of the pbuffer shared by all users of the current
// toolkit context. Make it current with
// glXMakeContextCurrent(display, pbuffer, pbuffer, context); its context
// shares display lists and textures with the GL context that created it.
struct PXWPBUFFER {
  int32_t width;
  int32_t height;
  unsigned long pbuffer;     // GLXPbuffer; 0 when none could be made
  _XDisplay *display;        // the display the pbuffer lives on
  __GLXcontextRec *context;  // GLXContext for drawing into it
};

extern "C" {

// The first call creates the pbuffer at the requested size (or the largest
// the driver allows below it); later calls get the same one and its size.
PXW_API void pxwCreateCommonPBuffer(PXWPBUFFER *rec);
// One user less; the last one releases the pbuffer.
PXW_API void pxwDestroyCommonPBuffer();

} // extern "C"
