#pragma once

#include "pxwExport.h"

#include <cstddef>
#include <cstdint>

// Drawing-state records and the calls that read, set, push and pop them on
// the current toolkit context.

// Blend state; stored by its callers as a typed value, so the layout holds.
struct PXWBLENDMODE {
  uint8_t enabled; // GL_BLEND on when non-zero
  uint32_t srcFactor;
  uint32_t dstFactor;
  uint32_t equation; // as for glBlendEquation
};
static_assert(sizeof(PXWBLENDMODE) == 16 && offsetof(PXWBLENDMODE, srcFactor) == 4);

struct PXWALPHATESTMODE {
  uint8_t enabled; // GL_ALPHA_TEST on when non-zero
  uint32_t func;   // as for glAlphaFunc
  float ref;
};

struct PXWSTENCILMODE {
  uint8_t enabled;    // GL_STENCIL_TEST on when non-zero
  uint8_t colorWrite; // applied to all four channels of the colour mask
  int32_t ref;
  uint32_t valueMask;
  uint32_t func;
  uint32_t failOp;
  uint32_t depthFailOp;
  uint32_t depthPassOp;
};

// Stack kinds for pxwStackEnvi and pxwGetIntegerv; PXW_MASK for pxwEnable.
inline constexpr uint32_t PXW_COLOR_STACK = 0x4f000001;
inline constexpr uint32_t PXW_BLENDMODE_STACK = 0x4f000002;
inline constexpr uint32_t PXW_ALPHATEST_STACK = 0x4f000003;
inline constexpr uint32_t PXW_MASK = 0x4f000004;

extern "C" {

// Stacks (nothing happens without a current context).
PXW_API void pxwStackEnvi(uint32_t kind, int32_t size);
PXW_API void pxwGetIntegerv(uint32_t kind, int32_t *out);
PXW_API void pxwPushColor();
PXW_API void pxwPopColor();
PXW_API void pxwPushBlendMode();
PXW_API void pxwPopBlendMode();
PXW_API void pxwPushAlphaTestMode();
PXW_API void pxwPopAlphaTestMode();
// These use OpenGL's own attribute stack.
PXW_API void pxwPushStencilMode();
PXW_API void pxwPopStencilMode();

// State records.
PXW_API void pxwGetBlendMode(PXWBLENDMODE *mode);
PXW_API void pxwSetBlendMode(PXWBLENDMODE mode);
PXW_API void pxwGetAlphaTestMode(PXWALPHATESTMODE *mode);
PXW_API void pxwSetAlphaTestMode(PXWALPHATESTMODE mode);
PXW_API void pxwGetStencilMode(PXWSTENCILMODE *mode);
PXW_API void pxwSetStencilMode(PXWSTENCILMODE mode);

// Mask mode: while it is on, every colour given here comes out black with
// its own alpha and the clear colour is white.
PXW_API void pxwEnable(uint32_t cap);
PXW_API void pxwDisable(uint32_t cap);

// The array forms ignore a null array.
PXW_API void pxwColor3d(double r, double g, double b);
PXW_API void pxwColor3f(float r, float g, float b);
PXW_API void pxwColor3dv(const double *v);
PXW_API void pxwColor3fv(const float *v);
PXW_API void pxwColor4d(double r, double g, double b, double a);
PXW_API void pxwColor4f(float r, float g, float b, float a);
PXW_API void pxwColor4dv(const double *v);
PXW_API void pxwColor4fv(const float *v);
PXW_API void pxwClearColor(float r, float g, float b, float a);

// Multiply the current colour channel by channel.
PXW_API void pxwColorScale3d(double r, double g, double b);
PXW_API void pxwColorScale3f(float r, float g, float b);
PXW_API void pxwColorScale3dv(const double *v);
PXW_API void pxwColorScale3fv(const float *v);
PXW_API void pxwColorScale4d(double r, double g, double b, double a);
PXW_API void pxwColorScale4f(float r, float g, float b, float a);
PXW_API void pxwColorScale4dv(const double *v);
PXW_API void pxwColorScale4fv(const float *v);

} // extern "C"
