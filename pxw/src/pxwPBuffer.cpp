#include "pxwPBuffer.h"

#include "pxwContext.h"

#include "glx/GlxPBuffer.h"

namespace {

void clearHandles(PXWPBUFFER *rec) {
  rec->pbuffer = 0;
  rec->display = nullptr;
  rec->context = nullptr;
}

} // namespace

void pxwCreateCommonPBuffer(PXWPBUFFER *rec) {
  if (!rec)
    return;
  PXWCONTEXT *c = pxwGetCurrentContext();
  if (!c) {
    clearHandles(rec);
    return;
  }
  if (!c->pbuffer) {
    const auto made = pxw::createPBuffer(rec->width, rec->height);
    // A failed request gets null handles and is not counted as a user.
    if (!made) {
      clearHandles(rec);
      return;
    }
    c->pbufferWidth = made->width;
    c->pbufferHeight = made->height;
    c->pbuffer = made->pbuffer;
    c->pbufferDisplay = made->display;
    c->pbufferContext = made->context;
    c->pbufferUsers = 0;
  }
  ++c->pbufferUsers;
  rec->width = c->pbufferWidth;
  rec->height = c->pbufferHeight;
  rec->pbuffer = c->pbuffer;
  rec->display = c->pbufferDisplay;
  rec->context = c->pbufferContext;
}

void pxwDestroyCommonPBuffer() {
  PXWCONTEXT *c = pxwGetCurrentContext();
  // A destroy without a matching create must not drive the count below zero.
  if (!c || c->pbufferUsers <= 0)
    return;
  if (--c->pbufferUsers > 0)
    return;
  pxw::destroyPBuffer({c->pbufferWidth, c->pbufferHeight, c->pbuffer, c->pbufferDisplay,
                       c->pbufferContext});
  c->pbufferWidth = 0;
  c->pbufferHeight = 0;
  c->pbuffer = 0;
  c->pbufferDisplay = nullptr;
  c->pbufferContext = nullptr;
}
