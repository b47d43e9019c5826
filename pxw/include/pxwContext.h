#pragma once

#include "pxwDrawState.h"
#include "pxwExport.h"
#include "pxwFont.h"

#include <cstdint>

struct _XDisplay;
struct __GLXcontextRec;

typedef float PXWRGBA[4];

// The toolkit context: drawing state kept beside a GL context. The record and
// its arrays live on the C heap and are owned by the context.
struct PXWCONTEXT {
  PXWRGBA *colorStack;
  int32_t colorStackCapacity;
  int32_t colorStackDepth;
  PXWBLENDMODE *blendModeStack;
  int32_t blendModeStackCapacity;
  int32_t blendModeStackDepth;
  PXWALPHATESTMODE *alphaTestStack;
  int32_t alphaTestStackCapacity;
  int32_t alphaTestStackDepth;
  bool mask;
  PXWFONT *fontCache;      // entries in use packed from slot 0
  int32_t *fontUseCounts;  // one per cache slot
  int32_t fontCacheCapacity;
  int32_t fontCount;
  // The common pbuffer (GLX: a GLXPbuffer, its Display, a GLXContext).
  int32_t pbufferWidth;
  int32_t pbufferHeight;
  unsigned long pbuffer;
  _XDisplay *pbufferDisplay;
  __GLXcontextRec *pbufferContext;
  int32_t pbufferUsers;
};

extern "C" {

PXW_API PXWCONTEXT *pxwCreateContext();
// A context with the model's capacities and fonts, the fonts rebuilt in the
// GL context current now; a null model gives pxwCreateContext().
PXW_API PXWCONTEXT *pxwCreateCompatibleContext(const PXWCONTEXT *model);
PXW_API bool pxwDeleteContext(PXWCONTEXT *context);
// Only records the toolkit context; the caller makes the GL context current.
PXW_API bool pxwMakeCurrent(PXWCONTEXT *context);
PXW_API PXWCONTEXT *pxwGetCurrentContext();

} // extern "C"
