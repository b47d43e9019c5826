/*
 * Wraps OpenGL state for the current toolkit context. Bounded stacks in the context save and
 * restore the current colour, blend mode and alpha test, while the stencil mode uses GL's own
 * attribute stack. Getters read GL state into the toolkit's mode records and setters write it
 * back; the blend and alpha-test pairs also serve as the stacks' read and apply steps. A mask
 * flag, set with pxwEnable(PXW_MASK), turns every colour call into black (keeping alpha where the
 * call has one) and the clear colour into white. Calls that need the context do nothing when none
 * is current.
 */
#include "pxwContext.h"
#include "pxwDrawState.h"
#include "pxwExtensions.h"

#include "internal/HeapArray.h"

#include <GL/gl.h>

namespace {

// Every state call works on the current context; without one it does nothing.
PXWCONTEXT *current() { return pxwGetCurrentContext(); }

bool masked(const PXWCONTEXT *c) { return c->mask; }

// Only an empty stack is resized, so no saved entry is ever cut off or moved. A size of 0 or less
// is ignored, and when realloc fails the old array and capacity stay. For example, resizing the
// colour stack to 128 at depth 0 gives capacity 128; at depth 1 nothing changes.
template <class T> void resizeStack(T *&stack, int32_t &capacity, int32_t depth, int32_t size) {
  if (size <= 0 || depth != 0)
    return;
  if (T *grown = pxw::resizeArray(stack, size)) {
    stack = grown;
    capacity = size;
  }
}

// The bounded push and pop shared by the three stacks: overflow and
// underflow are dropped silently.
template <class T, class Read> void push(T *stack, int32_t capacity, int32_t &depth, Read read) {
  // A full stack drops the push, which puts later pops out of step. At capacity 64, a 65th push
  // stores nothing, so the first of 65 pops restores the state of the 64th push and the last pop
  // does nothing.
  if (depth >= capacity)
    return;
  read(&stack[depth]);
  ++depth;
}

template <class T, class Apply> void pop(T *stack, int32_t &depth, Apply apply) {
  if (depth <= 0)
    return;
  --depth;
  apply(stack[depth]);
}

constexpr GLenum kBlendEquation = 0x8009; // GL_BLEND_EQUATION
constexpr GLenum kFuncAdd = 0x8006;       // GL_FUNC_ADD

} // namespace

void pxwStackEnvi(uint32_t kind, int32_t size) {
  PXWCONTEXT *c = current();
  if (!c)
    return;
  switch (kind) {
  case PXW_COLOR_STACK:
    resizeStack(c->colorStack, c->colorStackCapacity, c->colorStackDepth, size);
    break;
  case PXW_BLENDMODE_STACK:
    resizeStack(c->blendModeStack, c->blendModeStackCapacity, c->blendModeStackDepth, size);
    break;
  case PXW_ALPHATEST_STACK:
    resizeStack(c->alphaTestStack, c->alphaTestStackCapacity, c->alphaTestStackDepth, size);
    break;
  default:
    break;
  }
}

// Reports each stack's capacity, not its depth. An unknown kind leaves *out untouched.
void pxwGetIntegerv(uint32_t kind, int32_t *out) {
  PXWCONTEXT *c = current();
  if (!c || !out)
    return;
  switch (kind) {
  case PXW_COLOR_STACK:
    *out = c->colorStackCapacity;
    break;
  case PXW_BLENDMODE_STACK:
    *out = c->blendModeStackCapacity;
    break;
  case PXW_ALPHATEST_STACK:
    *out = c->alphaTestStackCapacity;
    break;
  default:
    break;
  }
}

void pxwPushColor() {
  if (PXWCONTEXT *c = current())
    push(c->colorStack, c->colorStackCapacity, c->colorStackDepth,
         [](PXWRGBA *entry) { glGetFloatv(GL_CURRENT_COLOR, *entry); });
}

void pxwPopColor() {
  // Restores through glColor4fv rather than pxwColor4fv, so the saved colour comes back exactly
  // even while the mask is on.
  if (PXWCONTEXT *c = current())
    pop(c->colorStack, c->colorStackDepth, [](const PXWRGBA &entry) { glColor4fv(entry); });
}

void pxwPushBlendMode() {
  if (PXWCONTEXT *c = current())
    push(c->blendModeStack, c->blendModeStackCapacity, c->blendModeStackDepth, pxwGetBlendMode);
}

void pxwPopBlendMode() {
  if (PXWCONTEXT *c = current())
    pop(c->blendModeStack, c->blendModeStackDepth, pxwSetBlendMode);
}

void pxwPushAlphaTestMode() {
  if (PXWCONTEXT *c = current())
    push(c->alphaTestStack, c->alphaTestStackCapacity, c->alphaTestStackDepth,
         pxwGetAlphaTestMode);
}

void pxwPopAlphaTestMode() {
  if (PXWCONTEXT *c = current())
    pop(c->alphaTestStack, c->alphaTestStackDepth, pxwSetAlphaTestMode);
}

// The colour write mask that pxwSetStencilMode changes belongs to the colour-buffer group. That
// group also holds blend and alpha-test state, so a pop restores those too, outside the context's
// own stacks. No toolkit context is needed.
void pxwPushStencilMode() { glPushAttrib(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); }

void pxwPopStencilMode() { glPopAttrib(); }

void pxwGetBlendMode(PXWBLENDMODE *mode) {
  if (!mode)
    return;
  GLint src = 0, dst = 0;
  // Without the blend-equation entry the query is not offered either, and
  // blending can only add.
  GLint equation = kFuncAdd;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  if (pxwglBlendEquation)
    glGetIntegerv(kBlendEquation, &equation);
  *mode = PXWBLENDMODE{};
  mode->enabled = glIsEnabled(GL_BLEND) ? 1 : 0;
  mode->srcFactor = static_cast<uint32_t>(src);
  mode->dstFactor = static_cast<uint32_t>(dst);
  mode->equation = static_cast<uint32_t>(equation);
}

void pxwSetBlendMode(PXWBLENDMODE mode) {
  // A disabled mode only turns blending off; the factors and equation in GL stay as they were and
  // are not written from the record.
  if (!mode.enabled) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  glBlendFunc(mode.srcFactor, mode.dstFactor);
  if (pxwglBlendEquation)
    pxwglBlendEquation(mode.equation);
}

void pxwGetAlphaTestMode(PXWALPHATESTMODE *mode) {
  if (!mode)
    return;
  // These defaults stand when a query writes nothing; GL_ALWAYS with reference 0 passes every
  // fragment.
  GLint func = GL_ALWAYS;
  GLfloat ref = 0.0f;
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
  glGetFloatv(GL_ALPHA_TEST_REF, &ref);
  *mode = PXWALPHATESTMODE{};
  mode->enabled = glIsEnabled(GL_ALPHA_TEST) ? 1 : 0;
  mode->func = static_cast<uint32_t>(func);
  mode->ref = ref;
}

void pxwSetAlphaTestMode(PXWALPHATESTMODE mode) {
  if (mode.enabled) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(mode.func, mode.ref);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
}

void pxwGetStencilMode(PXWSTENCILMODE *mode) {
  if (!mode)
    return;
  GLint func = 0, ref = 0, valueMask = 0, fail = 0, depthFail = 0, depthPass = 0;
  GLboolean writeMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  glGetIntegerv(GL_STENCIL_FUNC, &func);
  glGetIntegerv(GL_STENCIL_REF, &ref);
  glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
  glGetIntegerv(GL_STENCIL_FAIL, &fail);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
  glGetBooleanv(GL_COLOR_WRITEMASK, writeMask);
  *mode = PXWSTENCILMODE{};
  mode->enabled = glIsEnabled(GL_STENCIL_TEST) ? 1 : 0;
  // Only the red write flag is kept, and pxwSetStencilMode writes it to all four channels, so
  // channels that were set differently come back equal to red's.
  mode->colorWrite = writeMask[0] ? 1 : 0;
  mode->ref = ref;
  mode->valueMask = static_cast<uint32_t>(valueMask);
  mode->func = static_cast<uint32_t>(func);
  mode->failOp = static_cast<uint32_t>(fail);
  mode->depthFailOp = static_cast<uint32_t>(depthFail);
  mode->depthPassOp = static_cast<uint32_t>(depthPass);
}

void pxwSetStencilMode(PXWSTENCILMODE mode) {
  const GLboolean write = mode.colorWrite ? GL_TRUE : GL_FALSE;
  // The colour mask is applied whether or not the stencil test is on, so a disabled mode can still
  // turn colour writes off.
  glColorMask(write, write, write, write);
  if (mode.enabled) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(mode.func, mode.ref, mode.valueMask);
    glStencilOp(mode.failOp, mode.depthFailOp, mode.depthPassOp);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
}

// Only PXW_MASK is recognised; other capabilities are ignored and not passed to GL.
void pxwEnable(uint32_t cap) {
  PXWCONTEXT *c = current();
  if (c && cap == PXW_MASK)
    c->mask = true;
}

void pxwDisable(uint32_t cap) {
  PXWCONTEXT *c = current();
  if (c && cap == PXW_MASK)
    c->mask = false;
}

void pxwColor3d(double r, double g, double b) {
  if (const PXWCONTEXT *c = current())
    masked(c) ? glColor3d(0.0, 0.0, 0.0) : glColor3d(r, g, b);
}

void pxwColor3f(float r, float g, float b) {
  if (const PXWCONTEXT *c = current())
    masked(c) ? glColor3f(0.0f, 0.0f, 0.0f) : glColor3f(r, g, b);
}

void pxwColor3dv(const double *v) {
  if (const PXWCONTEXT *c = current(); c && v)
    masked(c) ? glColor3d(0.0, 0.0, 0.0) : glColor3dv(v);
}

void pxwColor3fv(const float *v) {
  if (const PXWCONTEXT *c = current(); c && v)
    masked(c) ? glColor3f(0.0f, 0.0f, 0.0f) : glColor3fv(v);
}

void pxwColor4d(double r, double g, double b, double a) {
  if (const PXWCONTEXT *c = current())
    masked(c) ? glColor4d(0.0, 0.0, 0.0, a) : glColor4d(r, g, b, a);
}

void pxwColor4f(float r, float g, float b, float a) {
  if (const PXWCONTEXT *c = current())
    masked(c) ? glColor4f(0.0f, 0.0f, 0.0f, a) : glColor4f(r, g, b, a);
}

void pxwColor4dv(const double *v) {
  if (const PXWCONTEXT *c = current(); c && v)
    masked(c) ? glColor4d(0.0, 0.0, 0.0, v[3]) : glColor4dv(v);
}

void pxwColor4fv(const float *v) {
  if (const PXWCONTEXT *c = current(); c && v)
    masked(c) ? glColor4f(0.0f, 0.0f, 0.0f, v[3]) : glColor4fv(v);
}

void pxwClearColor(float r, float g, float b, float a) {
  // The masked clear colour is opaque white, the opposite of the black that masked colours draw.
  if (const PXWCONTEXT *c = current())
    masked(c) ? glClearColor(1.0f, 1.0f, 1.0f, 1.0f) : glClearColor(r, g, b, a);
}

void pxwColorScale3d(double r, double g, double b) {
  const PXWCONTEXT *c = current();
  if (!c)
    return;
  // glColor3 sets alpha to 1, so in both branches the scaled colour leaves alpha at 1 whatever it
  // was before.
  if (masked(c)) {
    glColor3d(0.0, 0.0, 0.0);
    return;
  }
  GLdouble cur[4];
  glGetDoublev(GL_CURRENT_COLOR, cur);
  glColor3d(cur[0] * r, cur[1] * g, cur[2] * b);
}

void pxwColorScale3f(float r, float g, float b) {
  const PXWCONTEXT *c = current();
  if (!c)
    return;
  if (masked(c)) {
    glColor3f(0.0f, 0.0f, 0.0f);
    return;
  }
  GLfloat cur[4];
  glGetFloatv(GL_CURRENT_COLOR, cur);
  glColor3f(cur[0] * r, cur[1] * g, cur[2] * b);
}

void pxwColorScale3dv(const double *v) {
  if (v)
    pxwColorScale3d(v[0], v[1], v[2]);
}

void pxwColorScale3fv(const float *v) {
  if (v)
    pxwColorScale3f(v[0], v[1], v[2]);
}

void pxwColorScale4d(double r, double g, double b, double a) {
  const PXWCONTEXT *c = current();
  if (!c)
    return;
  GLdouble cur[4];
  glGetDoublev(GL_CURRENT_COLOR, cur);
  // The current alpha is scaled even when masked: an alpha of 0.5 scaled by 0.5 gives black at
  // 0.25.
  if (masked(c))
    glColor4d(0.0, 0.0, 0.0, cur[3] * a);
  else
    glColor4d(cur[0] * r, cur[1] * g, cur[2] * b, cur[3] * a);
}

void pxwColorScale4f(float r, float g, float b, float a) {
  const PXWCONTEXT *c = current();
  if (!c)
    return;
  GLfloat cur[4];
  glGetFloatv(GL_CURRENT_COLOR, cur);
  if (masked(c))
    glColor4f(0.0f, 0.0f, 0.0f, cur[3] * a);
  else
    glColor4f(cur[0] * r, cur[1] * g, cur[2] * b, cur[3] * a);
}

void pxwColorScale4dv(const double *v) {
  if (v)
    pxwColorScale4d(v[0], v[1], v[2], v[3]);
}

void pxwColorScale4fv(const float *v) {
  if (v)
    pxwColorScale4f(v[0], v[1], v[2], v[3]);
}
