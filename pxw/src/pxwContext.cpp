/*
 * Manages toolkit contexts. Each context is one calloc'd record that owns five C-heap arrays: the
 * colour, blend-mode and alpha-test stacks, the font cache and its use counts. One process-wide
 * current pointer is what the state calls read. A context is built whole or not at all, can be
 * copied from a model's capacities and fonts, and is freed together with all its arrays. Deleting
 * the current context clears the pointer, but making a context current neither checks it nor takes
 * ownership of it.
 */
#include "pxwContext.h"

#include "pxwExtensions.h"

#include "internal/HeapArray.h"
#include "internal/HeapPolicy.h"

#include <algorithm>
#include <cstring>

namespace {

// The one process-wide current context.
PXWCONTEXT *g_current = nullptr;

// The arrays are freed before the record that holds their pointers. Null entries left by a partial
// allocation are fine, since free ignores null.
void freeContext(PXWCONTEXT *c) {
  std::free(c->colorStack);
  std::free(c->blendModeStack);
  std::free(c->alphaTestStack);
  std::free(c->fontCache);
  std::free(c->fontUseCounts);
  std::free(c);
}

// A zeroed record with empty stacks of the given capacities; null when any
// allocation fails, so a context never holds an array it cannot use.
PXWCONTEXT *allocateContext(int32_t colors, int32_t blendModes, int32_t alphaTests,
                            int32_t fonts) {
  auto *c = static_cast<PXWCONTEXT *>(std::calloc(1, sizeof(PXWCONTEXT)));
  if (!c)
    return nullptr;
  c->colorStack = pxw::allocateArray<PXWRGBA>(colors);
  c->blendModeStack = pxw::allocateArray<PXWBLENDMODE>(blendModes);
  c->alphaTestStack = pxw::allocateArray<PXWALPHATESTMODE>(alphaTests);
  c->fontCache = pxw::allocateArray<PXWFONT>(fonts);
  // The use counts have no capacity of their own; they share fontCacheCapacity.
  c->fontUseCounts = pxw::allocateArray<int32_t>(fonts);
  if (!c->colorStack || !c->blendModeStack || !c->alphaTestStack || !c->fontCache ||
      !c->fontUseCounts) {
    freeContext(c);
    return nullptr;
  }
  c->colorStackCapacity = colors;
  c->blendModeStackCapacity = blendModes;
  c->alphaTestStackCapacity = alphaTests;
  c->fontCacheCapacity = fonts;
  return c;
}

} // namespace

PXWCONTEXT *pxwCreateContext() {
  pxw::keepFrameHeap();
  PXWCONTEXT *c = allocateContext(64, 64, 64, 32);
  if (c)
    pxwInitOpenGLextensions();
  return c;
}

PXWCONTEXT *pxwCreateCompatibleContext(const PXWCONTEXT *model) {
  if (!model)
    return pxwCreateContext();
  pxw::keepFrameHeap();
  PXWCONTEXT *c =
      allocateContext(model->colorStackCapacity, model->blendModeStackCapacity,
                      model->alphaTestStackCapacity, model->fontCacheCapacity);
  if (!c)
    return nullptr;
  // The count is clamped so the copies never read past the arrays. A count of 40 in a cache of 32
  // copies 32 fonts, and a negative count copies none.
  c->fontCount = std::clamp(model->fontCount, 0, c->fontCacheCapacity);
  std::copy_n(model->fontCache, c->fontCount, c->fontCache);
  std::copy_n(model->fontUseCounts, c->fontCount, c->fontUseCounts);
  for (int32_t i = 0; i < c->fontCount; ++i)
    pxwReCreateFont(&c->fontCache[i]);
  pxwInitOpenGLextensions();
  return c;
}

bool pxwDeleteContext(PXWCONTEXT *context) {
  if (!context)
    return false;
  // A dangling current pointer would let the next state call write freed memory.
  if (g_current == context)
    g_current = nullptr;
  freeContext(context);
  return true;
}

// Null is accepted and leaves no current context. The pointer is not checked, so a deleted context
// must not be passed.
bool pxwMakeCurrent(PXWCONTEXT *context) {
  g_current = context;
  return true;
}

PXWCONTEXT *pxwGetCurrentContext() { return g_current; }
